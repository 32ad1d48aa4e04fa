#include "app/surfaces/X11OcclusionWatcher.h"

#include "app/surfaces/X11WindowHints.h"

#include <QCoreApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

X11OcclusionWatcher::X11OcclusionWatcher(QWindow& window, std::function<void(bool covered)> onChange)
    : m_onChange(std::move(onChange))
{
    xcb_connection_t* connection = X11WindowHints::connection();
    if (!connection)
        return;
    m_windowId = static_cast<std::uint32_t>(window.winId());
    // Add visibility notices to the events Qt already asked for on this window.
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, m_windowId), nullptr), &std::free);
    if (!attributes)
        return;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(connection, m_windowId, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_installed = true;
}

X11OcclusionWatcher::~X11OcclusionWatcher()
{
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11OcclusionWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    bool covered = m_covered;
    switch (event->response_type & ~0x80) {
    case XCB_VISIBILITY_NOTIFY: {
        const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
        if (visibility->window != m_windowId)
            return false;
        if (std::exchange(m_settlingAfterMap, false))
            return false;
        covered = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
        break;
    }
    case XCB_MAP_NOTIFY:
        // Shown again (also after a minimize). The window manager maps its frame around the window in
        // steps, and the first notice that follows describes those steps, not other programs' windows.
        if (static_cast<const xcb_map_notify_event_t*>(message)->window != m_windowId)
            return false;
        m_settlingAfterMap = true;
        covered = false;
        break;
    case XCB_EXPOSE:
        // The server exposes only what can be seen.
        if (static_cast<const xcb_expose_event_t*>(message)->window != m_windowId)
            return false;
        covered = false;
        break;
    default:
        return false;
    }
    if (covered != m_covered) {
        m_covered = covered;
        if (m_onChange)
            m_onChange(covered);
    }
    return false; // Qt may still want it
}
