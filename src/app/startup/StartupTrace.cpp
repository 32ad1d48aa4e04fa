/*
 * Prints a wall-clock line on stderr when the first frame is swapped and when the library is
 * loaded, and hooks nothing unless tracing is on.
 */
#include "app/startup/StartupTrace.h"

#include "app/controller/MusicStudioViewModel.h"

#include <QQuickWindow>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

void printEvent(const char* event)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "zorvmusic-trace %s %lld\n", event,
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stderr);
}

} // namespace

bool StartupTrace::isEnabled()
{
    // Presence alone counts, so an empty value turns tracing on too.
    return qEnvironmentVariableIsSet("ZORVMUSIC_TRACE_STARTUP");
}

void StartupTrace::watch(QQuickWindow& studioWindow, MusicStudioViewModel& viewModel)
{
    if (!isEnabled())
        return;
    // The handler must disconnect itself, but its handle exists only once connect() returns, so
    // both share this holder.
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame = QObject::connect(&studioWindow, &QQuickWindow::frameSwapped, &studioWindow, [firstFrame] {
        QObject::disconnect(*firstFrame);
        printEvent("first-frame");
    }, Qt::DirectConnection);
    // A library loaded before watch() is reported at once, not waited for.
    if (viewModel.library().isLoaded())
        printEvent("library-loaded");
    else
        QObject::connect(&viewModel.library(), &StudioLibrary::isLoadedChanged, &viewModel, [] { printEvent("library-loaded"); });
}
