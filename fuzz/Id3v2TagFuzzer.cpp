#include "FuzzInvariant.h"

#include "core/tags/id3v2/Id3v2TagWriter.h"
#include "core/tags/id3v2/Id3v2TagReader.h"

#include <cstddef>
#include <cstdint>

// Parses the input as a tag, writes the result as a new tag and reads that back: every field but the
// genre (whose "(n)" prefix is removed once per read) must survive the round trip.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const AudioTagMetadata parsed = Id3v2TagReader::parse(bytes);
    ZORV_FUZZ_CHECK(Id3v2TagWriter::existingTagLength(bytes) <= bytes.size());

    AudioTagMetadata reread = Id3v2TagReader::parse(Id3v2TagWriter::buildTag(parsed));
    AudioTagMetadata expected = parsed;
    reread.genre = expected.genre = std::nullopt;
    ZORV_FUZZ_CHECK(reread == expected);
    return 0;
}
