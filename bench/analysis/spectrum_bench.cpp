#include "core/analysis/FFTSpectrumAnalyzer.h"
#include "core/audio/graph/AudioEqualizerUnit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

std::vector<float> noise(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-0.5f, 0.5f);
    std::vector<float> samples(count);
    for (float& sample : samples)
        sample = distribution(generator);
    return samples;
}

// What the tap thread does up to 24 times a second: one smoothed analysis of a 2048-frame stereo buffer.
void analyzeStereoTapBuffer(benchmark::State& state)
{
    constexpr std::size_t frames = FFTSpectrumAnalyzer::defaultFFTSize;
    const std::vector<float> left = noise(frames, 1);
    const std::vector<float> right = noise(frames, 2);
    const float* channels[] = {left.data(), right.data()};
    FFTSpectrumAnalyzer analyzer;
    for (auto _ : state)
        benchmark::DoNotOptimize(analyzer.analyze(channels, 2, frames, 48000, true));
}
BENCHMARK(analyzeStereoTapBuffer);

// The real-time thread's equaliser work for one second of 96 kHz stereo with all ten bands and the global
// gain active, in 512-frame callbacks.
void equalizeOneSecondAt96kHz(benchmark::State& state)
{
    constexpr double sampleRate = 96000;
    constexpr std::size_t callbackFrames = 512;
    const std::vector<float> input = noise(static_cast<std::size_t>(sampleRate) * 2, 3);
    std::vector<float> buffer = input;

    AudioEqualizerUnit unit;
    unit.prepare(sampleRate, 2);
    const float gains[] = {6, 4, -3, 2, -5, 3, 1, -2, 5, -4};
    for (int band = 0; band < AudioEqualizerUnit::bandCount; ++band) {
        unit.setBandGain(band, gains[band]);
        unit.setBandBypass(band, false);
    }
    unit.setGlobalGain(-3);
    unit.setBypass(false);
    unit.process(buffer.data(), buffer.size() / 2); // let the glides settle

    for (auto _ : state) {
        state.PauseTiming();
        buffer = input;
        state.ResumeTiming();
        for (std::size_t done = 0; done < buffer.size() / 2; done += callbackFrames)
            unit.process(buffer.data() + done * 2, std::min(callbackFrames, buffer.size() / 2 - done));
        benchmark::DoNotOptimize(buffer.data());
    }
    // Seconds of audio per second of work.
    state.counters["xRealTime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(equalizeOneSecondAt96kHz)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
