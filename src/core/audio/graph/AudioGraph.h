#pragma once

#include "core/audio/graph/AudioEqualizerUnit.h"
#include "core/audio/graph/AudioPlayerNode.h"
#include "core/audio/graph/AudioTap.h"
#include "core/audio/graph/RenderGate.h"
#include "core/audio/output/AudioOutput.h"

#include <atomic>
#include <memory>
#include <optional>

// The playback graph: player node → equaliser → mixer volume → tap → output.
//
// With the equaliser bypassed and the volume at 1 the player's samples reach the output untouched, so an
// integer output stream carries the file's samples bit for bit. Everything but render() is called from
// one control thread (the engine's).
class AudioGraph final : public AudioRenderSource {
public:
    explicit AudioGraph(std::unique_ptr<AudioOutput> output);
    ~AudioGraph() override;

    AudioPlayerNode& player() { return m_player; }
    AudioEqualizerUnit& equalizer() { return m_equalizer; }
    const AudioEqualizerUnit& equalizer() const { return m_equalizer; }
    AudioTap& tap() { return m_tap; }
    AudioOutput& output() { return *m_output; }
    // Closes the output stream and plays through `output` from the next start() on, in the connected
    // format; the configuration-change handler moves over to it. Returns the output that was replaced,
    // closed.
    std::unique_ptr<AudioOutput> replaceOutput(std::unique_ptr<AudioOutput> output);

    // Closes the output stream, stops the player and prepares every stage for `format`; the stream
    // opens again on the next start().
    void connect(const AudioStreamFormat& format);
    const std::optional<AudioStreamFormat>& connectedFormat() const { return m_format; }

    // Opens the output stream if needed; throws AudioOutputError.
    void prepare();
    // Starts pulling audio; throws AudioOutputError.
    void start();
    void pause();
    // Closes the output stream.
    void stop();
    bool isRunning() const { return m_output->isRunning(); }

    // 0…1; changes glide over a few milliseconds so they do not click.
    void setVolume(float volume);
    float volume() const { return m_volume.load(); }

    // Called from any thread when the output's device or server changed.
    void setConfigurationChangeHandler(std::function<void()> handler);

    void render(float* interleaved, std::size_t frameCount) noexcept override;
    void waitForAudio(std::size_t frameCount) override { m_player.waitForAudio(frameCount); }

private:
    void applyVolume(float* interleaved, std::size_t frameCount) noexcept;

    // The output outlives the player's decoding thread, which asks it for its latency.
    std::unique_ptr<AudioOutput> m_output;
    std::function<void()> m_configurationChanged; // given to each output in turn
    RenderGate m_gate;
    AudioPlayerNode m_player {m_gate};
    AudioEqualizerUnit m_equalizer;
    AudioTap m_tap {m_gate};
    std::optional<AudioStreamFormat> m_format;
    std::atomic<float> m_volume {1.0f};
    float m_renderVolume = 1.0f; // real-time thread: the volume in force
    int m_renderChannels = 2;    // real-time thread
};
