#pragma once

#include <soxr.h>

#include <cstddef>
#include <memory>

// libsoxr at its very high quality setting, over interleaved float frames. Made on the controlling
// thread; process() is then called from one thread at a time (the output's).
class SoxrResampler {
public:
    // Throws AudioOutputError when libsoxr refuses the rates.
    SoxrResampler(double inputRate, double outputRate, int channelCount);

    struct Progress {
        std::size_t inputFramesUsed = 0;
        std::size_t outputFramesMade = 0;
    };
    // Takes up to `inputFrames` frames and writes up to `outputCapacity` frames; the filter's delay means
    // the first calls make fewer frames than the rates' ratio says.
    Progress process(const float* input, std::size_t inputFrames, float* output, std::size_t outputCapacity) noexcept;

    // Frames taken in that have not come out yet, in output frames (the filter's delay). Same thread as
    // process().
    double delayFrames() const noexcept;

    // "soxr (very high quality)": how the signal path names it.
    static constexpr const char* displayName = "soxr (very high quality)";

private:
    struct Deleter {
        void operator()(soxr* resampler) const noexcept { soxr_delete(resampler); }
    };
    std::unique_ptr<soxr, Deleter> m_soxr;
};
