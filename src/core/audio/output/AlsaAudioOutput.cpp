/*
 * Plays a render source on an ALSA device from a writer thread. open() configures the device and
 * starts the thread idle; start(), pause() and close() set a command under the mutex and wake the
 * thread, which itself pauses, resumes and writes the device. While running, it renders a period
 * at a time, resamples it if the device runs at another rate, converts it to the device's sample
 * format and writes it. After each write it holds itself to real time and publishes the latency in
 * frames of the source's rate.
 */
#include "core/audio/output/AlsaAudioOutput.h"

#include "core/audio/output/AudioOutputError.h"
#include "core/audio/output/AudioSampleConverter.h"
#include "core/audio/output/alsa/AlsaFormatChoice.h"
#include "core/audio/output/alsa/AlsaPcmCapabilities.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

// The device's buffer and the piece written at a time: long enough that a busy machine does not
// starve the device, short enough that pause and stop answer at once.
constexpr unsigned bufferMicroseconds = 200'000;
// If the device grants both times, the buffer holds four periods.
constexpr unsigned periodMicroseconds = 50'000;
// soxr holds back a filter's length at first and then catches up; room for that beyond a period.
constexpr std::size_t resamplerSlackFrames = 1024;
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;

// The monotonic clock does not jump when the system's time is set, so differences between two
// readings can be used for pacing.
std::int64_t monotonicNanoseconds() noexcept
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * nanosecondsPerSecond + now.tv_nsec;
}

void sleepFor(std::int64_t nanoseconds) noexcept
{
    timespec span {static_cast<time_t>(nanoseconds / nanosecondsPerSecond),
                   static_cast<long>(nanoseconds % nanosecondsPerSecond)};
    while (nanosleep(&span, &span) == EINTR) {
    }
}

QString describe(const AudioStreamFormat& format)
{
    return QStringLiteral("%1 Hz, %2 channels").arg(format.sampleRate).arg(format.channelCount);
}

} // namespace

AlsaAudioOutput::AlsaAudioOutput(QString pcmName) : m_pcmName(std::move(pcmName)) {}

// The writer must be joined before its std::thread member is destroyed; destroying a joinable
// thread terminates the program.
AlsaAudioOutput::~AlsaAudioOutput()
{
    close();
}

QString AlsaAudioOutput::name() const
{
    return QStringLiteral("alsa");
}

void AlsaAudioOutput::open(const AudioStreamFormat& format, AudioRenderSource& source)
{
    // Any earlier stream ends first, even if the new format is then refused.
    close();
    // Checked before the device is opened; the finite test also refuses NaN and infinity.
    if (!(std::isfinite(format.sampleRate) && format.sampleRate >= 1) || format.channelCount < 1)
        throw AudioOutputError(QStringLiteral("A stream of %1 cannot be played.").arg(describe(format)));
    m_pcm = AlsaPcm::openForPlayback(m_pcmName);
    // close() does nothing without a writer thread, so a failed configuration has to release the
    // device and the resampler here.
    try {
        configure(format);
    } catch (...) {
        m_pcm.reset();
        m_resampler.reset();
        throw;
    }
    m_format = format;
    m_source = &source;
    // Set before the thread exists, so no lock is needed. Starting as idle lets a pause() before
    // the first start() return at once.
    m_command = Command::paused;
    m_writerIdle = true;
    m_devicePaused = false;
    m_writer = std::thread([this] { run(); });
}

