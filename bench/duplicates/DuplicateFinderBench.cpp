// The duplicate finder on records scanned beforehand, as the application runs it on its library (the
// peers of compare-duplicates.sh read no tags either). compare-duplicates.sh runs it on its tree:
//   duplicate_finder_bench [benchmark flags] FOLDER
#include "FolderBenchmarks.h"

#include "core/artwork/ArtworkDiskCache.h"
#include "core/duplicates/MusicDuplicateFinder.h"
#include "core/library/MusicLibraryScanner.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr double toleranceSeconds = 3;

QString scannedFolder;

QList<AudioTrack> scannedTracks()
{
    QTemporaryDir artwork;
    ArtworkDiskCache cache(artwork.path());
    return MusicLibraryScanner(cache).scan({scannedFolder}, {}).tracks;
}

// state.range(0): 1 with the exact pass (size, fingerprint, SHA-256), 0 with the fuzzy pass alone.
void findDuplicates(benchmark::State& state)
{
    const QList<AudioTrack> tracks = scannedTracks();
    const bool hashFiles = state.range(0) != 0;
    qsizetype exactGroups = 0;
    for (auto _ : state) {
        const QList<DuplicateTrackGroup> groups = MusicDuplicateFinder::scan(tracks, toleranceSeconds, hashFiles);
        exactGroups = std::count_if(groups.cbegin(), groups.cend(), [](const DuplicateTrackGroup& group) {
            return group.kind == DuplicateMatchKind::exactSHA256;
        });
    }
    std::int64_t bytes = 0;
    for (const AudioTrack& track : tracks)
        bytes += track.fileSizeBytes;
    state.counters["files"] = static_cast<double>(tracks.size());
    state.counters["treeBytes"] = static_cast<double>(bytes);
    state.counters["exactGroups"] = static_cast<double>(exactGroups);
}

} // namespace

BENCHMARK(findDuplicates)->ArgName("hash")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runBenchmarksOnFolder(argc, argv, scannedFolder);
}
