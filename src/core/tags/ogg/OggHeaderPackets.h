#pragma once

#include <ogg/ogg.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The header packets of an Ogg Vorbis or Opus stream, gathered page by page from its start: the
// identification header, the comment header and, for Vorbis, the setup header. Both the comment reader
// and writer start here. Throws AudioTagError::unrewritableOggStream for a stream that is neither, whose
// pages do not follow one another, or whose headers share a page with audio.
class OggHeaderPackets {
public:
    enum class Codec { vorbis, opus };

    OggHeaderPackets();
    ~OggHeaderPackets();
    OggHeaderPackets(const OggHeaderPackets&) = delete;
    OggHeaderPackets& operator=(const OggHeaderPackets&) = delete;

    // Takes the stream's next page; true once the last header packet is in (and ends this page).
    bool add(ogg_page& page);
    bool isComplete() const { return m_wanted > 0 && m_packets.size() == m_wanted; }
    int serial() const { return m_serial; }
    Codec codec() const { return m_codec; }
    const QList<QByteArray>& packets() const { return m_packets; }

    // The comment header's "vendor, count, comments" part, between its signature and (Vorbis) framing bit.
    QByteArrayView commentBody() const;
    // The comment header rebuilt around a new body.
    QByteArray commentPacket(QByteArrayView body) const;

private:
    ogg_stream_state m_stream;
    int m_serial = 0;
    bool m_started = false;
    Codec m_codec = Codec::vorbis;
    qsizetype m_wanted = 0;
    QList<QByteArray> m_packets;
};
