#include "FuzzInvariant.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/flac/FlacMetadataReader.h"
#include "core/tags/flac/FlacMetadataWriter.h"

#include <cstddef>
#include <cstdint>

namespace {

// The writer leaves out empty texts, which the reader takes as stored.
AudioTagMetadata withoutEmptyTexts(AudioTagMetadata metadata)
{
    for (std::optional<QString>* text : {&metadata.title, &metadata.artist, &metadata.album, &metadata.albumArtist,
                                         &metadata.genre, &metadata.comment}) {
        if (*text && (*text)->isEmpty())
            text->reset();
    }
    return metadata;
}

} // namespace

// Reads the input as a FLAC file, rewrites its metadata from what was read, and reads the result: the
// same record must come back and the audio part must follow the new metadata unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    AudioTagMetadata parsed;
    try {
        parsed = FlacMetadataReader::parse(bytes);
    } catch (const AudioTagError& error) {
        ZORV_FUZZ_CHECK(error.errorCase() == AudioTagError::Case::invalidFLACHeader);
        return 0;
    }
    try {
        const FlacMetadataWriter::Rewrite rewrite = FlacMetadataWriter::rewrite(bytes, parsed);
        ZORV_FUZZ_CHECK(rewrite.audioOffset <= bytes.size());
        const QByteArray file = rewrite.metadata + bytes.sliced(rewrite.audioOffset).toByteArray();
        ZORV_FUZZ_CHECK(withoutEmptyTexts(FlacMetadataReader::parse(file)) == withoutEmptyTexts(parsed));
    } catch (const AudioTagError& error) {
        // A damaged block chain, or comment blocks that merge into more than one block can hold.
        ZORV_FUZZ_CHECK(error.errorCase() == AudioTagError::Case::invalidFLACHeader
                        || error.errorCase() == AudioTagError::Case::fileWriteFailed);
    }
    return 0;
}
