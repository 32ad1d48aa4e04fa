/*
 * Times saving and loading a generated library through a store in a temporary folder, at 1,000 and
 * 100,000 tracks. Saving builds its snapshot before the timed loop; loading first writes the file,
 * measures memory on one untimed load, then times repeated loads. Both report the file size and a
 * track rate.
 */
#include "SyntheticLibrary.h"

#include "core/library/MusicLibraryStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>

namespace {

// Bytes the allocator has handed out and not taken back.
double heapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // Blocks obtained by mmap are counted in hblkhd and not in uordblks, so both are added.
    return static_cast<double>(info.uordblks + info.hblkhd);
}

double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // statm counts in pages: 500 resident pages of 4096 bytes come to 2,048,000 bytes.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void saveLibrary(benchmark::State& state)
{
    QTemporaryDir directory;
    MusicLibraryStore store(directory.path());
    const MusicLibrarySnapshot library = syntheticLibrary(static_cast<int>(state.range(0)));
    for (auto _ : state)
        store.saveLibrary(library);
    state.counters["fileBytes"] = static_cast<double>(QFileInfo(store.libraryFilePath()).size());
    // kIsRate divides by elapsed time: 10 iterations of 1,000 tracks in 2 s give 5,000 tracks/s.
    state.counters["tracks/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}

void loadLibrary(benchmark::State& state)
{
    QTemporaryDir directory;
    MusicLibraryStore store(directory.path());
    store.saveLibrary(syntheticLibrary(static_cast<int>(state.range(0))));

    // What the loaded library costs in memory, measured on one load kept alive.
    malloc_trim(0);
    // Read after the trim, since free pages still resident could be reused by the load and hide
    // its growth.
    const double heapBefore = heapBytesInUse(), residentBefore = residentBytes();
    {
        const MusicLibrarySnapshot kept = store.loadLibrary();
        state.counters["libraryHeapBytes"] = heapBytesInUse() - heapBefore;
        state.counters["libraryResidentBytes"] = residentBytes() - residentBefore;
        if (kept.tracks.size() != state.range(0))
            state.SkipWithError("the library did not load");
    }

    for (auto _ : state) {
        MusicLibrarySnapshot library = store.loadLibrary();
        benchmark::DoNotOptimize(library);
        state.PauseTiming(); // freeing the records is not part of loading
        // Emptied while the timer is paused; left to the end of the body, the destruction would be
        // timed.
        library = {};
        state.ResumeTiming();
    }
    state.counters["fileBytes"] = static_cast<double>(QFileInfo(store.libraryFilePath()).size());
    state.counters["tracks/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(saveLibrary)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loadLibrary)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
