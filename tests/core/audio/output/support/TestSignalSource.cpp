/*
 * Generates a signal that can be computed again from frame and channel alone, so nothing has to be
 * stored to check a recording. render() writes it as floats and updates the counters that tests
 * poll from another thread; findIn() later calls the same sample() to compare a recording frame by
 * frame. Both depend on sample() giving the same value each time.
 */
#include "support/TestSignalSource.h"

#include <sstream>

namespace {

// splitmix64: a well-mixed, reproducible value for each (frame, channel).
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// "(a, b)": the samples of one frame.
template <typename SampleOf>
std::string describeFrame(int channelCount, SampleOf sampleOf)
{
    std::ostringstream text;
    text << '(';
    for (int channel = 0; channel < channelCount; ++channel)
        text << (channel ? ", " : "") << sampleOf(channel);
    text << ')';
    return text.str();
}

} // namespace

TestSignalSource::TestSignalSource(int bits, int channelCount, std::int64_t signalFrames)
    : m_bits(bits), m_channelCount(channelCount), m_signalFrames(signalFrames)
{
}

std::int32_t TestSignalSource::sample(std::int64_t frame, int channel) const
{
    const std::int32_t maximum = (1 << (m_bits - 1)) - 1;
    const std::int32_t minimum = -maximum - 1;
    // Frame 0 is (maximum, minimum) and frame 1 the reverse; in 16 bits that is (32767, -32768),
    // then (-32768, 32767). Frame 0 must not be silent, because findIn() takes the first
    // non-silent frame as the start of the signal.
    if (frame < 2 && channel < 2)
        return (frame == channel) ? maximum : minimum;
    const std::uint64_t value = mix(static_cast<std::uint64_t>(frame) * m_channelCount + channel);
    // Keeps the top bits and shifts the range below zero. For 16 bits, value >> 48 is 0 to 65535,
    // and adding -32768 gives -32768 to 32767.
    return static_cast<std::int32_t>(value >> (64 - m_bits)) + minimum;
}

void TestSignalSource::render(float* interleaved, std::size_t frameCount) noexcept
{
    ++m_rendersInProgress;
    // A power of two, so the product with a sample of up to 24 bits is exact in a float.
    const float scale = 1.0f / static_cast<float>(1 << (m_bits - 1));
    for (std::size_t i = 0; i < frameCount; ++i) {
        const std::int64_t frame = m_position + static_cast<std::int64_t>(i);
        for (int channel = 0; channel < m_channelCount; ++channel)
            interleaved[i * m_channelCount + channel] =
                frame < m_signalFrames ? static_cast<float>(sample(frame, channel)) * scale : 0.0f;
    }
    m_position += static_cast<std::int64_t>(frameCount);
    // Spins while the call still counts as in progress, so a test has time to catch it there.
    const auto busyUntil = std::chrono::steady_clock::now() + m_renderDuration;
    while (std::chrono::steady_clock::now() < busyUntil) {
    }
    // The frames are added before the call stops counting as in progress. A test that sees no
    // render running therefore reads a complete total.
    m_framesRendered += static_cast<std::int64_t>(frameCount);
    --m_rendersInProgress;
}

std::string TestSignalSource::findIn(const PcmRecording& recording) const
{
    std::ostringstream fault;
    // Checked first, because samples of another depth or channel layout cannot be compared one by
    // one.
    if (recording.channelCount != m_channelCount || recording.bits != m_bits) {
        fault << "the recording has " << recording.channelCount << " channels of " << recording.bits
              << " bits, the signal " << m_channelCount << " of " << m_bits;
        return fault.str();
    }
    const std::size_t frames = recording.frameCount();
    const auto silent = [&](std::size_t frame) {
        for (int channel = 0; channel < m_channelCount; ++channel)
            if (recording.sample(frame, channel) != 0)
                return false;
        return true;
    };
    // Skips the silence recorded before playback began, whose length is not known in advance.
    std::size_t start = 0;
    while (start < frames && silent(start))
        ++start;
    if (start == frames)
        return "the recording is silent";
    for (std::int64_t i = 0; i < m_signalFrames; ++i) {
        const std::size_t at = start + static_cast<std::size_t>(i);
        // The recording stopped too early: with 100 signal frames and only 60 recorded from
        // `start` on, the loop gets here at i = 60.
        if (at >= frames) {
            fault << "the recording ends after " << i << " of the signal's " << m_signalFrames << " frames";
            return fault.str();
        }
        for (int channel = 0; channel < m_channelCount; ++channel) {
            if (recording.sample(at, channel) != sample(i, channel)) {
                fault << "signal frame " << i << " (recording frame " << at << ") is "
                      << describeFrame(m_channelCount, [&](int c) { return recording.sample(at, c); }) << ", expected "
                      << describeFrame(m_channelCount, [&](int c) { return sample(i, c); });
                return fault.str();
            }
        }
    }
    // Everything after the signal must be silent, so a repeated block or leftover sound is
    // reported too. The distance counts from zero: the first frame after the signal is 0 frames
    // after its end.
    for (std::size_t at = start + static_cast<std::size_t>(m_signalFrames); at < frames; ++at) {
        if (!silent(at)) {
            fault << "sound " << describeFrame(m_channelCount, [&](int c) { return recording.sample(at, c); })
                  << " at recording frame " << at << ", "
                  << at - start - static_cast<std::size_t>(m_signalFrames) << " frames after the signal ended";
            return fault.str();
        }
    }
    return {};
}
