#pragma once

#include "core/analysis/FFTSpectrumAnalyzer.h"
#include "core/analysis/SpectrumFrame.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Runs the spectrum analysis on the audio tap thread at most 24 times a second and hands the newest
// frame to the main thread without ever queuing more than one hand-over.
//
// Threads: process() runs on the tap thread (never the render thread: it takes mutexes the main thread
// holds briefly); every other function is for the main thread. m_lock guards the flags, the pending
// frame and the callbacks, never the analyser, which has its own lock; the two are never held together
// and callbacks are called with neither held.
//
// The hand-over: when a frame is ready and no drain is pending, onDrainRequested is called on the tap
// thread; its owner posts a job to the main thread that calls takePendingFrame(). Frames produced before
// the job runs replace the pending one, so only the newest is delivered.
class SpectrumTapBridge {
public:
    using FrameCallback = std::function<void(const SpectrumFrame&)>;
    using DrainCallback = std::function<void()>;

    // Shortest time between two analysed buffers: 1/24 s.
    static constexpr double minimumAnalysisInterval = 1.0 / 24;

    explicit SpectrumTapBridge(int fftSize = FFTSpectrumAnalyzer::defaultFFTSize);

    // Tap thread: one tap buffer of per-channel float samples, timed by the steady clock.
    void process(const float* const* channels, int channelCount, std::size_t frameCount, double sampleRate);
    // The same at an explicit time in seconds of the steady clock.
    void process(const float* const* channels, int channelCount, std::size_t frameCount, double sampleRate,
                 double nowSeconds);

    // Main thread. Switching off drops the pending frame and, when it was on, resets (one silent frame).
    void setActive(bool active);
    bool isActive() const;
    // Main thread: restarts the smoothing from zero, drops the pending frame and delivers one silent frame
    // through onFrame.
    void reset();
    // Main thread, from the job that onDrainRequested posted: the newest frame, if any; a later frame
    // requests a new drain.
    std::optional<SpectrumFrame> takePendingFrame();

    // Main thread. onFrame delivers the silent frame of reset() (on the calling thread); onDrainRequested
    // is called on the tap thread and must only post work elsewhere. Either may be empty.
    void setCallbacks(FrameCallback onFrame, DrainCallback onDrainRequested);
    // Main thread: frames are still computed but never handed over. A callback already running finishes.
    void clearCallbacks();

private:
    static double steadyClockSeconds();

    FFTSpectrumAnalyzer m_analyzer;

    mutable std::mutex m_lock;
    bool m_isActive = true;
    double m_lastEmitTime = 0;
    std::optional<SpectrumFrame> m_pendingFrame;
    bool m_isDrainPending = false;
    // Shared so that the tap thread can take a callback under the lock without copying (allocating) it.
    std::shared_ptr<const FrameCallback> m_onFrame;
    std::shared_ptr<const DrainCallback> m_onDrainRequested;
};
