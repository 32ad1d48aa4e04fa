// The scanner inside a running process, as the application's rescan runs it: no process start, the
// library already in memory. compare-scan.sh runs it on the tree it generates:
//   library_scan_bench [benchmark flags] FOLDER
#include "FolderBenchmarks.h"

#include "core/artwork/ArtworkDiskCache.h"
#include "core/library/MusicLibraryScanner.h"
#include "core/library/MusicLibraryStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString scannedFolder;

void countFiles(benchmark::State& state, qsizetype files)
{
    state.counters["files"] = static_cast<double>(files);
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(files) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

// Every file inspected: tags, technical properties, no known records.
void coldScan(benchmark::State& state)
{
    QTemporaryDir artwork;
    ArtworkDiskCache cache(artwork.path());
    const MusicLibraryScanner scanner(cache);
    qsizetype files = 0;
    for (auto _ : state)
        files = scanner.scan({scannedFolder}, {}).tracks.size();
    countFiles(state, files);
}

// Nothing changed since the last scan: one attribute read per file, every record reused.
void warmRescan(benchmark::State& state)
{
    QTemporaryDir artwork;
    ArtworkDiskCache cache(artwork.path());
    const MusicLibraryScanner scanner(cache);
    const QHash<QString, AudioTrack> known = MusicLibraryScanner::recordsByPath(scanner.scan({scannedFolder}, {}).tracks);
    qsizetype files = 0;
    for (auto _ : state)
        files = scanner.scan({scannedFolder}, known).tracks.size();
    countFiles(state, files);
}

// The warm rescan followed by storing the library file, as the application does after every rescan.
void warmRescanAndSave(benchmark::State& state)
{
    QTemporaryDir artwork, libraryFolder;
    ArtworkDiskCache cache(artwork.path());
    MusicLibraryStore store(libraryFolder.path());
    const MusicLibraryScanner scanner(cache);
    MusicLibrarySnapshot library;
    library.tracks = scanner.scan({scannedFolder}, {}).tracks;
    const QHash<QString, AudioTrack> known = MusicLibraryScanner::recordsByPath(library.tracks);
    for (auto _ : state) {
        library.tracks = scanner.scan({scannedFolder}, known).tracks;
        store.saveLibrary(library);
    }
    countFiles(state, library.tracks.size());
}

} // namespace

BENCHMARK(coldScan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(warmRescan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(warmRescanAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runBenchmarksOnFolder(argc, argv, scannedFolder);
}
