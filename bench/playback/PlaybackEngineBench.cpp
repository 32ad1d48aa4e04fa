// CPU time the playback engine spends per second of 96 kHz/24-bit stereo audio with the equaliser and
// the spectrum on, rendered offline (as fast as it goes). Counts every thread of the process: decoding,
// rendering, the tap and the analysis.
#include "core/audio/output/OfflineAudioOutput.h"
#include "core/playback/MusicPlaybackEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int sampleRate = 96000;
constexpr int trackSeconds = 30;

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

QString makeTrack(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("hires.flac"));
    const int status = QProcess::execute(QStringLiteral("sox"),
        {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(sampleRate), QStringLiteral("-b"), QStringLiteral("24"),
            QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"), QString::number(trackSeconds),
            QStringLiteral("pinknoise"), QStringLiteral("gain"), QStringLiteral("-12")});
    return status == 0 ? path : QString();
}

void engineRender(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = makeTrack(folder);
    if (path.isEmpty()) {
        state.SkipWithError("sox could not make the track");
        return;
    }
    const bool effects = state.range(0) != 0;
    auto ownedOutput = std::make_unique<OfflineAudioOutput>();
    OfflineAudioOutput& output = *ownedOutput;
    MusicPlaybackEngine engine(std::move(ownedOutput));
    int spectrumFrames = 0;
    engine.onSpectrumUpdated = [&](const SpectrumFrame&) { ++spectrumFrames; };
    engine.setSpectrumEnabled(effects);
    engine.setVolume(effects ? 0.8f : 1.0f);
    if (effects) {
        EQConfiguration equaliser;
        equaliser.apply(EQPreset::fromRawValue(QStringLiteral("rock")).value_or(EQPreset::flat));
        engine.setEQConfiguration(EQConfiguration(true, equaliser.preset, equaliser.bandsDB, -3));
    }
    AudioTrack track;
    track.id = QUuid::createUuid();
    track.url = QUrl::fromLocalFile(path);

    double audioSeconds = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.play(track, 0);
        QDeadlineTimer deadline(10'000);
        while (engine.state() != PlaybackState::playing && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
        const double cpuBefore = processCpuSeconds();
        // The spectrum runs at its real pace of 24 frames a second of wall time; rendering faster than
        // real time shows its cost per analysis, not per second of audio, so both are reported.
        for (int second = 0; second < trackSeconds - 1; ++second) {
            benchmark::DoNotOptimize(output.render(sampleRate, 1024));
            QCoreApplication::processEvents();
        }
        cpuSeconds += processCpuSeconds() - cpuBefore;
        audioSeconds += trackSeconds - 1;
    }
    engine.shutdown();
    state.counters["cpu_ms_per_audio_second"] = 1000 * cpuSeconds / audioSeconds;
    state.counters["realtime_factor"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.counters["spectrum_frames"] = spectrumFrames;
}
BENCHMARK(engineRender)->Arg(0)->Arg(1)->ArgName("eq_spectrum_volume")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
