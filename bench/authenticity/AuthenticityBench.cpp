#include "core/analysis/AudioAuthenticityAnalyzer.h"
#include "core/analysis/TransformGridSearch.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// A stereo FLAC of pink noise made by sox at the given rate and depth, the length given in seconds.
QString noise(const QTemporaryDir& directory, int rate, int bits, int seconds)
{
    const QString path = directory.filePath(QStringLiteral("noise-%1-%2-%3.flac").arg(rate).arg(bits).arg(seconds));
    if (QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-b"),
                                                  QString::number(bits), QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"),
                                                  QString::number(seconds), QStringLiteral("pinknoise"), QStringLiteral("pinknoise"),
                                                  QStringLiteral("vol"), QStringLiteral("0.5")})
        != 0)
        return {};
    return path;
}

// Analysis of one track as the library pass does it: the counter is seconds of track per second of one
// core's work. arg 0: track length in seconds; arg 1: 1 to decode the whole track instead of windows;
// arg 2: the sample rate (96 kHz files are 24-bit, 44.1 and 48 kHz ones 16-bit and searched for a
// transform grid as well).
void analyzeTrack(benchmark::State& state)
{
    const QTemporaryDir directory;
    const auto seconds = static_cast<int>(state.range(0));
    const auto rate = static_cast<int>(state.range(2));
    const QString path = noise(directory, rate, rate > 48000 ? 24 : 16, seconds);
    if (path.isEmpty()) {
        state.SkipWithError("sox could not make the track");
        return;
    }
    const AudioAuthenticityAnalyzer analyzer = state.range(1) ? AudioAuthenticityAnalyzer({1, seconds * 2.0}) : AudioAuthenticityAnalyzer();
    for (auto _ : state)
        benchmark::DoNotOptimize(analyzer.analyze(path));
    state.counters["xRealTime"] = benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(analyzeTrack)
    ->Args({240, 0, 96000})
    ->Args({30, 1, 96000})
    ->Args({240, 0, 44100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The transform grid search alone on one stretch of 16-bit white noise at 44.1 kHz, as it runs for every
// CD-rate file that seems whole.
void searchTransformGrid(benchmark::State& state)
{
    std::mt19937 generator(1);
    std::uniform_int_distribution<int> sample(-8000, 8000);
    std::vector<float> left(TransformGridSearch::stretchLength());
    std::vector<float> right(left.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<float>(sample(generator)) / 32768;
        right[i] = static_cast<float>(sample(generator)) / 32768;
    }
    for (auto _ : state) {
        TransformGridSearch search(44100, 1.0 / 32768);
        benchmark::DoNotOptimize(search.search(left, right));
    }
}
BENCHMARK(searchTransformGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
