// What the album grid, the album page and the artists workspace cost on a 100,000-track library: cover
// tiles from the artwork provider (from memory and decoded from disk), the album list model as the grid
// reads it, opening an album and choosing an artist.
#include "SyntheticLibrary.h"
#include "studio/LoadedStudio.h"

#include "app/components/ArtworkImageProvider.h"
#include "app/components/ArtworkImageResponse.h"
#include "app/controller/LibraryIndex.h"
#include "app/controller/MusicStudioViewModel.h"
#include "app/models/AlbumDetailPage.h"
#include "app/models/AlbumListModel.h"
#include "app/models/ArtistsUIState.h"
#include "core/artwork/ArtworkDiskCache.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickTextureFactory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int libraryTracks = 100'000;
constexpr int coverCount = 64;

const MusicLibrarySnapshot& library()
{
    static const MusicLibrarySnapshot snapshot = syntheticLibrary(libraryTracks);
    return snapshot;
}

// A 1000 × 1000 JPEG cover, as embedded covers usually are, different for every seed.
QByteArray cover(int seed)
{
    QImage image(1000, 1000, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 160, 200));
    QPainter painter(&image);
    for (int ring = 0; ring < 20; ++ring)
        painter.fillRect(ring * 25, ring * 25, 1000 - ring * 50, 8, QColor::fromHsv((seed + ring) * 53 % 360, 200, 120));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// One tile as the engine asks for it, waited for on this thread.
void tile(ArtworkImageProvider& provider, const QString& id, int side)
{
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, QSize(side, side)));
    const auto& artwork = static_cast<const ArtworkImageResponse&>(*response);
    while (!artwork.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    if (!factory)
        throw std::runtime_error("no tile");
    benchmark::DoNotOptimize(factory->image().constBits());
}

// Album-card tiles (158 points) for covers whose thumbnail is in memory, as when the grid scrolls back.
void coverTileFromMemory(benchmark::State& state)
{
    QTemporaryDir directory;
    ArtworkDiskCache cache(directory.path());
    ArtworkImageProvider provider(cache);
    QStringList keys;
    for (int seed = 0; seed < coverCount; ++seed)
        keys.append(*cache.store(cover(seed)));
    for (const QString& key : keys)
        tile(provider, key + QStringLiteral("/158/12"), 158);
    qsizetype next = 0;
    for (auto _ : state)
        tile(provider, keys[next++ % keys.size()] + QStringLiteral("/158/12"), 158);
    state.SetItemsProcessed(state.iterations());
}

// Tiles of `points` for covers never decoded: read from disk, down-sampled to the bucket, scaled and rounded.
void coverTileDecoded(benchmark::State& state, int points)
{
    QTemporaryDir directory;
    QStringList keys;
    {
        ArtworkDiskCache writer(directory.path());
        for (int seed = 0; seed < coverCount; ++seed)
            keys.append(*writer.store(cover(seed)));
    }
    std::unique_ptr<ArtworkDiskCache> cache;
    std::unique_ptr<ArtworkImageProvider> provider;
    qsizetype next = 0;
    for (auto _ : state) {
        if (next % keys.size() == 0) { // a fresh memory cache once every cover has been decoded
            state.PauseTiming();
            provider.reset();
            cache = std::make_unique<ArtworkDiskCache>(directory.path());
            provider = std::make_unique<ArtworkImageProvider>(*cache);
            state.ResumeTiming();
        }
        tile(*provider, QStringLiteral("%1/%2/12").arg(keys[next++ % keys.size()]).arg(points), points);
    }
    state.SetItemsProcessed(state.iterations());
}

// The album list model filled from the index and every role of every album read once, as a grid that
// scrolls from top to bottom reads them.
void albumGridModel(benchmark::State& state)
{
    const LibraryIndex index = LibraryIndex::build(library().tracks);
    AlbumListModel model;
    const QList<int> roles = model.roleNames().keys();
    for (auto _ : state) {
        model.setAlbums(index.albums());
        for (int row = 0; row < model.rowCount(); ++row)
            for (int role : roles)
                benchmark::DoNotOptimize(model.data(model.index(row), role));
    }
    state.counters["albums"] = static_cast<double>(model.rowCount());
}

// A click on an album card: the studio opens the album (and shows its tracks), the page fills its list.
void openAlbum(benchmark::State& state)
{
    LoadedStudio loaded(library());
    MusicStudioViewModel& studio = loaded.studio();
    AlbumDetailPage page;
    page.setStudio(&studio);
    const std::vector<LibraryIndex::Album>& albums = studio.library().index().albums();
    qsizetype next = 0;
    for (auto _ : state) {
        studio.browser().setSelectedAlbumID(albums[static_cast<std::size_t>(next)].id);
        next = (next + 997) % static_cast<qsizetype>(albums.size());
    }
    state.counters["albums"] = static_cast<double>(albums.size());
    if (!page.isOpen())
        state.SkipWithError("the page did not open");
}

// A click on an artist row: the workspace makes that artist's track list.
void chooseArtist(benchmark::State& state)
{
    LoadedStudio loaded(library());
    ArtistsUIState artists;
    artists.setStudio(&loaded.studio());
    const int count = loaded.studio().library().artistsModel()->count();
    int next = 0;
    for (auto _ : state) {
        artists.selectRow(next);
        next = (next + 97) % count;
    }
    state.counters["artists"] = count;
}

} // namespace

// A tile is waited for on other threads: what a view waits is the real time.
BENCHMARK(coverTileFromMemory)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(coverTileDecoded, trackRow36, 36)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(coverTileDecoded, albumCard158, 158)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(albumGridModel)->Unit(benchmark::kMillisecond);
BENCHMARK(openAlbum)->Unit(benchmark::kMicrosecond);
BENCHMARK(chooseArtist)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // No sound server and no display: the controller lists no devices, images are drawn in memory.
    qputenv("PULSE_SERVER", "unix:/nonexistent/zorvmusic-bench/native");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
