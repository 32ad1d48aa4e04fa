#pragma once

#include "core/audio/output/AudioRenderSource.h"
#include "core/audio/output/AudioStreamFormat.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// One way of getting audio out of the process: the sound server, a silent real-time clock, or memory.
// open/start/pause/close are called from one controlling thread (the engine's: the main thread);
// render() of the source is called on the output's own real-time thread between start() and
// pause()/close().
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // "pulse", "alsa", "null", "offline".
    virtual QString name() const = 0;

    // Opens a stream in `format` that pulls from `source` (which must outlive the stream), closing an
    // open one first. The new stream is not running. Throws AudioOutputError.
    virtual void open(const AudioStreamFormat& format, AudioRenderSource& source) = 0;
    // Starts or resumes pulling. Throws AudioOutputError.
    virtual void start() = 0;
    // Stops pulling; audio already handed to the server stays and plays on resume.
    virtual void pause() = 0;
    // Drops the stream; once it returns, render() is not called again. Harmless when nothing is open.
    virtual void close() noexcept = 0;

    virtual bool isOpen() const = 0;
    virtual bool isRunning() const = 0;
    virtual AudioStreamFormat format() const = 0;
    // What the device itself was opened in, when the output opens a device directly (it may be a wider
    // sample format or another rate than format()); none for outputs behind a sound server or none.
    virtual std::optional<AudioStreamFormat> deviceFormat() const { return std::nullopt; }
    // The resampler between format() and the device's rate, when there is one ("soxr (very high
    // quality)"); empty otherwise.
    virtual QString resamplerName() const { return {}; }

    // Any thread, lock-free: frames already rendered that have not been heard yet (the server's buffer
    // and device latency), in frames of the open format; 0 when nothing is open.
    virtual std::int64_t latencyFrames() const noexcept = 0;

    // Called from any thread while a stream is open when where the audio goes has changed under us: the
    // default device changed, our device went away, or the server went away. The next open() connects
    // again. Set before open(); the handler must only hand the news on.
    void setConfigurationChangeHandler(std::function<void()> handler) { m_configurationChanged = std::move(handler); }

protected:
    void notifyConfigurationChanged() const
    {
        if (m_configurationChanged)
            m_configurationChanged();
    }

private:
    std::function<void()> m_configurationChanged;
};
