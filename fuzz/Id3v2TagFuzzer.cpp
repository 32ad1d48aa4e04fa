#include "FuzzInvariant.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/id3v2/Id3v22FrameIds.h"
#include "core/tags/id3v2/Id3v2FrameWalker.h"
#include "core/tags/id3v2/Id3v2TagReader.h"
#include "core/tags/id3v2/Id3v2TagWriter.h"

#include <QList>
#include <QPair>

#include <cstddef>
#include <cstdint>

namespace {

using Frames = QList<QPair<QByteArray, QByteArray>>;

// Identifier (ID3v2.3 form; empty for an ID3v2.2 frame without successor) and content of every frame.
// An ID3v2.2 picture changes its image format into a MIME type on the way: `withoutPictures` leaves the
// content of pictures out.
Frames framesOf(QByteArrayView tag, bool withoutPictures)
{
    Frames frames;
    Id3v2FrameWalker walker(tag);
    const bool v22 = walker.header().majorVersion == 2;
    while (const std::optional<Id3v2Frame> frame = walker.next()) {
        const QByteArray id = v22 ? Id3v22FrameIds::toV3(frame->id) : frame->id.toByteArray();
        frames.append({id, id == "APIC" && withoutPictures ? QByteArray() : frame->content.toByteArray()});
    }
    return frames;
}

Frames withoutIds(Frames frames, std::initializer_list<const char*> ids)
{
    frames.removeIf([&](const auto& frame) {
        return frame.first.isEmpty() || std::any_of(ids.begin(), ids.end(), [&](const char* id) { return frame.first == id; });
    });
    return frames;
}

// Rewrites the input's tag with `metadata`; false when the writer refused the tag.
bool rewrite(QByteArrayView bytes, const AudioTagMetadata& metadata, QByteArray& file)
{
    try {
        const Id3v2TagWriter::Rewrite rewritten = Id3v2TagWriter::rewrite(bytes, metadata);
        ZORV_FUZZ_CHECK(rewritten.audioOffset <= bytes.size());
        file = rewritten.tag + bytes.sliced(rewritten.audioOffset).toByteArray();
        return true;
    } catch (const AudioTagError& error) {
        ZORV_FUZZ_CHECK(error.errorCase() == AudioTagError::Case::unreadableID3v2Tag
                        || error.errorCase() == AudioTagError::Case::fileWriteFailed);
        return false;
    }
}

} // namespace

// Parses the input as a tag and writes it back twice: with what was read (the same record and every
// frame must come back, ID3v2.2 frames without successor aside) and with a new title (only the title
// frames may change). A fresh tag of the record must read back the same too, all but the genre (whose
// "(n)" prefix is removed once per read) and the loudness tags (read only: a fresh tag has none).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const AudioTagMetadata parsed = Id3v2TagReader::parse(bytes);
    ZORV_FUZZ_CHECK(Id3v2TagWriter::existingTagLength(bytes) <= bytes.size());

    AudioTagMetadata reread = Id3v2TagReader::parse(Id3v2TagWriter::buildTag(parsed));
    AudioTagMetadata expected = parsed;
    reread.genre = expected.genre = std::nullopt;
    reread.replayGain = expected.replayGain = {};
    ZORV_FUZZ_CHECK(reread == expected);

    QByteArray file;
    if (!rewrite(bytes, parsed, file))
        return 0;
    ZORV_FUZZ_CHECK(Id3v2TagReader::parse(file) == parsed);
    const bool fromV22 = bytes.size() > 3 && bytes[3] == 2;
    const Frames before = framesOf(bytes, fromV22);
    ZORV_FUZZ_CHECK(withoutIds(framesOf(file, fromV22), {}) == withoutIds(before, {}));

    AudioTagMetadata retitled = parsed;
    retitled.title = QStringLiteral("Fuzz title");
    ZORV_FUZZ_CHECK(rewrite(bytes, retitled, file));
    ZORV_FUZZ_CHECK(Id3v2TagReader::parse(file) == retitled);
    ZORV_FUZZ_CHECK(withoutIds(framesOf(file, fromV22), {"TIT2"}) == withoutIds(before, {"TIT2"}));
    return 0;
}
