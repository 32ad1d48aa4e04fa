#pragma once

#include "core/audio/output/AudioOutput.h"

#include <atomic>
#include <cstddef>
#include <vector>

// Renders into memory as fast as the source can decode, on the thread that asks: deterministic runs of
// the whole graph for tests and benchmarks. Its latency is 0: a frame counts as heard once rendered.
class OfflineAudioOutput final : public AudioOutput {
public:
    QString name() const override { return QStringLiteral("offline"); }
    void open(const AudioStreamFormat& format, AudioRenderSource& source) override;
    void start() override;
    void pause() override { m_running = false; }
    void close() noexcept override;
    bool isOpen() const override { return m_source != nullptr; }
    bool isRunning() const override { return m_running; }
    AudioStreamFormat format() const override { return m_format; }
    std::int64_t latencyFrames() const noexcept override { return 0; }

    // Renders `frameCount` interleaved frames in blocks of `blockFrames`, waiting for the source to have
    // each block decoded. Nothing is rendered (an empty result) while the output is not running.
    std::vector<float> render(std::size_t frameCount, std::size_t blockFrames = 1024);
    // Frames rendered since the output was created.
    std::int64_t framesRendered() const { return m_framesRendered.load(); }

    // Lets a test see output events without a sound server.
    void simulateConfigurationChange() const { notifyConfigurationChanged(); }

private:
    AudioStreamFormat m_format;
    AudioRenderSource* m_source = nullptr;
    bool m_running = false;
    std::atomic<std::int64_t> m_framesRendered {0};
};
