/*
 * Sets two window manager hints over the X connection that Qt already holds. Each call writes the
 * property on the window, which counts when the window is mapped, and for a visible window also
 * sends a message to the root window, since the window manager changes a mapped window only on
 * request. Without an X11 connection both calls return at once.
 */
#include "app/surfaces/X11WindowHints.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
constexpr std::uint32_t removeState = 0, addState = 1;
constexpr std::uint32_t sourceIsApplication = 1;

// Waits for the server's reply, so each call costs a round trip. The 0 lets the server create a
// name it does not know yet; XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// A mapped window asks the window manager; the property alone is read only when a window is mapped.
void sendToWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
                         const std::array<std::uint32_t, 5>& data)
{
    // The event starts zeroed because xcb_send_event copies all 32 bytes of it to the server.
    // Format 32 says that the data are five 32-bit values.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data[i];
    // The window manager listens on the root window with these two masks; without them the message
    // would not reach it.
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

std::vector<xcb_atom_t> atomList(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    // The length is counted in 32-bit units, so at most 64 atoms are read.
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 64);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // A property that was never set has no type and therefore gives an empty list.
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 8 bytes make two atoms.
    return {atoms, atoms + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t)};
}

} // namespace

xcb_connection_t* X11WindowHints::connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void X11WindowHints::setSkipTaskbar(QWindow& window, bool skip)
{
    xcb_connection_t* connection = X11WindowHints::connection();
    if (!connection)
        return;
    // winId() creates the native window if there is none yet, so the property can be written
    // before the first show.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    // Qt keeps the states it finds on a window it maps, so the property carries the hint into the map.
    std::vector<xcb_atom_t> states = atomList(connection, id, state);
    // Removing the atom first keeps it from being listed twice when the hint is set again, and is
    // all that clearing it takes. The other states stay in the list, because the whole property is
    // replaced below.
    std::erase(states, skipTaskbar);
    if (skip)
        states.push_back(skipTaskbar);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    if (window.isVisible())
        sendToWindowManager(connection, id, state, {skip ? addState : removeState, skipTaskbar, 0, sourceIsApplication, 0});
    // xcb only queues requests; the flush sends them now.
    xcb_flush(connection);
}

void X11WindowHints::showOnAllDesktops(QWindow& window)
{
    xcb_connection_t* connection = X11WindowHints::connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // The layout differs from the state message: the desktop comes first and the source second.
    if (window.isVisible())
        sendToWindowManager(connection, id, desktop, {allDesktops, sourceIsApplication, 0, 0, 0});
    xcb_flush(connection);
}