// Narrows one set of hardware parameters step by step: format and channels first, then a rate that
// works with them, then buffer and period. The sizes the device really granted decide how large
// the work buffers are. Throws at the first refusal, and open() cleans up.
void AlsaAudioOutput::configure(const AudioStreamFormat& format)
{
    snd_pcm_t* pcm = m_pcm.get();
    const AlsaPcmCapabilities capabilities = AlsaPcmCapabilities::read(pcm);
    const std::optional<AudioSampleFormat> sampleFormat =
        AlsaFormatChoice::formatFor(format.sampleFormat, capabilities.sampleFormats);
    if (!sampleFormat) {
        throw AudioOutputError(
            QStringLiteral("The audio device “%1” takes none of the sample formats S16_LE, S24_3LE, S24_LE and S32_LE.")
                .arg(m_pcmName));
    }
    if (format.channelCount < capabilities.minimumChannels || format.channelCount > capabilities.maximumChannels) {
        throw AudioOutputError(QStringLiteral("The audio device “%1” cannot play %2 channels (it takes %3 to %4).")
                                   .arg(m_pcmName)
                                   .arg(format.channelCount)
                                   .arg(capabilities.minimumChannels)
                                   .arg(capabilities.maximumChannels));
    }

    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_alloca(&params);
    const auto refused = [&](int error) {
        return AudioOutputError(QStringLiteral("The audio device “%1” refused %2 in %3: %4.")
                                    .arg(m_pcmName, describe(format), AlsaFormatChoice::alsaName(*sampleFormat),
                                         alsaErrorText(error)));
    };
    // Each step runs only if the ones before succeeded, so the first error is the one reported.
    // Switching off ALSA's own resampling makes the rate tests below answer for the device's real
    // rates.
    int error = snd_pcm_hw_params_any(pcm, params);
    if (error >= 0)
        error = snd_pcm_hw_params_set_rate_resample(pcm, params, 0);
    if (error >= 0)
        error = snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (error >= 0)
        error = snd_pcm_hw_params_set_format(pcm, params, alsaSampleFormat(*sampleFormat));
    if (error >= 0)
        error = snd_pcm_hw_params_set_channels(pcm, params, static_cast<unsigned>(format.channelCount));
    if (error < 0)
        throw refused(error);

    // The rates the device takes in this format and channel count, the file's own first.
    const auto fileRate = static_cast<unsigned>(std::lround(format.sampleRate));
    std::vector<double> rates;
    // A result of 0 means the rate is accepted. The other rates are tested again because the
    // format and channel count chosen above can rule some of them out.
    if (snd_pcm_hw_params_test_rate(pcm, params, fileRate, 0) == 0) {
        rates.push_back(fileRate);
    } else {
        for (double rate : capabilities.sampleRates) {
            if (snd_pcm_hw_params_test_rate(pcm, params, static_cast<unsigned>(rate), 0) == 0)
                rates.push_back(rate);
        }
    }
    const std::optional<double> deviceRate = AlsaFormatChoice::rateFor(fileRate, rates);
    // Half a hertz is the tolerance for calling two rates equal. A missing rate also ends here
    // when resampling is forbidden, so the next check serves streams that may be resampled.
    if (!m_resamplingAllowed && (!deviceRate || std::abs(*deviceRate - fileRate) >= 0.5)) {
        throw AudioOutputError(
            QStringLiteral("The audio device “%1” cannot take %2 Hz, and this stream must not be resampled.")
                .arg(m_pcmName)
                .arg(fileRate));
    }
    if (!deviceRate) {
        throw AudioOutputError(QStringLiteral("The audio device “%1” takes none of the usual sample rates.").arg(m_pcmName));
    }
    // The rate is set exactly, while buffer and period times are only brought near the wish; that
    // is why the sizes are read back after the parameters are installed.
    error = snd_pcm_hw_params_set_rate(pcm, params, static_cast<unsigned>(*deviceRate), 0);
    unsigned bufferTime = bufferMicroseconds;
    unsigned periodTime = periodMicroseconds;
    if (error >= 0)
        error = snd_pcm_hw_params_set_buffer_time_near(pcm, params, &bufferTime, nullptr);
    if (error >= 0)
        error = snd_pcm_hw_params_set_period_time_near(pcm, params, &periodTime, nullptr);
    if (error >= 0)
        error = snd_pcm_hw_params(pcm, params);
    if (error < 0)
        throw refused(error);

    snd_pcm_uframes_t periodFrames = 0;
    snd_pcm_uframes_t bufferFrames = 0;
    snd_pcm_hw_params_get_period_size(params, &periodFrames, nullptr);
    snd_pcm_hw_params_get_buffer_size(params, &bufferFrames);
    m_canPause = snd_pcm_hw_params_can_pause(params) == 1;

    snd_pcm_sw_params_t* software = nullptr;
    snd_pcm_sw_params_alloca(&software);
    error = snd_pcm_sw_params_current(pcm, software);
    // Start once the buffer is full, so that the first period does not underrun.
    if (error >= 0)
        error = snd_pcm_sw_params_set_start_threshold(pcm, software, bufferFrames);
    if (error >= 0)
        error = snd_pcm_sw_params_set_avail_min(pcm, software, periodFrames);
    if (error >= 0)
        error = snd_pcm_sw_params(pcm, software);
    if (error < 0)
        throw refused(error);

    m_deviceFormat = {*deviceRate, format.channelCount, *sampleFormat};
    // At least one frame per period, and a buffer no shorter than a period, keep the division in
    // run() from dividing by zero or giving no periods.
    m_periodFrames = std::max<std::size_t>(periodFrames, 1);
    m_bufferFrames = std::max<std::size_t>(bufferFrames, m_periodFrames);
    const auto channels = static_cast<std::size_t>(format.channelCount);
    std::size_t writtenFrames = m_periodFrames;
    if (std::abs(*deviceRate - fileRate) >= 0.5) {
        m_resampler = std::make_unique<SoxrResampler>(fileRate, *deviceRate, format.channelCount);
        // Rounded up so that the input covers a device period. From 44100 to 48000 Hz with a
        // period of 2400 frames, 2400 * 0.91875 = 2205 frames are rendered, and the output has
        // room for 2 * 2400 + 1024 = 5824.
        m_renderFrames = static_cast<std::size_t>(std::ceil(m_periodFrames * (fileRate / *deviceRate)));
        writtenFrames = 2 * m_periodFrames + resamplerSlackFrames;
        m_resampled.assign(writtenFrames * channels, 0.0f);
    } else {
        m_renderFrames = m_periodFrames;
        m_resampled.clear();
    }
    m_rendered.assign(m_renderFrames * channels, 0.0f);
    // Sized for the largest piece writeFrames() is given: a period without the resampler, the
    // resampler's whole output buffer with it.
    m_converted.assign(writtenFrames * channels * static_cast<std::size_t>(bytesPerSample(*sampleFormat)), 0);

    const snd_pcm_type_t type = snd_pcm_type(pcm);
    m_pcmType = QString::fromLatin1(snd_pcm_type_name(type));
    m_kernelDevice.reset();
    snd_pcm_info_t* info = nullptr;
    snd_pcm_info_alloca(&info);
    // Only a direct hardware PCM is tied to a card, device and subdevice here; for other types the
    // value stays empty.
    if (type == SND_PCM_TYPE_HW && snd_pcm_info(pcm, info) == 0) {
        m_kernelDevice = KernelDevice {snd_pcm_info_get_card(info), static_cast<int>(snd_pcm_info_get_device(info)),
                                       static_cast<int>(snd_pcm_info_get_subdevice(info))};
    }
}

