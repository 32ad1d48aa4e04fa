// The duplicate finder in the studio window on the synthetic 100,000-track library, in the X server it
// is started in (measure-duplicate-finder-window.sh runs it under Xvfb). Every 25th track is made a
// second copy of the track before it (same artist and title, a second longer), so that a scan
// finds 4,000 fuzzy groups, as a large collection with many double rips would.
//  - the frame that shows the finder after the sidebar switches to it, and frames with nothing changed
//    (what a frame costs here at all);
//  - every frame while a scan runs on the controller's worker (the busy indicator keeps them coming),
//    up to the frame that shows the groups: count, p50, p95 and the longest, and how long the scan took.
// One line per figure, "name value unit".

#include "SyntheticLibrary.h"

#include "app/ZorvMusicApplication.h"
#include "app/startup/ZorvMusicLauncher.h"
#include "app/controller/MusicStudioViewModel.h"
#include "core/library/MusicLibraryStore.h"
#include "studio/WindowFrames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

constexpr int copyEvery = 25;

MusicLibrarySnapshot libraryWithDoubleRips(int trackCount)
{
    MusicLibrarySnapshot library = syntheticLibrary(trackCount);
    for (qsizetype i = 1; i < library.tracks.size(); i += copyEvery) {
        const AudioTrack& original = library.tracks[i - 1];
        AudioTrack& copy = library.tracks[i];
        copy.title = original.title;
        copy.artist = original.artist;
        copy.duration = original.duration + 1;
    }
    return library;
}

} // namespace

// Usage: duplicate_finder_window_bench [TRACKS]. Writes the library into the user's data folder first
// (the script points that at a fresh home).
int main(int argc, char** argv)
{
    const int trackCount = argc > 1 ? std::atoi(argv[1]) : 100000;
    ZorvMusicLauncher::prepareEnvironment(); // as the program does before Qt starts
    QApplication application(argc, argv);
    MusicLibraryStore().saveLibrary(libraryWithDoubleRips(trackCount));

    ZorvMusicApplication::Options options;
    options.audioOutput = QStringLiteral("null");
    options.joinSessionBus = false;
    ZorvMusicApplication program(options);
    QString failure;
    if (!program.load(&failure)) {
        std::fprintf(stderr, "the studio window did not load: %s\n", qPrintable(failure));
        return 1;
    }
    QQuickWindow& window = *program.window();
    MusicStudioViewModel& studio = program.studio();
    waitFor([&] { return studio.library().isLoaded() && studio.library().trackCount() == trackCount && !studio.library().isScanning(); }, 120000);
    nextFrame(window, [] {});

    report("open-finder-frame", nextFrame(window, [&] { studio.browser().selectSidebarDestination(QStringLiteral("duplicateFinder")); }), "ms");
    // What a frame costs here without a scan, for comparison: the window redrawn as it is.
    std::vector<double> idle;
    for (int frame = 0; frame < 60; ++frame)
        idle.push_back(nextFrame(window, [] {}));
    reportFrameTimes("idle", "frames", std::move(idle));

    // Frame times are taken where the frames are finished (the render thread, when there is one).
    std::mutex lock;
    std::vector<double> swaps;
    QElapsedTimer clock;
    clock.start();
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        const std::lock_guard<std::mutex> guard(lock);
        swaps.push_back(clock.nsecsElapsed() / 1e6);
    }, Qt::DirectConnection);
    studio.duplicates().scan();
    waitFor([&] { return !studio.duplicates().isScanning(); }, 120000);
    const double scanned = clock.nsecsElapsed() / 1e6;
    nextFrame(window, [] {}); // the frame that shows the groups
    QObject::disconnect(connection);

    std::vector<double> frames;
    {
        const std::lock_guard<std::mutex> guard(lock);
        double previous = 0;
        for (const double swap : swaps) {
            frames.push_back(swap - previous);
            previous = swap;
        }
    }
    report("scan-time", scanned, "ms");
    report("groups", static_cast<double>(studio.duplicates().groups()->count()), "");
    reportFrameTimes("scan", "frames", std::move(frames));
    return 0;
}
