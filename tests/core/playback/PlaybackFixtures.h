#pragma once

#include "core/model/AudioTrack.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

// A tone written to an audio file, with the samples a decoder must give back for it.
struct ToneFile {
    QString path;
    int sampleRate = 0;
    int channelCount = 0;
    std::int64_t frameCount = 0;
    std::vector<float> samples; // interleaved, exactly as the file's integers scaled by 2^(bits−1)
};

// Writes frames [firstFrame, firstFrame + frameCount) of one continuous two-tone signal (a different
// frequency in each channel), so that consecutive pieces join into one unbroken wave. `container` is
// "wav" or "flac" (encoded by the flac tool).
ToneFile writeToneFile(const QString& folder, const QString& name, int sampleRate, int bitsPerSample,
    std::int64_t firstFrame, std::int64_t frameCount, const QString& container);

AudioTrack trackFor(const QString& path, double duration = 0);

// Runs the Qt event loop until `done` holds or `timeoutMs` passes; returns `done()`.
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 10'000);

// Makes sure a QCoreApplication exists for queued calls and timers.
void ensureCoreApplication();

// The offset of `expected` inside `recorded` when it appears there sample for sample, else -1.
std::int64_t findExactly(const std::vector<float>& recorded, const std::vector<float>& expected, int channelCount);

// Whether `rendered` is exactly `frameCount` frames, and they are the tone's frames from `firstFrame` on.
// (Comparing only as far as `rendered` goes would pass on an empty or a short render.)
testing::AssertionResult isToneFrom(const std::vector<float>& rendered, const ToneFile& tone, std::int64_t firstFrame,
    std::size_t frameCount);
