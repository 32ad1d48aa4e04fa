/*
 * Steps through the frames of an ID3v2.2, 2.3 or 2.4 tag and undoes the encodings laid over their
 * payloads. The constructor checks the header, narrows m_frames to the frame area and settles how
 * sizes are coded; next() then hands out one frame per call, with its content filled by
 * decodeContent(). Frames are views into the tag or into two buffers of the walker,
 * m_resynchronised for the whole tag and m_scratch for the current frame. A normal end leaves the
 * fault text empty, a broken tag sets it.
 */
#include "core/tags/id3v2/Id3v2FrameWalker.h"

#include "core/tags/id3v2/Id3v2Unsynchronisation.h"
#include "core/tags/io/ByteFields.h"
#include "core/tags/io/ZlibInflater.h"

#include <algorithm>

namespace {

constexpr int unsynchronisationFlag = 0x80;
constexpr int v2CompressionFlag = 0x40; // ID3v2.2 only: a compression no one ever defined

} // namespace

Id3v2FrameWalker::Id3v2FrameWalker(QByteArrayView tag)
{
    const std::optional<Id3v2Header> header = Id3v2Header::parse(tag);
    if (!header) {
        m_done = true;
        return;
    }
    m_header = *header;
    const int version = m_header.majorVersion;
    // Assumes failure until the checks have passed, so each early return below leaves a walker
    // from which next() gives nothing.
    m_done = true;
    if (version < 2 || version > 4) {
        m_fault = QStringLiteral("ID3v2.%1 tags cannot be read").arg(version);
        return;
    }
    if (version == 2 && (m_header.flags & v2CompressionFlag)) {
        m_fault = QStringLiteral("the ID3v2.2 tag is compressed");
        return;
    }
    // The stored size leaves out the ten-byte header: 1000 means an end at 1010, or at the end of
    // the bytes when the tag is cut short.
    const qint64 end = std::min<qint64>(qint64(m_header.tagSize) + Id3v2Header::size, tag.size());
    m_frames = tag.sliced(Id3v2Header::size, end - Id3v2Header::size);
    // Before version 4 the whole tag is unsynchronised, its extended header included; version 4 marks
    // each frame instead.
    if (version < 4 && (m_header.flags & unsynchronisationFlag)) {
        m_resynchronised = Id3v2Unsynchronisation::undo(m_frames);
        // The view now depends on m_resynchronised, which must stay unchanged while frames are
        // read.
        m_frames = m_resynchronised;
    }
    if (version > 2 && (m_header.flags & Id3v2Header::extendedHeaderFlag)) {
        if (m_frames.size() < 4) {
            m_fault = QStringLiteral("the extended header runs past the end of the tag");
            return;
        }
        // Version 4 counts the size field in the extended header's size; version 3 does not.
        const qint64 extendedSize = version == 4 ? qint64(Id3v2Header::decodeSynchsafe32(m_frames, 0))
                                                 : 4 + qint64(ByteFields::readUInt32BE(m_frames, 0));
        if (extendedSize > m_frames.size()) {
            m_fault = QStringLiteral("the extended header runs past the end of the tag");
            return;
        }
        // A stored size of 10 skips 14 bytes in version 3 and 10 in version 4.
        m_frames = m_frames.sliced(extendedSize);
    }
    m_readable = true;
    m_done = false;
    // Some version 4 tags carry plain sizes, so both readings are tried over the frames; plain
    // wins only when it alone fits. The bytes 00 00 01 00 mean 128 as synchsafe and 256 as plain.
    m_synchsafeSizes = version == 4 && (walksCleanly(true) || !walksCleanly(false));
}

