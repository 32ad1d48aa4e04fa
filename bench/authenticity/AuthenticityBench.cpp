#include "core/analysis/AudioAuthenticityAnalyzer.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A 96 kHz/24-bit stereo FLAC of pink noise made by sox, the length given in seconds.
QString hiResNoise(const QTemporaryDir& directory, int seconds)
{
    const QString path = directory.filePath(QStringLiteral("noise-%1.flac").arg(seconds));
    if (QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("96000"), QStringLiteral("-b"),
                                                  QStringLiteral("24"), QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"),
                                                  QString::number(seconds), QStringLiteral("pinknoise"), QStringLiteral("pinknoise"),
                                                  QStringLiteral("vol"), QStringLiteral("0.5")})
        != 0)
        return {};
    return path;
}

// Analysis of one track as the library pass does it: the counter is seconds of track per second of one
// core's work. arg 0: track length in seconds; arg 1: 1 to decode the whole track instead of windows.
void analyzeHiResTrack(benchmark::State& state)
{
    const QTemporaryDir directory;
    const auto seconds = static_cast<int>(state.range(0));
    const QString path = hiResNoise(directory, seconds);
    if (path.isEmpty()) {
        state.SkipWithError("sox could not make the track");
        return;
    }
    const AudioAuthenticityAnalyzer analyzer = state.range(1) ? AudioAuthenticityAnalyzer({1, seconds * 2.0}) : AudioAuthenticityAnalyzer();
    for (auto _ : state)
        benchmark::DoNotOptimize(analyzer.analyze(path));
    state.counters["xRealTime"] = benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(analyzeHiResTrack)->Args({240, 0})->Args({30, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
