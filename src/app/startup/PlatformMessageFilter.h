#pragma once

#include <QtGlobal>

// Guards the construction of QGuiApplication. When the display cannot be reached, Qt prints a stack of
// qt.qpa warnings and then aborts through a fatal "no Qt platform plugin could be initialized" message.
// While a filter exists, qt.qpa warnings are held back, and that fatal message becomes one sentence on
// stderr and exit code 1. When construction succeeds, the held-back warnings are passed on as usual when
// the filter goes away. Every other message goes straight to the handler installed before.
//
// Main thread, start-up only; one filter at a time.
class PlatformMessageFilter {
public:
    PlatformMessageFilter();
    ~PlatformMessageFilter();
    PlatformMessageFilter(const PlatformMessageFilter&) = delete;
    PlatformMessageFilter& operator=(const PlatformMessageFilter&) = delete;

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
};
