/*
 * Paces a render source by the monotonic clock and throws the audio away. open() starts a thread
 * that sleeps in run() until start() posts a command; it then renders one block after each
 * deadline until pause() or close() posts another. The controlling thread and the render thread
 * meet only in two atomics: the command, and the flag by which pause() learns that no render is in
 * progress.
 */
#include "core/audio/output/NullAudioOutput.h"

#include "core/audio/output/AudioOutputError.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace {

constexpr double kBlocksPerSecond = 100; // 10 ms blocks
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t monotonicNanoseconds() noexcept
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

// Absolute deadlines: time spent rendering does not add up into drift.
void sleepUntil(std::int64_t deadline) noexcept
{
    const timespec until { static_cast<time_t>(deadline / kNanosecondsPerSecond),
                           static_cast<long>(deadline % kNanosecondsPerSecond) };
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace

NullAudioOutput::~NullAudioOutput()
{
    close();
}

QString NullAudioOutput::name() const
{
    return QStringLiteral("null");
}

void NullAudioOutput::open(const AudioStreamFormat& format, AudioRenderSource& source)
{
    // Closing first means that a refused format leaves the output closed, and that the members
    // below are written while no thread reads them.
    close();
    if (!(std::isfinite(format.sampleRate) && format.sampleRate >= 1) || format.channelCount < 1)
        throw AudioOutputError(QStringLiteral("A stream of %1 Hz and %2 channels cannot be played.")
                                   .arg(format.sampleRate)
                                   .arg(format.channelCount));
    m_format = format;
    m_source = &source;
    // 44100 Hz gives 441 frames. Rates below 50 Hz would round to 0, and the clock would then
    // never advance, so a block has at least one frame.
    m_blockFrames = static_cast<std::size_t>(std::max(1.0, std::round(format.sampleRate / kBlocksPerSecond)));
    m_scratch.assign(m_blockFrames * static_cast<std::size_t>(format.channelCount), 0.0f);
    // Set before the thread exists; otherwise it could read the quit left by an earlier close()
    // and end at once.
    m_command = paused;
    m_thread = std::thread([this] { run(); });
}

void NullAudioOutput::start()
{
    if (!isOpen())
        throw AudioOutputError(QStringLiteral("There is no open stream to start."));
    m_command = running;
    m_command.notify_all();
}

void NullAudioOutput::pause()
{
    if (!isOpen())
        return;
    m_command = paused;
    m_command.notify_all();
    // Pairs with the thread's store to m_rendering before it reads the command (both sequentially
    // consistent): either it sees the pause, or we see it rendering and wait for it to leave.
    while (m_rendering.load() != 0)
        m_rendering.wait(1);
}

void NullAudioOutput::close() noexcept
{
    if (!isOpen())
        return;
    // A paused thread wakes at once, but a running one sees the command only after its current
    // sleep or render, so the join can take about a block.
    m_command = quit;
    m_command.notify_all();
    m_thread.join();
    m_source = nullptr;
}

bool NullAudioOutput::isOpen() const
{
    return m_thread.joinable();
}

bool NullAudioOutput::isRunning() const
{
    return m_command.load() == running;
}

AudioStreamFormat NullAudioOutput::format() const
{
    return m_format;
}

std::int64_t NullAudioOutput::latencyFrames() const noexcept
{
    return 0;
}

void NullAudioOutput::run() noexcept
{
    for (;;) {
        switch (m_command.load()) {
        case quit: return;
        // The wait returns at once when the command is no longer paused, so one posted between the
        // load and the wait is not lost.
        case paused: m_command.wait(paused); break;
        case running: renderInRealTime(); break;
        }
    }
}

void NullAudioOutput::renderInRealTime() noexcept
{
    const std::int64_t origin = monotonicNanoseconds();
    const double rate = m_format.sampleRate;
    std::int64_t framesRendered = 0;
    for (;;) {
        const std::int64_t blockEnd = framesRendered + static_cast<std::int64_t>(m_blockFrames);
        // Each deadline comes from the total frame count, so rounding does not add up: at 44100 Hz
        // the third block ends at frame 1323, 30 ms after the origin. A thread that is late finds
        // its deadlines passed and renders without sleeping until it has caught up.
        sleepUntil(origin + static_cast<std::int64_t>(std::llround(blockEnd * (kNanosecondsPerSecond / rate))));
        m_rendering = 1;
        if (m_command.load() != running) {
            m_rendering = 0;
            m_rendering.notify_all();
            return;
        }
        m_source->render(m_scratch.data(), m_blockFrames);
        m_rendering = 0;
        m_rendering.notify_all();
        framesRendered = blockEnd;
    }
}
