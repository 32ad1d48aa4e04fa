/*
 * Walks the binary block from front to back: a fixed header, then for each track a fixed part
 * followed by its index points. Each size is checked before the bytes are read, and a short block
 * throws. Lead-out, data and startless tracks are stepped over, so only playable ones reach the
 * sheet.
 */
#include "core/cue/FlacCueSheetBlock.h"

#include "core/cue/CueSheetError.h"
#include "core/tags/io/ByteFields.h"

namespace {

// Catalog number (128), lead-in samples (8), the CD flag and reserved bytes (259), track count (1).
constexpr qsizetype headerSize = 128 + 8 + 259 + 1;
// Offset (8), number (1), ISRC (12), type and reserved bytes (14), index count (1).
constexpr qsizetype trackHeaderSize = 8 + 1 + 12 + 14 + 1;
// Offset (8), number (1), reserved (3).
constexpr qsizetype indexSize = 12;
// The lead-out's number on a CD and elsewhere.
constexpr int cdLeadOut = 170;
constexpr int otherLeadOut = 255;

[[noreturn]] void cutShort()
{
    throw CueSheetError(QStringLiteral("The FLAC CUESHEET block is cut short."));
}

} // namespace

CueSheet FlacCueSheetBlock::parse(QByteArrayView body)
{
    if (body.size() < headerSize)
        cutShort();
    // The count is the header's last byte, which the size check above has made readable.
    const int trackCount = static_cast<unsigned char>(body[headerSize - 1]);
    CueSheet sheet;
    qsizetype position = headerSize;
    for (int t = 0; t < trackCount; ++t) {
        if (position + trackHeaderSize > body.size())
            cutShort();
        const auto offset = static_cast<std::int64_t>(ByteFields::readUInt64BE(body, position));
        const int number = static_cast<unsigned char>(body[position + 8]);
        const QByteArrayView isrc = body.sliced(position + 9, 12);
        // Byte 21 follows the offset, number and ISRC (8 + 1 + 12); its top bit is set for a track
        // that is not audio.
        const bool isAudio = (static_cast<unsigned char>(body[position + 21]) & 0x80) == 0;
        const int indexCount = static_cast<unsigned char>(body[position + trackHeaderSize - 1]);
        position += trackHeaderSize;
        // Two index points need 24 bytes after the track's fixed part.
        if (position + indexCount * indexSize > body.size())
            cutShort();
        CueSheet::Track track;
        track.number = number;
        // The ISRC field is padded with NUL bytes; when it is all NUL the result is empty.
        const qsizetype isrcEnd = isrc.indexOf('\0');
        track.isrc = QString::fromLatin1(isrc.first(isrcEnd < 0 ? isrc.size() : isrcEnd));
        bool hasStart = false;
        for (int i = 0; i < indexCount; ++i) {
            const qsizetype at = position + i * indexSize;
            // Index offsets count from the track's own offset: a track at 1000000 with an index at
            // 588 gives 1000588. The true marks samples.
            const CueSheet::Position point{offset + static_cast<std::int64_t>(ByteFields::readUInt64BE(body, at)), true};
            const int indexNumber = static_cast<unsigned char>(body[at + 8]);
            if (indexNumber == 0)
                track.pregap = point;
            else if (indexNumber == 1) {
                track.start = point;
                hasStart = true;
            }
        }
        // Must come before the continue below, or the next track would be read from the middle of
        // this one's index points.
        position += indexCount * indexSize;
        if (number == cdLeadOut || number == otherLeadOut || !isAudio || !hasStart)
            continue;
        // Compares with the last track kept, so skipped ones play no part; an equal start is
        // refused as well.
        if (!sheet.tracks.isEmpty() && track.start.value <= sheet.tracks.last().start.value)
            throw CueSheetError(QStringLiteral("Track %1 of the FLAC CUESHEET block begins before the end of track %2.")
                                    .arg(number).arg(sheet.tracks.last().number));
        sheet.tracks.append(track);
    }
    if (sheet.tracks.isEmpty())
        throw CueSheetError(QStringLiteral("The FLAC CUESHEET block lists no audio track."));
    return sheet;
}