bool Id3v2FrameWalker::isFrameId(QByteArrayView id) const
{
    return std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

std::uint32_t Id3v2FrameWalker::frameSize(qsizetype position, bool synchsafe) const
{
    if (m_header.majorVersion == 2)
        return ByteFields::readUInt24BE(m_frames, position + 3);
    return synchsafe ? Id3v2Header::decodeSynchsafe32(m_frames, position + 4) : ByteFields::readUInt32BE(m_frames, position + 4);
}

bool Id3v2FrameWalker::walksCleanly(bool synchsafeSizes) const
{
    const qsizetype headerSize = frameHeaderSize();
    qint64 position = 0;
    while (position < m_frames.size() && m_frames[position] != 0) {
        // The header must fit before the identifier or the size is read from it.
        if (position + headerSize > m_frames.size() || !isFrameId(m_frames.sliced(position, frameIdSize())))
            return false;
        position += headerSize + qint64(frameSize(position, synchsafeSizes));
        if (position > m_frames.size())
            return false;
    }
    return true;
}

std::optional<Id3v2Frame> Id3v2FrameWalker::next()
{
    if (m_done)
        return std::nullopt;
    const qsizetype headerSize = frameHeaderSize();
    const auto stop = [&](QString fault) -> std::optional<Id3v2Frame> {
        m_done = true;
        m_fault = std::move(fault);
        return std::nullopt;
    };
    if (m_position == m_frames.size() || m_frames[m_position] == 0)
        return stop({}); // the end of the tag, or padding
    if (m_position + headerSize > m_frames.size())
        return stop(QStringLiteral("the tag ends inside a frame header"));
    const QByteArrayView id = m_frames.sliced(m_position, frameIdSize());
    if (!isFrameId(id))
        return stop(QStringLiteral("bytes that are not a frame follow the frames"));
    const qint64 size = frameSize(m_position, m_synchsafeSizes);
    if (m_position + headerSize + size > m_frames.size())
        return stop(QStringLiteral("the frame %1 runs past the end of the tag").arg(QString::fromLatin1(id)));

    Id3v2Frame frame;
    frame.id = id;
    if (m_header.majorVersion > 2)
        frame.flags = std::uint16_t(std::uint8_t(m_frames[m_position + 8]) << 8 | std::uint8_t(m_frames[m_position + 9]));
    frame.data = m_frames.sliced(m_position + headerSize, size);
    // Moves past the frame before decoding it, so an unreadable frame does not end the walk.
    m_position += headerSize + size;
    decodeContent(frame);
    return frame;
}

void Id3v2FrameWalker::decodeContent(Id3v2Frame& frame)
{
    frame.content = frame.data;
    const int version = m_header.majorVersion;
    // Only the low flag byte changes the payload's form. When it is zero the bytes stand as
    // stored, except under version 4's tag-wide unsynchronisation, where data without FF needs no
    // copy.
    if (version == 2 || (frame.flags & 0xFF) == 0) {
        if (version == 4 && (m_header.flags & unsynchronisationFlag) && frame.data.contains('\xFF')) {
            m_scratch = Id3v2Unsynchronisation::undo(frame.data);
            frame.content = m_scratch;
        }
        return;
    }
    const bool v3 = version == 3;
    const bool compressed = frame.flags & (v3 ? Id3v2Frame::v3Compressed : Id3v2Frame::v4Compressed);
    const bool encrypted = frame.flags & (v3 ? Id3v2Frame::v3Encrypted : Id3v2Frame::v4Encrypted);
    const bool grouped = frame.flags & (v3 ? Id3v2Frame::v3Grouped : Id3v2Frame::v4Grouped);
    const bool unsynchronised = !v3 && ((frame.flags & Id3v2Frame::v4Unsynchronised) || (m_header.flags & unsynchronisationFlag));
    const bool lengthIndicator = !v3 && (frame.flags & Id3v2Frame::v4DataLengthIndicator);
    // Version 3 puts the inflated size before the encryption method and the group; version 4 puts the
    // group first and the data length last.
    const qsizetype extra = (v3 && compressed ? 4 : 0) + (encrypted ? 1 : 0) + (grouped ? 1 : 0) + (lengthIndicator ? 4 : 0);
    // In version 4, grouping with a length indicator skips 1 + 4 = 5 bytes. A frame too short for
    // its extra fields is marked unreadable like an encrypted one, while data keeps the stored
    // bytes.
    if (encrypted || extra > frame.data.size()) {
        frame.isReadable = false;
        frame.content = {};
        return;
    }
    frame.content = frame.data.sliced(extra);
    // Unsynchronisation is the outermost layer, so it is undone before inflating.
    if (unsynchronised) {
        m_scratch = Id3v2Unsynchronisation::undo(frame.content);
        frame.content = m_scratch;
    }
    if (compressed) {
        // The limit bounds the memory that a small compressed frame can claim.
        std::optional<QByteArray> inflated = ZlibInflater::inflate(frame.content, maximumInflatedFrameBytes);
        if (!inflated) {
            frame.isReadable = false;
            frame.content = {};
            return;
        }
        // Replaced only now, because the input to inflate() may itself be a view of m_scratch.
        m_scratch = std::move(*inflated);
        frame.content = m_scratch;
    }
}