void AlsaAudioOutput::start()
{
    std::lock_guard lock(m_mutex);
    if (!m_writer.joinable())
        throw AudioOutputError(QStringLiteral("There is no open stream to start."));
    // Returns without waiting; the writer resumes the device when it wakes.
    m_command = Command::running;
    m_running = true;
    m_changed.notify_all();
}

void AlsaAudioOutput::pause()
{
    std::unique_lock lock(m_mutex);
    if (!m_writer.joinable())
        return;
    m_command = Command::paused;
    m_running = false;
    m_changed.notify_all();
    // Once the writer is idle it has left render() and paused the device. The wait releases the
    // mutex, which the writer needs to get there.
    m_changed.wait(lock, [this] { return m_writerIdle; });
}

void AlsaAudioOutput::close() noexcept
{
    if (!m_writer.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_command = Command::quit;
        m_running = false;
        m_changed.notify_all();
    }
    // Joined with the mutex released, because the writer must take it to see the command. The
    // device, resampler and source are let go only afterwards, since the writer uses them without
    // the lock.
    m_writer.join();
    // Closing drops what the device has not played; a file plugin writes out what it holds.
    m_pcm.reset();
    m_resampler.reset();
    m_source = nullptr;
    m_kernelDevice.reset();
    m_pcmType.clear();
    m_latencyFrames = 0;
}

