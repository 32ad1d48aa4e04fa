#pragma once

#include "core/audio/output/AudioRenderSource.h"
#include "support/PcmRecording.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

// Renders a known sequence of `bits`-bit integer samples (as exact floats k / 2^(bits−1)) for
// `signalFrames` frames, then silence; counts what it is asked for. The first two frames carry the
// extremes (+max, min) and (min, +max); the rest is pseudo-random, so a dropped, repeated or
// reordered block, a swapped channel or an inexact conversion shows in a recording.
class TestSignalSource final : public AudioRenderSource {
public:
    TestSignalSource(int bits, int channelCount, std::int64_t signalFrames);

    void render(float* interleaved, std::size_t frameCount) noexcept override;

    std::int64_t framesRendered() const { return m_framesRendered.load(); }
    // How many render() calls are running right now.
    int rendersInProgress() const { return m_rendersInProgress.load(); }
    // Makes every render() busy for `duration` (without sleeping), to widen races in tests.
    void setRenderDuration(std::chrono::microseconds duration) { m_renderDuration = duration; }

    std::int32_t sample(std::int64_t frame, int channel) const;

    // Empty when `recording` holds silence, then the whole signal once and unbroken, then silence;
    // otherwise a description of what differs.
    std::string findIn(const PcmRecording& recording) const;

private:
    const int m_bits;
    const int m_channelCount;
    const std::int64_t m_signalFrames;
    std::int64_t m_position = 0; // render thread only
    std::chrono::microseconds m_renderDuration { 0 };
    std::atomic<std::int64_t> m_framesRendered { 0 };
    std::atomic<int> m_rendersInProgress { 0 };
};
