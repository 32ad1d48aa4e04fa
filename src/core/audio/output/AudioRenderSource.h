#pragma once

#include <cstddef>

// What an output pulls its audio from (the graph).
class AudioRenderSource {
public:
    virtual ~AudioRenderSource() = default;

    // Called on the output's real-time thread: fills `frameCount` interleaved float frames of the
    // opened format's channel count, in −1…1. Never blocks, allocates or touches Qt objects.
    virtual void render(float* interleaved, std::size_t frameCount) noexcept = 0;

    // Called by outputs that render faster than real time (offline before each render; a direct output
    // before it fills a device's buffer), from a thread that may block: returns once `frameCount`
    // frames are ready or nothing more will come.
    virtual void waitForAudio(std::size_t frameCount) { (void)frameCount; }
};
