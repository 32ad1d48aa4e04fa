#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

class QWindow;

// Tells when a window becomes fully covered by other windows, and uncovered again, from the X server's
// visibility notices (Qt does not report them). Under a compositing window manager every window counts
// as uncovered, so the notice never comes and the window is simply treated as visible.
//
// Main thread only; `window` must outlive the watcher. Does nothing outside X11.
class X11OcclusionWatcher final : public QAbstractNativeEventFilter {
public:
    X11OcclusionWatcher(QWindow& window, std::function<void(bool covered)> onChange);
    ~X11OcclusionWatcher() override;
    X11OcclusionWatcher(const X11OcclusionWatcher&) = delete;
    X11OcclusionWatcher& operator=(const X11OcclusionWatcher&) = delete;

    bool isCovered() const { return m_covered; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t m_windowId = 0;
    std::function<void(bool)> m_onChange;
    bool m_covered = false;
    bool m_settlingAfterMap = false;
    bool m_installed = false;
};
