#include "TagBenchCorpus.h"
#include "TagLibTagWork.h"
#include "ZorvTagWork.h"

#include <benchmark/benchmark.h>

// The same work side by side, on the same files: the engine and TagLib reading the tags of 2,000 MP3
// and FLAC files, and rewriting 200 of them; reading 1,500 Ogg Vorbis, Opus and WavPack files. Compare the files_per_second counters of each pair.

namespace {

template <auto work, auto corpus = &TagBenchCorpus::shared>
void readTags(benchmark::State& state)
{
    const QStringList& files = corpus().allFiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(work(files));
    state.counters["files_per_second"] = benchmark::Counter(double(files.size()), benchmark::Counter::kIsIterationInvariantRate);
}

template <auto work>
void rewriteTags(benchmark::State& state)
{
    const QStringList& files = TagBenchCorpus::shared().filesToRewrite();
    int round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(work(files, round++));
    state.counters["files_per_second"] = benchmark::Counter(double(files.size()), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(readTags<ZorvTagWork::readAll>)->Name("read2000/ZorvMusic")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readTags<TagLibTagWork::readAll>)->Name("read2000/TagLib")->Unit(benchmark::kMillisecond)->UseRealTime();
// The Linux formats: 500 Ogg Vorbis, 500 Opus and 500 WavPack files.
BENCHMARK(readTags<ZorvTagWork::readAll, &TagBenchCorpus::linuxFormats>)->Name("readOggOpusWavPack1500/ZorvMusic")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readTags<TagLibTagWork::readAll, &TagBenchCorpus::linuxFormats>)->Name("readOggOpusWavPack1500/TagLib")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rewriteTags<ZorvTagWork::rewriteAll>)->Name("rewrite200/ZorvMusic")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rewriteTags<TagLibTagWork::rewriteAll>)->Name("rewrite200/TagLib")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
