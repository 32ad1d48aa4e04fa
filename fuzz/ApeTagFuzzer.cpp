/*
 * Checks that the APEv2 reader and writer agree on arbitrary bytes. Input the reader rejects must
 * be refused by the writer too, with the matching error. Otherwise the record goes through a title
 * change, a rewrite and a second read, and is compared with the first.
 */
#include "FuzzInvariant.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/ape/ApeTag.h"
#include "core/tags/ape/ApeTagWriter.h"

#include <cstddef>
#include <cstdint>

// Walks the input's APEv2 tag as a WavPack file's, and rewrites it from what was read: the bytes before
// the tag stay, the new tag walks again, and it gives the same record back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = QByteArray("wvpk") + QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<ApeTag::Found> found = ApeTag::find(bytes);
    if (!found) {
        try {
            ApeTagWriter::rewrite(bytes, {});
            // Reached only if rewrite returned normally; the negated literal is false, so the
            // check fails and carries its message.
            ZORV_FUZZ_CHECK(!"a tag that cannot be walked was rewritten");
        } catch (const AudioTagError& error) {
            ZORV_FUZZ_CHECK(error.errorCase() == AudioTagError::Case::unreadableApeTag);
        }
        return 0;
    }
    // Checked first because first(found->start) below needs an offset within the bytes.
    ZORV_FUZZ_CHECK(found->start <= found->end && found->end <= bytes.size());
    const AudioTagMetadata read = ApeTag::metadataOf(found->items);
    AudioTagMetadata changed = read;
    changed.title = QStringLiteral("Fuzzed");
    QByteArray written;
    try {
        written = ApeTagWriter::rewrite(bytes, changed);
    } catch (const AudioTagError& error) {
        // The tag has already been walked, so an unreadable tag is no longer an acceptable reason
        // to refuse.
        ZORV_FUZZ_CHECK(error.errorCase() == AudioTagError::Case::fileWriteFailed);
        return 0;
    }
    ZORV_FUZZ_CHECK(written.startsWith(bytes.first(found->start)));
    const std::optional<ApeTag::Found> again = ApeTag::find(written);
    ZORV_FUZZ_CHECK(again.has_value());
    AudioTagMetadata expected = read;
    expected.title = QStringLiteral("Fuzzed");
    const AudioTagMetadata reread = ApeTag::metadataOf(again->items);
    // Artist, year and artwork must survive a change that touched only the title.
    ZORV_FUZZ_CHECK(reread.title == expected.title && reread.artist == expected.artist && reread.year == expected.year
                    && reread.artworkData == expected.artworkData);
    return 0;
}
