/*
 * Blocks the caller in local event loops, so that the window can go on rendering while a condition
 * or a frame is awaited, and prints the measured times with percentiles taken from a sorted copy.
 */
#include "studio/WindowFrames.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>

void waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // A condition that already holds returns at once, without running the event loop.
    while (!condition() && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

double nextFrame(QQuickWindow& window, const std::function<void()>& change)
{
    QEventLoop loop;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    // Without a swapped frame the wait ends here, and the result is about 2000 ms.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    change();
    // Requests a frame even when the change altered nothing visible.
    window.update();
    loop.exec();
    QObject::disconnect(connection);
    return timer.nsecsElapsed() / 1e6;
}

void report(const char* name, double value, const char* unit)
{
    std::printf("%s %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

void reportFrameTimes(const char* label, const char* countName, std::vector<double> frames)
{
    std::printf("%s-%s %zu\n", label, countName, frames.size());
    if (frames.empty())
        return;
    std::sort(frames.begin(), frames.end());
    // The index is truncated and capped at the last frame: of 30 frames, 0.5 picks index 15 and
    // 0.95 picks 28.
    const auto at = [&](double fraction) { return frames[std::min(frames.size() - 1, std::size_t(fraction * frames.size()))]; };
    report((std::string(label) + "-frame-p50").c_str(), at(0.5), "ms");
    report((std::string(label) + "-frame-p95").c_str(), at(0.95), "ms");
    report((std::string(label) + "-frame-max").c_str(), frames.back(), "ms");
}
