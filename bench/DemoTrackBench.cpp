#include "core/demo/DemoTrackSynthesizer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double trackSeconds = static_cast<double>(DemoTrackSynthesizer::frameCount) / DemoTrackSynthesizer::sampleRate;

void reportRealTimeMultiple(benchmark::State& state)
{
    // Seconds of audio per second of work: 50 means the 14-second track takes 0.28 s.
    state.counters["xRealTime"] =
        benchmark::Counter(trackSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The synthesis alone: the hot loop.
void renderDemoTrack(benchmark::State& state)
{
    std::vector<float> left(DemoTrackSynthesizer::blockFrames), right(DemoTrackSynthesizer::blockFrames);
    for (auto _ : state) {
        for (std::int64_t frame = 0; frame < DemoTrackSynthesizer::frameCount; frame += DemoTrackSynthesizer::blockFrames) {
            const qsizetype count = std::min<qsizetype>(DemoTrackSynthesizer::blockFrames, DemoTrackSynthesizer::frameCount - frame);
            DemoTrackSynthesizer::render(frame, count, left.data(), right.data());
            benchmark::DoNotOptimize(left.data());
        }
    }
    reportRealTimeMultiple(state);
}

// What the user waits for: synthesis, 24-bit conversion and the file written.
void generateDemoTrackFile(benchmark::State& state)
{
    QTemporaryDir directory;
    for (auto _ : state)
        benchmark::DoNotOptimize(DemoTrackSynthesizer::generateSampleHiResWAV(directory.path()));
    reportRealTimeMultiple(state);
}

} // namespace

BENCHMARK(renderDemoTrack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(generateDemoTrackFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
