#pragma once

#include "core/audio/output/AudioOutput.h"
#include "core/audio/output/alsa/AlsaPcm.h"
#include "core/audio/output/alsa/SoxrResampler.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Plays straight to an ALSA PCM ("hw:1,0", or any PCM name), bypassing the sound server: the device
// is opened at the stream's rate, in the smallest integer format that carries every bit of the stream's
// samples (zero-padded below), and nothing else converts them. When the device cannot take the rate,
// libsoxr converts to the nearest rate it takes, and resamplerName() says so. A hw: device is held
// exclusively by the kernel while open; asking the sound server to let go of it first is the caller's
// business (DeviceReservation).
//
// Threads: the public members are called from the controlling thread. Each open stream has one writer
// thread, the only one that touches the PCM while it is open: it renders from the source, converts and
// writes, blocking in ALSA's write while the device's buffer is full. A device that takes data faster
// than real time (a file, the null PCM) is held to real time by the writer's own clock, one buffer
// ahead at most. Whenever it starts, the writer first waits until the source has a buffer's worth
// ready (AudioRenderSource::waitForAudio), since it fills the device's buffer at once. latencyFrames
// counts the device's buffer and what the resampler holds back. The mutex guards the command and the
// writer's idle flag and is only held between blocks; latencyFrames is an atomic.
class AlsaAudioOutput final : public AudioOutput {
public:
    // Opens nothing yet; `pcmName` is passed to ALSA as it is.
    explicit AlsaAudioOutput(QString pcmName);
    ~AlsaAudioOutput() override;
    AlsaAudioOutput(const AlsaAudioOutput&) = delete;
    AlsaAudioOutput& operator=(const AlsaAudioOutput&) = delete;

    QString name() const override;
    const QString& pcmName() const { return m_pcmName; }
    // Off: a rate the device lacks fails open() instead of being resampled; for DSD over PCM, whose
    // words are no samples and must reach the device untouched. On by default.
    void setResamplingAllowed(bool allowed) { m_resamplingAllowed = allowed; }

    // Throws AudioOutputError when the device cannot be opened (busy, missing), takes none of the
    // integer formats or not the channel count, or refuses the parameters.
    void open(const AudioStreamFormat& format, AudioRenderSource& source) override;
    void start() override;
    void pause() override;
    void close() noexcept override;

    bool isOpen() const override;
    bool isRunning() const override;
    AudioStreamFormat format() const override;
    std::optional<AudioStreamFormat> deviceFormat() const override;
    QString resamplerName() const override;
    std::int64_t latencyFrames() const noexcept override;

    // Where the open PCM is when it is a kernel device with no plugin in between (snd_pcm_type hw):
    // the card, device and subdevice whose hw_params file under /proc/asound shows what it runs at.
    struct KernelDevice {
        int card = 0;
        int device = 0;
        int subdevice = 0;
    };
    const std::optional<KernelDevice>& kernelDevice() const { return m_kernelDevice; }
    // ALSA's name of the open PCM's plugin type: "HW", "FILE", "PLUG", …; empty while closed.
    const QString& pcmType() const { return m_pcmType; }

private:
    enum class Command { paused, running, quit };

    void configure(const AudioStreamFormat& format);
    void run() noexcept;
    // Renders one period (through the resampler when there is one) and writes it; false when the
    // device failed and the stream is over.
    bool writeOnePeriod() noexcept;
    bool writeFrames(const float* interleaved, std::size_t frameCount) noexcept;
    void holdToRealTime(std::size_t framesWritten) noexcept;
    void pauseDevice() noexcept;
    void resumeDevice() noexcept;

    QString m_pcmName;
    AlsaPcm m_pcm;
    AudioStreamFormat m_format;
    AudioStreamFormat m_deviceFormat;
    AudioRenderSource* m_source = nullptr;
    std::unique_ptr<SoxrResampler> m_resampler;
    std::optional<KernelDevice> m_kernelDevice;
    QString m_pcmType;
    bool m_canPause = false;
    bool m_resamplingAllowed = true;

    // Sized at open(); the writer thread's alone while the stream is open.
    std::size_t m_periodFrames = 0;
    std::size_t m_bufferFrames = 0;
    std::size_t m_renderFrames = 0; // frames rendered for one period (more or fewer when resampling)
    std::vector<float> m_rendered;
    std::vector<float> m_resampled;
    std::vector<unsigned char> m_converted;
    std::int64_t m_clockOrigin = 0; // ns; restarted when the device starts or resumes
    std::int64_t m_framesSinceOrigin = 0;
    bool m_devicePaused = false;

    std::thread m_writer;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Command m_command = Command::paused; // guarded by m_mutex
    bool m_writerIdle = true;            // guarded by m_mutex
    std::atomic<bool> m_running {false};
    std::atomic<std::int64_t> m_latencyFrames {0};
};
