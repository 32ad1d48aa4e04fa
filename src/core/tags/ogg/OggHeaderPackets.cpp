/*
 * Pages go through a libogg stream state that joins their segments into packets, and those are
 * kept until the codec's full set of headers is there. add must get the pages in file order from
 * the first: that page fixes the serial number, and the first packet fixes the codec and how many
 * packets are wanted. The comment packet can then be taken apart and put together again by
 * commentBody and commentPacket, which mirror each other.
 */
#include "core/tags/ogg/OggHeaderPackets.h"

#include "core/tags/AudioTagError.h"

namespace {

[[noreturn]] void refuse(const QString& reason)
{
    throw AudioTagError::unrewritableOggStream(reason);
}

qsizetype signatureLength(OggHeaderPackets::Codec codec)
{
    return codec == OggHeaderPackets::Codec::vorbis ? 7 : 8; // "\x03vorbis", "OpusTags"
}

} // namespace

OggHeaderPackets::OggHeaderPackets()
{
    ogg_stream_init(&m_stream, 0);
}

OggHeaderPackets::~OggHeaderPackets()
{
    ogg_stream_clear(&m_stream);
}

bool OggHeaderPackets::add(ogg_page& page)
{
    if (!m_started) {
        if (!ogg_page_bos(&page))
            refuse(QStringLiteral("it does not begin a stream"));
        m_serial = ogg_page_serialno(&page);
        // The constructor could not know the serial number; libogg rejects pages whose number
        // differs from the stream state's, so it is set before the first page goes in.
        ogg_stream_reset_serialno(&m_stream, m_serial);
        m_started = true;
    } else if (ogg_page_serialno(&page) != m_serial || ogg_page_bos(&page)) {
        refuse(QStringLiteral("it holds more than one stream"));
    }
    if (isComplete())
        refuse(QStringLiteral("the headers share a page with audio"));
    if (ogg_stream_pagein(&m_stream, &page) != 0)
        refuse(QStringLiteral("a page does not follow the one before it"));
    ogg_packet packet;
    for (int result; (result = ogg_stream_packetout(&m_stream, &packet)) != 0;) {
        // A gap in the page numbers surfaces here, as a negative result in place of a packet.
        if (result < 0)
            refuse(QStringLiteral("a packet is missing from the headers"));
        // One page may finish several packets, so this is asked again for each: a packet beyond
        // the last header would be audio, which a rewrite of the header pages would drop.
        if (isComplete())
            refuse(QStringLiteral("the headers share a page with audio"));
        // A deep copy, because the packet's bytes belong to the stream state and may be
        // overwritten when it takes more data.
        const QByteArray bytes(reinterpret_cast<const char*>(packet.packet), packet.bytes);
        // Until the first packet is recognised `m_wanted` is 0, which keeps isComplete false.
        if (m_packets.isEmpty()) {
            if (bytes.startsWith("\x01vorbis")) {
                m_codec = Codec::vorbis;
                m_wanted = 3;
            } else if (bytes.startsWith("OpusHead")) {
                m_codec = Codec::opus;
                m_wanted = 2;
            } else {
                refuse(QStringLiteral("only Vorbis and Opus streams are rewritten"));
            }
        } else if (m_packets.size() == 1
                   && !(m_codec == Codec::vorbis ? bytes.startsWith("\x03vorbis") : bytes.startsWith("OpusTags"))) {
            refuse(QStringLiteral("the second header is no comment header"));
        }
        m_packets.append(bytes);
    }
    return isComplete();
}

QByteArrayView OggHeaderPackets::commentBody() const
{
    // With fewer than two packets value(1) is empty, and the bound on the signature length makes
    // the result empty too. Otherwise the view lasts as long as the packet in `m_packets`. A
    // Vorbis packet of 100 bytes ending in the framing bit gives a body of 92: less 7 in front and
    // 1 behind.
    QByteArrayView packet = m_packets.value(1);
    packet = packet.sliced(std::min(signatureLength(m_codec), packet.size()));
    return m_codec == Codec::vorbis && packet.endsWith('\x01') ? packet.chopped(1) : packet;
}

QByteArray OggHeaderPackets::commentPacket(QByteArrayView body) const
{
    // The signature is taken from the packet that was read; `body` must come without a framing
    // bit, since one is added for Vorbis.
    QByteArray packet = m_packets.value(1).left(signatureLength(m_codec));
    packet += body;
    if (m_codec == Codec::vorbis)
        packet += char(1); // the framing bit
    return packet;
}
