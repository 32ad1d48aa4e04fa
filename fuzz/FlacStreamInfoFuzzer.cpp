/*
 * Hands arbitrary bytes to the stream info parser and aborts when a returned record holds values
 * outside the checked ranges; input that yields no record passes.
 */
#include "FuzzInvariant.h"

#include "core/tags/flac/FlacStreamInfoReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const std::optional<FLACStreamInfo> info = FlacStreamInfoReader::parse(bytes)) {
        ZORV_FUZZ_CHECK(size >= 42);
        ZORV_FUZZ_CHECK(info->channels >= 1 && info->channels <= 8);
        ZORV_FUZZ_CHECK(info->bitDepth >= 1 && info->bitDepth <= 32);
        // FLAC stores the sample rate in 20 bits, hence the upper bound.
        ZORV_FUZZ_CHECK(info->sampleRate >= 0 && info->sampleRate < (1 << 20));
        ZORV_FUZZ_CHECK(std::isfinite(info->duration()) && info->duration() >= 0);
    }
    return 0;
}
