#pragma once

#include <QString>

// What the environment says about the display before Qt is started, and the sentences that tell the
// user the program cannot open its window.
class DisplayEnvironment {
public:
    // True when DISPLAY or WAYLAND_DISPLAY names a display server, or QT_QPA_PLATFORM picks a platform.
    static bool isDisplayConfigured();
    static QString noDisplaySentence();
    // The sentence for Qt failing to start its display platform; `connectionFailed` when Qt reported
    // that the display server could not be reached.
    static QString platformFailureSentence(bool connectionFailed);
};
