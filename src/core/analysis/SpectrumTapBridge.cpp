/*
 * Throttles incoming sample buffers, analyses the ones that pass and keeps one pending frame for
 * another thread to fetch. process() takes m_lock in two short steps with the analysis between
 * them, so the active flag can change meanwhile and is checked again. m_isDrainPending links the
 * two sides: process() sets it along with a request, and takePendingFrame(), reset() or switching
 * off clears it.
 */
#include "core/analysis/SpectrumTapBridge.h"

#include <chrono>
#include <utility>

SpectrumTapBridge::SpectrumTapBridge(int fftSize)
    : m_analyzer(fftSize)
{
}

double SpectrumTapBridge::steadyClockSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SpectrumTapBridge::process(const float* const* channels, int channelCount, std::size_t frameCount, double sampleRate)
{
    process(channels, channelCount, frameCount, sampleRate, steadyClockSeconds());
}

void SpectrumTapBridge::process(const float* const* channels, int channelCount, std::size_t frameCount, double sampleRate,
                                double nowSeconds)
{
    {
        const std::lock_guard lock(m_lock);
        // Rejected buffers leave m_lastEmitTime alone, so the interval runs from the last accepted
        // one: after 10.00 s, a buffer at 10.03 s is dropped and one at 10.05 s passes (1/24 s ≈
        // 0.042 s).
        if (!m_isActive || nowSeconds - m_lastEmitTime < minimumAnalysisInterval)
            return;
        m_lastEmitTime = nowSeconds;
    }
    if (frameCount == 0 || !channels)
        return;

    // A buffer in an unusable format (no channels, no rate) still moves the display: to silence.
    const SpectrumFrame frame = channelCount > 0 && sampleRate > 0
        ? m_analyzer.analyze(channels, channelCount, frameCount, sampleRate, true)
        : SpectrumFrame::silence();

    std::shared_ptr<const DrainCallback> drain;
    {
        const std::lock_guard lock(m_lock);
        // setActive(false) may have run during the analysis; storing the frame now would bring
        // back what it had just dropped.
        if (!m_isActive)
            return;
        m_pendingFrame = frame;
        if (!m_isDrainPending) {
            m_isDrainPending = true;
            drain = m_onDrainRequested;
        }
    }
    // An empty std::function can sit behind a non-null pointer, so both are tested.
    if (drain && *drain)
        (*drain)();
}

void SpectrumTapBridge::setActive(bool active)
{
    bool wasActive;
    {
        const std::lock_guard lock(m_lock);
        wasActive = m_isActive;
        m_isActive = active;
        if (!active) {
            m_pendingFrame.reset();
            m_isDrainPending = false;
        }
    }
    // Called outside the lock because reset() takes m_lock itself and std::mutex is not recursive.
    if (!active && wasActive)
        reset();
}

bool SpectrumTapBridge::isActive() const
{
    const std::lock_guard lock(m_lock);
    return m_isActive;
}

void SpectrumTapBridge::reset()
{
    m_analyzer.reset();
    std::shared_ptr<const FrameCallback> onFrame;
    {
        const std::lock_guard lock(m_lock);
        m_pendingFrame.reset();
        m_isDrainPending = false;
        onFrame = m_onFrame;
    }
    if (onFrame && *onFrame)
        (*onFrame)(SpectrumFrame::silence());
}

std::optional<SpectrumFrame> SpectrumTapBridge::takePendingFrame()
{
    const std::lock_guard lock(m_lock);
    // Moving from an optional leaves it engaged, so exchange() is what empties it.
    std::optional<SpectrumFrame> frame = std::exchange(m_pendingFrame, std::nullopt);
    m_isDrainPending = false;
    return frame;
}

void SpectrumTapBridge::setCallbacks(FrameCallback onFrame, DrainCallback onDrainRequested)
{
    // Allocated before the lock is taken, so the tap thread does not wait for it.
    std::shared_ptr<const FrameCallback> frameCallback = std::make_shared<const FrameCallback>(std::move(onFrame));
    std::shared_ptr<const DrainCallback> drainCallback = std::make_shared<const DrainCallback>(std::move(onDrainRequested));
    // The swap leaves the old callbacks in the locals, released after the lock.
    const std::lock_guard lock(m_lock);
    m_onFrame.swap(frameCallback);
    m_onDrainRequested.swap(drainCallback);
}

void SpectrumTapBridge::clearCallbacks()
{
    std::shared_ptr<const FrameCallback> onFrame;
    std::shared_ptr<const DrainCallback> onDrainRequested;
    const std::lock_guard lock(m_lock);
    // The old callbacks are released after the lock (declared before it), never under it.
    onFrame = std::exchange(m_onFrame, nullptr);
    onDrainRequested = std::exchange(m_onDrainRequested, nullptr);
}
