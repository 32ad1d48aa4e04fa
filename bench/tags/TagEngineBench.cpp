#include "TagBenchCorpus.h"
#include "ZorvTagWork.h"

#include <benchmark/benchmark.h>

// The tag engine alone: reading the tags of 2,000 MP3 and FLAC files and rewriting 200 of them. The
// files_per_second counter is the figure to watch; tags_vs_taglib_bench does the same work with TagLib.

void readTagsOf2000Files(benchmark::State& state)
{
    const QStringList& files = TagBenchCorpus::shared().allFiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZorvTagWork::readAll(files));
    state.counters["files_per_second"] = benchmark::Counter(double(files.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(readTagsOf2000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

void rewriteTagsOf200Files(benchmark::State& state)
{
    const QStringList& files = TagBenchCorpus::shared().filesToRewrite();
    int round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ZorvTagWork::rewriteAll(files, round++));
    state.counters["files_per_second"] = benchmark::Counter(double(files.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(rewriteTagsOf200Files)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