bool AlsaAudioOutput::isOpen() const
{
    return m_writer.joinable();
}

bool AlsaAudioOutput::isRunning() const
{
    // Turns false when a write fails, while isOpen() stays true until close().
    return m_running;
}

AudioStreamFormat AlsaAudioOutput::format() const
{
    return m_format;
}

std::optional<AudioStreamFormat> AlsaAudioOutput::deviceFormat() const
{
    if (!isOpen())
        return std::nullopt;
    return m_deviceFormat;
}

QString AlsaAudioOutput::resamplerName() const
{
    return m_resampler ? QString::fromLatin1(SoxrResampler::displayName) : QString();
}

std::int64_t AlsaAudioOutput::latencyFrames() const noexcept
{
    // Relaxed order is enough, as the number stands alone and no other data is published through
    // it.
    return m_latencyFrames.load(std::memory_order_relaxed);
}

void AlsaAudioOutput::run() noexcept
{
    // The mutex is held while commands are read and the device is paused or resumed, but released
    // for waiting on the source, rendering and writing, so that start() and pause() can set a
    // command meanwhile.
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_command == Command::quit)
            break;
        if (m_command == Command::paused) {
            // Pauses the device only on the change from running to paused; the first turn after
            // open() finds the writer idle already.
            if (!m_writerIdle) {
                pauseDevice();
                m_writerIdle = true;
                m_changed.notify_all();
            }
            // No predicate is needed: the command was read under the same lock, and after any
            // wake, even a spurious one, the loop reads it again.
            m_changed.wait(lock);
            continue;
        }
        if (m_writerIdle) {
            resumeDevice();
            m_writerIdle = false;
            lock.unlock();
            // The device's empty buffer is filled at once, faster than real time: wait until the source
            // has that much ready, or the silence it renders meanwhile would cut into the audio.
            m_source->waitForAudio(m_renderFrames * (m_bufferFrames / m_periodFrames));
            lock.lock();
            // The command may have changed while the lock was released, so it is read again before
            // anything is rendered.
            continue;
        }
        lock.unlock();
        const bool written = writeOnePeriod();
        lock.lock();
        if (!written) {
            // The device is gone or broken: stop pulling and say so; the next open() tries again.
            m_command = Command::paused;
            m_running = false;
            m_writerIdle = true;
            m_changed.notify_all();
            // Released so that the notification does not run with the mutex held.
            lock.unlock();
            notifyConfigurationChanged();
            lock.lock();
        }
    }
    // Lets a pause() that is still waiting return when the stream is closed.
    m_writerIdle = true;
    m_changed.notify_all();
}

// Renders one piece and sends it on; false means the device could not be recovered.
bool AlsaAudioOutput::writeOnePeriod() noexcept
{
    m_source->render(m_rendered.data(), m_renderFrames);
    if (!m_resampler)
        return writeFrames(m_rendered.data(), m_renderFrames);
    const auto channels = static_cast<std::size_t>(m_format.channelCount);
    const std::size_t capacity = m_resampled.size() / channels;
    std::size_t used = 0;
    // One input piece can take several rounds, each giving none, some or a full buffer of output,
    // and each output is written before the buffer is reused.
    while (used < m_renderFrames) {
        const SoxrResampler::Progress progress = m_resampler->process(
            m_rendered.data() + used * channels, m_renderFrames - used, m_resampled.data(), capacity);
        used += progress.inputFramesUsed;
        if (progress.outputFramesMade > 0 && !writeFrames(m_resampled.data(), progress.outputFramesMade))
            return false;
        // Without progress on either side another round would change nothing, so this keeps the
        // loop from spinning forever.
        if (progress.inputFramesUsed == 0 && progress.outputFramesMade == 0)
            break;
    }
    return true;
}

