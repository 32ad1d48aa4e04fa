#include "FuzzInvariant.h"

#include "core/tags/AudioTagError.h"
#include "core/tags/ogg/OggCommentWriter.h"

#include <cstddef>
#include <cstdint>

// Takes the input as an Ogg Vorbis or Opus file and rewrites its comments: a refusal must say why in
// the Ogg writer's own terms, and a file it did write must come back unchanged from the same rewrite
// (its pages followed, its comments read back as written).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const AudioTagMetadata metadata{.title = QStringLiteral("Fuzzed"), .trackNumber = 7};
    QByteArray written;
    try {
        written = OggCommentWriter::rewrite(bytes, metadata);
    } catch (const AudioTagError& error) {
        ZORV_FUZZ_CHECK(error.errorCase() == AudioTagError::Case::unrewritableOggStream);
        return 0;
    }
    try {
        ZORV_FUZZ_CHECK(OggCommentWriter::rewrite(written, metadata) == written);
    } catch (const AudioTagError&) {
        ZORV_FUZZ_CHECK(!"a file the writer made is one it refuses");
    }
    return 0;
}
