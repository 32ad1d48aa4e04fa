/*
 * Drives one output and renders what it plays. The output is opened with this object as its source
 * and gets its blocks from render(), where the player fills the buffer and the equaliser, volume
 * and tap then work on it in place. connect() has to come before start(), as it sets the format
 * the output is opened in.
 */
#include "core/audio/graph/AudioGraph.h"

#include "core/audio/output/AudioOutputError.h"

#include <algorithm>
#include <cstring>

namespace {

// A volume change glides linearly over at most this many frames of one block.
constexpr std::size_t volumeGlideFrames = 512;

} // namespace

AudioGraph::AudioGraph(std::unique_ptr<AudioOutput> output)
    : m_output(std::move(output))
{
    m_player.setLatencySource([output = m_output.get()] { return output->latencyFrames(); });
}

AudioGraph::~AudioGraph()
{
    m_output->close();
    m_tap.remove();
}

void AudioGraph::connect(const AudioStreamFormat& format)
{
    m_output->close();
    m_player.prepare(format.sampleRate, format.channelCount);
    m_tap.prepare(format.sampleRate, format.channelCount);
    {
        // The player's prepare() suspends the same gate itself, so this suspension begins only
        // after it. Taking over the volume here lets the new stream start without a glide.
        RenderGate::Suspension suspended(m_gate);
        m_equalizer.prepare(format.sampleRate, format.channelCount);
        m_renderChannels = format.channelCount;
        m_renderVolume = m_volume.load();
    }
    m_format = format;
}

void AudioGraph::prepare()
{
    if (!m_output->isOpen() && m_format)
        m_output->open(*m_format, *this);
}

void AudioGraph::start()
{
    if (!m_format)
        throw AudioOutputError(QStringLiteral("The audio output has no format to play in."));
    prepare();
    m_output->start();
}

void AudioGraph::pause()
{
    m_output->pause();
}

void AudioGraph::stop()
{
    m_output->close();
}

void AudioGraph::setVolume(float volume)
{
    m_volume.store(std::clamp(volume, 0.0f, 1.0f));
}

void AudioGraph::setConfigurationChangeHandler(std::function<void()> handler)
{
    m_configurationChanged = handler;
    m_output->setConfigurationChangeHandler(std::move(handler));
}

std::unique_ptr<AudioOutput> AudioGraph::replaceOutput(std::unique_ptr<AudioOutput> output)
{
    m_output->close();
    output->setConfigurationChangeHandler(m_configurationChanged);
    // The decoding thread asks for the latency under the player's lock, which setLatencySource takes:
    // once it returns, the old output is no longer asked and may go.
    m_player.setLatencySource([latencySource = output.get()] { return latencySource->latencyFrames(); });
    // Only ownership changes hands, so the pointer captured above stays valid.
    std::swap(m_output, output);
    return output;
}

void AudioGraph::render(float* interleaved, std::size_t frameCount) noexcept
{
    // While the gate refuses entry the block is silence. The player is still told its length,
    // because segment completions wait on a count of output frames that includes silence.
    if (!m_gate.enter()) {
        std::memset(interleaved, 0, frameCount * m_renderChannels * sizeof(float));
        m_player.advanceOutputClock(frameCount);
        return;
    }
    m_player.render(interleaved, frameCount);
    if (!m_equalizer.isTransparent())
        m_equalizer.process(interleaved, frameCount);
    applyVolume(interleaved, frameCount);
    m_tap.capture(interleaved, frameCount);
    m_gate.leave();
}

void AudioGraph::applyVolume(float* interleaved, std::size_t frameCount) noexcept
{
    const float target = m_volume.load(std::memory_order_relaxed);
    const std::size_t channels = m_renderChannels;
    std::size_t frame = 0;
    if (target != m_renderVolume) {
        // A block of 128 frames glides in 128 steps; one of 1024 glides in 512 and holds the
        // target for the rest. From 1.0 to 0.5 over 512 frames each step is about −0.00098.
        const std::size_t glide = std::min(frameCount, volumeGlideFrames);
        const float step = (target - m_renderVolume) / static_cast<float>(glide);
        for (; frame < glide; ++frame) {
            m_renderVolume += step;
            for (std::size_t c = 0; c < channels; ++c)
                interleaved[frame * channels + c] *= m_renderVolume;
        }
        // Clears the rounding the steps have gathered, so that the exact comparisons with the
        // target and with 1 work.
        m_renderVolume = target;
    }
    if (m_renderVolume == 1.0f)
        return; // unity: the samples stay exactly as decoded
    for (std::size_t i = frame * channels; i < frameCount * channels; ++i)
        interleaved[i] *= m_renderVolume;
}