bool AlsaAudioOutput::writeFrames(const float* interleaved, std::size_t frameCount) noexcept
{
    const auto channels = static_cast<std::size_t>(m_deviceFormat.channelCount);
    const std::size_t frameBytes = channels * static_cast<std::size_t>(bytesPerSample(m_deviceFormat.sampleFormat));
    convertSamples(interleaved, frameCount * channels, m_deviceFormat.sampleFormat, m_converted.data());
    snd_pcm_t* pcm = m_pcm.get();
    std::size_t done = 0;
    while (done < frameCount) {
        // The device may take fewer frames than offered, so the rest is offered again from the
        // right byte: in 16-bit stereo a frame has 4 bytes, and after 1000 frames writing goes on
        // at byte 4000.
        snd_pcm_sframes_t written = snd_pcm_writei(pcm, m_converted.data() + done * frameBytes, frameCount - done);
        if (written < 0) {
            // An underrun, a suspend or a signal; anything else (the device went away) ends the stream.
            if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0)
                return false;
            // Nothing was counted as written, so the same frames are offered again after the
            // recovery.
            continue;
        }
        done += static_cast<std::size_t>(written);
    }
    holdToRealTime(frameCount);
    // What is still to be heard: the device's buffer, and what the resampler holds back.
    snd_pcm_sframes_t delay = 0;
    // An unknown or negative delay counts as nothing pending, so the published latency never goes
    // below what the resampler holds.
    if (snd_pcm_delay(pcm, &delay) < 0 || delay < 0)
        delay = 0;
    const double pending = static_cast<double>(delay) + (m_resampler ? m_resampler->delayFrames() : 0);
    // Converted from the device's rate to the stream's: 9600 frames pending at 48000 Hz are 8820
    // frames of a 44100 Hz stream.
    m_latencyFrames.store(static_cast<std::int64_t>(std::llround(pending * m_format.sampleRate / m_deviceFormat.sampleRate)),
                          std::memory_order_relaxed);
    return true;
}

// Lets the writer run ahead of the clock by one device buffer at most, so a PCM that takes data
// faster than real time does not race through the source. At 48000 Hz with a buffer of 9600 frames
// the allowance is 200 ms; 14400 frames (300 ms) written after 50 ms are 250 ms ahead, so it
// sleeps 50 ms.
void AlsaAudioOutput::holdToRealTime(std::size_t framesWritten) noexcept
{
    m_framesSinceOrigin += static_cast<std::int64_t>(framesWritten);
    const double rate = m_deviceFormat.sampleRate;
    const auto written = static_cast<std::int64_t>(std::llround(m_framesSinceOrigin * (nanosecondsPerSecond / rate)));
    const auto allowance = static_cast<std::int64_t>(std::llround(m_bufferFrames * (nanosecondsPerSecond / rate)));
    const std::int64_t ahead = written - (monotonicNanoseconds() - m_clockOrigin);
    if (ahead > allowance)
        sleepFor(ahead - allowance);
}

void AlsaAudioOutput::pauseDevice() noexcept
{
    snd_pcm_t* pcm = m_pcm.get();
    // A device that is not running has nothing to halt; frames written before it reached its start
    // threshold stay in its buffer.
    if (snd_pcm_state(pcm) != SND_PCM_STATE_RUNNING)
        return;
    if (m_canPause && snd_pcm_pause(pcm, 1) == 0) {
        // Remembered so that resumeDevice() releases the pause only where one was really set.
        m_devicePaused = true;
        return;
    }
    // A device that cannot pause loses what it holds; the position then runs ahead by that much.
    snd_pcm_drop(pcm);
    // Dropping stops the device; preparing it again makes it ready for the next write.
    snd_pcm_prepare(pcm);
    m_latencyFrames = 0;
}

void AlsaAudioOutput::resumeDevice() noexcept
{
    snd_pcm_t* pcm = m_pcm.get();
    // If the pause cannot be released, the device is prepared afresh so that writing can go on.
    if (m_devicePaused && snd_pcm_pause(pcm, 0) < 0)
        snd_pcm_prepare(pcm);
    m_devicePaused = false;
    // The pacing starts anew, because time spent paused would otherwise count as played and the
    // writer could run far ahead before being held back.
    m_clockOrigin = monotonicNanoseconds();
    m_framesSinceOrigin = 0;
}
