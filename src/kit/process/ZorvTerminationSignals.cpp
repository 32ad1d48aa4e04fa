/*
 * Opens one process-wide pipe, points the signals at a handler that writes to it and watches its
 * read end. The descriptors live at file level because a signal handler gets no object pointer.
 */
#include "kit/process/ZorvTerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void forwardSignal(int)
{
    const char byte = 1;
    // write may be called in a signal handler; when the non-blocking pipe is full the byte is
    // dropped, but the read end is readable already.
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

} // namespace

ZorvTerminationSignals::ZorvTerminationSignals(std::initializer_list<int> signals)
{
    // On failure no handler is installed and the notifier stays null.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : signals) {
        struct sigaction previous {};
        sigaction(signal, &action, &previous);
        m_previous.emplace_back(signal, previous);
    }
    m_notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
}

ZorvTerminationSignals::~ZorvTerminationSignals()
{
    // Handlers go back before the pipe closes, so a later signal no longer writes to its
    // descriptors.
    m_notifier.reset();
    for (const auto& [signal, previous] : m_previous)
        sigaction(signal, &previous, nullptr);
    if (signalPipe[0] >= 0) {
        close(signalPipe[0]);
        close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}
