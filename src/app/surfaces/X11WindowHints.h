#pragma once

class QWindow;
struct xcb_connection_t;

// The window manager hints Qt has no call for: leaving the taskbar and showing on every virtual desktop
// (freedesktop window manager hints on X11). Elsewhere, and without a window manager that reads them,
// they do nothing.
//
// Main thread only; the window's native window is created when needed.
class X11WindowHints {
public:
    static void setSkipTaskbar(QWindow& window, bool skip);
    static void showOnAllDesktops(QWindow& window);
    // The application's connection to the X server; null outside X11.
    static xcb_connection_t* connection();
};
