// The studio window on the synthetic 100,000-track library, in the X server it is started in
// (measure-studio-window.sh runs it under Xvfb):
//  - time from the process start to the first frame showing the filled track table;
//  - frame times while the track table scrolls from top to bottom a page at a time, and while a grid
//    (the album grid) scrolls the same way: p50, p95, max; and of each frame, the part spent moving the
//    view and filling its rows on the GUI thread, before anything is drawn;
//  - resident memory with the window up.
// One line per figure, "name value unit".

#include "app/ZorvMusicApplication.h"
#include "app/startup/ZorvMusicLauncher.h"
#include "app/controller/MusicStudioViewModel.h"
#include "studio/WindowFrames.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Milliseconds since this process started, from the kernel's record of its start.
double millisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray statLine = stat.readAll();
    const QList<QByteArray> fields = statLine.mid(statLine.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    const double now = uptime.readAll().split(' ').value(0).toDouble();
    return (now - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

QQuickItem* findItem(QQuickItem* root, const QString& objectName)
{
    if (root->objectName() == objectName && root->isVisible())
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    return nullptr;
}

// Scrolls the flickable named `objectName` a page at a time (at most `pages`) and reports its frames.
void scrollAndReport(QQuickWindow& window, const QString& objectName, const char* label, int pages)
{
    QQuickItem* view = findItem(window.contentItem(), objectName);
    if (!view) {
        std::printf("%s missing\n", label);
        return;
    }
    std::vector<double> frames;
    std::vector<double> viewWork; // the part of each frame spent moving the view and filling its rows
    int shown = 0; // every frame, a page's and any other (a late cover, a hover look), one per page at best
    const auto counting = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&shown] { ++shown; });
    const double page = view->height();
    const double end = view->property("contentHeight").toDouble() - page;
    for (int step = 0; step < pages && view->property("contentY").toDouble() < end; ++step)
        frames.push_back(nextFrame(window, [&] {
            QElapsedTimer timer;
            timer.start();
            view->setProperty("contentY", std::min(end, view->property("contentY").toDouble() + page));
            viewWork.push_back(timer.nsecsElapsed() / 1e6);
        }));
    QObject::disconnect(counting);
    if (!frames.empty()) {
        report((std::string(label) + "-frames-shown").c_str(), shown, "");
        reportFrameTimes(label, "pages", std::move(frames));
        reportFrameTimes((std::string(label) + "-rows").c_str(), "pages", std::move(viewWork));
    }
}

} // namespace

// Usage: studio_window_bench TRACKS [PAGES], with the library of TRACKS tracks already in the user's data
// folder (measure-studio-window.sh writes it there).
int main(int argc, char** argv)
{
    const int trackCount = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int pages = argc > 2 ? std::atoi(argv[2]) : 1000000;
    ZorvMusicLauncher::prepareEnvironment(); // as the program does before Qt starts
    QApplication application(argc, argv);

    const double beforeStart = millisecondsSinceProcessStart();
    QElapsedTimer sinceConstruction;
    sinceConstruction.start();
    ZorvMusicApplication::Options options;
    options.audioOutput = QStringLiteral("null");
    options.joinSessionBus = false;
    ZorvMusicApplication studio(options);
    QString failure;
    if (!studio.load(&failure)) {
        std::fprintf(stderr, "the studio window did not load: %s\n", qPrintable(failure));
        return 1;
    }
    QQuickWindow& window = *studio.window();
    waitFor([&] { return studio.studio().browser().displayedTracksModel()->count() == trackCount; });
    nextFrame(window, [] {});
    report("filled-table-after-start", beforeStart + sinceConstruction.nsecsElapsed() / 1e6, "ms");
    report("filled-table-after-construction", sinceConstruction.nsecsElapsed() / 1e6, "ms");
    report("resident-memory", residentMegabytes(), "MB");
    std::vector<double> idle;
    for (int frame = 0; frame < 30; ++frame)
        idle.push_back(nextFrame(window, [] {}));
    std::sort(idle.begin(), idle.end());
    report("unchanged-frame-p50", idle[idle.size() / 2], "ms");

    scrollAndReport(window, QStringLiteral("trackTable"), "track-table-scroll", pages);
    studio.studio().browser().selectSidebarDestination(QStringLiteral("albums"));
    waitFor([&] { return findItem(window.contentItem(), QStringLiteral("albumsGrid")) != nullptr; }, 5000);
    nextFrame(window, [] {});
    scrollAndReport(window, QStringLiteral("albumsGrid"), "album-grid-scroll", pages);
    report("resident-memory-after-scrolling", residentMegabytes(), "MB");
    return 0;
}
