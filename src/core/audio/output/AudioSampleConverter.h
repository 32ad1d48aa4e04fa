#pragma once

#include "core/audio/output/AudioSampleFormat.h"

#include <cstddef>

// Converts `sampleCount` interleaved float samples (−1…1) into `destination` in `format`,
// little-endian, bytesPerSample(format) bytes a sample.
// Integer formats scale by 2^(bits−1), round to the nearest integer and clamp to the format's range
// (so +1.0 becomes the largest value instead of wrapping); there is no dither, so a float that came
// from an integer sample of the same or a lower depth converts back to exactly that sample. NaN
// becomes silence in every format; other floats pass through float32 unchanged.
// Real-time safe: no allocation, no locks; callable from any thread.
void convertSamples(const float* source, std::size_t sampleCount, AudioSampleFormat format,
                    void* destination) noexcept;
