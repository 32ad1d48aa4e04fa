// The studio controller on a 100,000-track library: the index, the displayed list, the search, the time
// from constructing the controller to having the stored library indexed, the duplicate scan and a
// favourite toggle.
#include "SyntheticLibrary.h"
#include "studio/LoadedStudio.h"

#include "app/controller/DisplayedTrackList.h"
#include "app/controller/LibraryIndex.h"
#include "app/controller/MusicStudioViewModel.h"
#include "core/artwork/ArtworkDiskCache.h"
#include "core/audio/output/AudioOutputFactory.h"
#include "core/devices/AudioDACInspectorService.h"
#include "core/duplicates/DuplicateTrackGroup.h"
#include "core/duplicates/MusicDuplicateFinder.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/library/MusicLibraryStore.h"
#include "kit/suite/ZorvSuiteTelemetryBus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int libraryTracks = 100'000;

const MusicLibrarySnapshot& library()
{
    static const MusicLibrarySnapshot snapshot = syntheticLibrary(libraryTracks);
    return snapshot;
}

void rebuildLibraryIndex(benchmark::State& state)
{
    const QList<AudioTrack>& tracks = library().tracks; // made before the clock runs
    for (auto _ : state)
        benchmark::DoNotOptimize(LibraryIndex::build(tracks));
    state.SetLabel("100,000 tracks");
}

void displayedList(benchmark::State& state, const char* query)
{
    const LibraryIndex index = LibraryIndex::build(library().tracks);
    const QList<AudioTrack> queue;
    const std::optional<AlbumGroup> album;
    const DisplayedTrackList::Sources sources {library().tracks, index, library().playlists, queue, album,
                                               QDateTime::currentDateTimeUtc()};
    const MusicSidebarDestination all = MusicSidebarDestination::of(MusicSidebarDestination::Kind::allTracks);
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<AudioTrack> shown = DisplayedTrackList::build(all, QString::fromUtf8(query), sources);
        found = shown.size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["found"] = static_cast<double>(found);
}

// Construction, reading the stored library on the worker, and indexing it: what a user waits for
// between starting the application and seeing the library.
void constructedToIndexed(benchmark::State& state)
{
    QTemporaryDir home;
    MusicLibraryStore(home.path()).saveLibrary(library());
    for (auto _ : state) {
        MusicLibraryStore store(home.path());
        ArtworkDiskCache artwork(home.filePath(QStringLiteral("artwork")));
        MusicLibraryScanner scanner(artwork);
        AudioDACInspectorService inspector;
        ZorvSuiteTelemetryBus bus(home.filePath(QStringLiteral("suite")), ZorvSuiteNotificationCenter());
        QElapsedTimer timer;
        timer.start();
        MusicStudioViewModel::Environment environment;
        environment.output = createAudioOutput(QStringLiteral("null"));
        environment.telemetry = &bus;
        MusicStudioViewModel studio(store, scanner, inspector, std::move(environment));
        // Waits in the event loop as the program does, leaving both cores to the read.
        QEventLoop loaded;
        QObject::connect(&studio.library(), &StudioLibrary::isLoadedChanged, &loaded, &QEventLoop::quit);
        if (!studio.library().isLoaded())
            loaded.exec();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(studio.library().albumsModel()->count());
    }
}

// The finder's fuzzy pass alone (same artist and title within 3 s) over the library's records.
void duplicateFuzzyPass(benchmark::State& state)
{
    const QList<AudioTrack>& tracks = library().tracks;
    qsizetype groups = 0;
    for (auto _ : state) {
        const QList<DuplicateTrackGroup> found = MusicDuplicateFinder::scan(tracks, 3, false);
        groups = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["groups"] = static_cast<double>(groups);
}

// The studio's scanForDuplicates from the call to the summary on the main thread. The synthetic files do
// not exist, so the exact pass finds nothing to read and the time is the fuzzy pass, the copy of the
// library it works on and the hand-over.
void studioScanForDuplicates(benchmark::State& state)
{
    LoadedStudio loaded(library());
    MusicStudioViewModel& studio = loaded.studio();
    for (auto _ : state) {
        studio.duplicates().scan();
        while (studio.duplicates().isScanning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    state.counters["groups"] = static_cast<double>(studio.duplicates().summary()->groups.size());
}

// One favourite toggle, with the library shown: it changes one row and must not regroup albums or artists.
// With `afterViewChange`, the displayed list is rebuilt (untimed) before each toggle, as when the user
// has just come back to All Tracks: the shown list then shares its rows with the library's.
void toggleFavorite(benchmark::State& state, bool afterViewChange)
{
    LoadedStudio loaded(library());
    MusicStudioViewModel& studio = loaded.studio();
    int groupRebuilds = 0;
    const auto countRebuilds = [&groupRebuilds] { ++groupRebuilds; };
    QObject::connect(studio.library().albumsModel(), &QAbstractItemModel::modelReset, countRebuilds);
    QObject::connect(studio.library().artistsModel(), &QAbstractItemModel::modelReset, countRebuilds);
    int displayedResets = 0;
    QObject::connect(studio.browser().displayedTracksModel(), &QAbstractItemModel::modelReset, [&displayedResets] { ++displayedResets; });
    const QList<AudioTrack> tracks = studio.library().tracks();
    qsizetype next = 0;
    for (auto _ : state) {
        if (afterViewChange) {
            state.PauseTiming();
            studio.browser().rebuildDisplayedTracks();
            state.ResumeTiming();
        }
        studio.browser().toggleFavorite(tracks[next].id);
        next = (next + 7919) % tracks.size(); // spread over the library
    }
    state.counters["groupRebuilds"] = groupRebuilds;
    state.counters["displayedResets"] = displayedResets - (afterViewChange ? static_cast<int>(state.iterations()) : 0);
    if (groupRebuilds > 0 || state.counters["displayedResets"] > 0)
        state.SkipWithError("a favourite toggle rebuilt the groups or the displayed list");
}

} // namespace

BENCHMARK(rebuildLibraryIndex)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(displayedList, allTracks, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(displayedList, searchOneLetter, "a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(displayedList, searchFiveLetters, "night")->Unit(benchmark::kMillisecond);
BENCHMARK(constructedToIndexed)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(duplicateFuzzyPass)->Unit(benchmark::kMillisecond);
BENCHMARK(studioScanForDuplicates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(toggleFavorite, listUnchanged, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(toggleFavorite, afterViewChange, true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // No sound server: the controller lists no devices, whatever the machine runs.
    qputenv("PULSE_SERVER", "unix:/nonexistent/zorvmusic-bench/native");
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
