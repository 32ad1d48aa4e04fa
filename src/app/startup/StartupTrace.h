#pragma once

class MusicStudioViewModel;
class QQuickWindow;

// For the start-up benchmark: when ZORVMUSIC_TRACE_STARTUP is set, prints on stderr the wall-clock time
// (nanoseconds since the epoch) at which the studio window drew its first frame and at which the
// library arrived, as "zorvmusic-trace first-frame <ns>" and "zorvmusic-trace library-loaded <ns>".
class StartupTrace {
public:
    static bool isEnabled();
    static void watch(QQuickWindow& studioWindow, MusicStudioViewModel& viewModel);
};
