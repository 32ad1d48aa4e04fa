#pragma once

#include "core/audio/output/AudioOutput.h"

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// A silent real-time clock for machines without a reachable sound server: pulls audio at the pace a
// sound card would, in blocks of about 10 ms, and discards it.
//
// Threads: the public members are called from the controlling thread; the output's own thread (one
// per open stream) calls render(). No mutex is shared with it: the controlling thread posts commands
// through atomics and waits on them. latencyFrames() is always 0: a block is rendered only once its
// 10 ms have passed, so nothing rendered is still waiting to be heard (the clock lags by at most a
// block and never runs ahead). Never reports configuration changes.
class NullAudioOutput final : public AudioOutput {
public:
    NullAudioOutput() = default;
    ~NullAudioOutput() override;
    NullAudioOutput(const NullAudioOutput&) = delete;
    NullAudioOutput& operator=(const NullAudioOutput&) = delete;

    QString name() const override;
    // Throws AudioOutputError for a format without a positive rate and channel count.
    void open(const AudioStreamFormat& format, AudioRenderSource& source) override;
    void start() override;
    void pause() override;
    void close() noexcept override;

    bool isOpen() const override;
    bool isRunning() const override;
    AudioStreamFormat format() const override;
    std::int64_t latencyFrames() const noexcept override;

private:
    enum Command : int { paused, running, quit };

    void run() noexcept;
    // Runs until the command is no longer `running`; the clock starts when called.
    void renderInRealTime() noexcept;

    AudioStreamFormat m_format;
    AudioRenderSource* m_source = nullptr;
    std::vector<float> m_scratch; // one block; sized at open()
    std::size_t m_blockFrames = 0;
    std::thread m_thread;
    // int, not bool: waiting on it is then a plain futex wait.
    std::atomic<int> m_command { paused };
    // 1 while the thread is inside render(), or about to check whether it may enter.
    std::atomic<int> m_rendering { 0 };
};
