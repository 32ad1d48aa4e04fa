import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0
import "surfaces"

// The popover the tray icon opens, as tall as its view. The window and its view are made for each
// showing.
ApplicationWindow {
    id: popover

    required property QtObject surface

    width: view.implicitWidth
    height: view.implicitHeight
    color: ZorvGlassTokens.groundBottom
    title: Studio.windowTitle

    ZorvGroundBackground {
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: ZorvGlassTokens.borderSubtle
    }

    MenuBarMusicPopoverView {
        id: view
        objectName: "popoverView"
        anchors.fill: parent
        surface: popover.surface
    }
}
