// The real-time render must never allocate: this program replaces the global allocation functions and
// counts the calls made from a thread while it is inside AudioGraph::render.
#include "PlaybackFixtures.h"

#include "core/audio/graph/AudioGraph.h"
#include "core/audio/output/OfflineAudioOutput.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

thread_local bool insideRender = false;
std::atomic<int> allocationsInsideRender {0};

void* allocate(std::size_t size)
{
    if (insideRender)
        ++allocationsInsideRender;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// Renders like an output's real-time thread: waiting for decoded audio happens outside the counted
// region, as an offline output does before each block.
class CountingSource final : public AudioRenderSource {
public:
    explicit CountingSource(AudioGraph& graph) : m_graph(graph) {}
    void render(float* interleaved, std::size_t frameCount) noexcept override
    {
        insideRender = true;
        m_graph.render(interleaved, frameCount);
        insideRender = false;
    }
    void waitForAudio(std::size_t frameCount) override { m_graph.waitForAudio(frameCount); }

private:
    AudioGraph& m_graph;
};

TEST(RenderThreadAllocationTest, renderingAllocatesNothingWhateverTheGraphDoes)
{
    ensureCoreApplication();
    QTemporaryDir folder;
    const ToneFile first = writeToneFile(folder.path(), QStringLiteral("a"), 48000, 16, 0, 30'011, QStringLiteral("flac"));
    const ToneFile second = writeToneFile(folder.path(), QStringLiteral("b"), 48000, 16, 30'011, 20'000, QStringLiteral("flac"));

    auto ownedOutput = std::make_unique<OfflineAudioOutput>();
    OfflineAudioOutput& output = *ownedOutput;
    AudioGraph graph(std::move(ownedOutput));
    const AudioStreamFormat format {48000, 2, AudioSampleFormat::signed16};
    graph.connect(format);
    CountingSource source(graph);
    output.open(format, source);
    output.start();

    std::atomic<int> tapBlocks = 0;
    graph.tap().install(2048, [&](const float* const*, int, std::size_t, double) { ++tapBlocks; });
    graph.player().scheduleFile(first.path, {});
    graph.player().scheduleFile(second.path, {});
    graph.player().play();

    // Everything the control thread may change while the render runs: volume glides, equaliser
    // ramps, a segment boundary, pausing and resuming the player.
    std::thread renderThread([&] {
        for (int block = 0; block < 60; ++block)
            output.render(1024, 256);
    });
    for (int step = 0; step < 10; ++step) {
        graph.setVolume(step % 2 ? 0.5f : 1.0f);
        graph.equalizer().setBypass(step % 3 == 0);
        graph.equalizer().setBandGain(step % 10, 6.0f);
        graph.equalizer().setBandBypass(step % 10, false);
        graph.equalizer().setGlobalGain(-3.0f);
        if (step == 5)
            graph.player().pause();
        if (step == 6)
            graph.player().play();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    renderThread.join();
    graph.player().stop();
    graph.tap().remove();

    EXPECT_GT(output.framesRendered(), 50'000);
    EXPECT_GT(tapBlocks.load(), 0);
    EXPECT_EQ(allocationsInsideRender.load(), 0);
}

} // namespace
