import QtQuick
import ZorvMusic 1.0

// An invisible layer through which a borderless window is dragged: a press starts the window system's
// move at once (also as the first click on an inactive window); with `hasDoubleClickAction`, the second
// press of a double click asks for `doubleClickRequested` instead.
MouseArea {
    id: surface

    property bool hasDoubleClickAction: false

    signal doubleClickRequested()

    acceptedButtons: Qt.LeftButton
    cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor

    WindowDragPress {
        id: gesture
        acceptsDoubleClick: surface.hasDoubleClickAction
    }

    onPressed: (mouse) => {
        if (gesture.press(mouse.x, mouse.y))
            surface.doubleClickRequested()
        else if (surface.Window.window)
            surface.Window.window.startSystemMove()
    }
}
