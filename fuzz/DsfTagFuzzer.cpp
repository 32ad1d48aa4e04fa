#include "FuzzInvariant.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/dsf/DsfTag.h"
#include "core/tags/id3v2/Id3v2TagReader.h"

#include <cstddef>
#include <cstdint>

// Lays out the input as a DSF file and rewrites its tag from what was read: a file whose chunks do not
// add up is refused, and a rewritten one keeps its chunks before the tag, says its new size, points at
// its new tag and gives the changed record back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<DsfTag::Layout> layout = DsfTag::layoutOf(file);
    AudioTagMetadata changed;
    if (layout && layout->hasTag)
        changed = Id3v2TagReader::parse(QByteArrayView(file).sliced(layout->tagStart));
    changed.title = QStringLiteral("Fuzzed");
    QByteArray written;
    try {
        written = DsfTag::rewrite(file, changed);
    } catch (const AudioTagError& error) {
        // Only a file without a layout, a tag the writer cannot take apart or one too large is refused.
        ZORV_FUZZ_CHECK(!layout || error.errorCase() == AudioTagError::Case::notTheNamedFormat
                        || error.errorCase() == AudioTagError::Case::unreadableID3v2Tag
                        || error.errorCase() == AudioTagError::Case::fileWriteFailed);
        return 0;
    }
    ZORV_FUZZ_CHECK(layout.has_value());
    // The chunks before the tag are the same bytes, but for the total size and the tag's pointer.
    constexpr qsizetype totalSizeOffset = 12, pointerOffset = 20, fieldSize = 8;
    ZORV_FUZZ_CHECK(written.size() >= layout->tagStart);
    ZORV_FUZZ_CHECK(written.first(totalSizeOffset) == file.first(totalSizeOffset));
    ZORV_FUZZ_CHECK(written.sliced(pointerOffset + fieldSize, layout->tagStart - pointerOffset - fieldSize)
                    == file.sliced(pointerOffset + fieldSize, layout->tagStart - pointerOffset - fieldSize));
    const std::optional<DsfTag::Layout> again = DsfTag::layoutOf(written);
    ZORV_FUZZ_CHECK(again.has_value() && again->hasTag && again->tagStart == layout->tagStart);
    const AudioTagMetadata reread = Id3v2TagReader::parse(QByteArrayView(written).sliced(again->tagStart));
    ZORV_FUZZ_CHECK(reread.title == changed.title && reread.artist == changed.artist && reread.year == changed.year);
    return 0;
}
