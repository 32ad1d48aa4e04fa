import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0
import "surfaces"

// The desktop mini bar's window. Its view exists only while `hostsView` is set (while the bar shows).
Window {
    id: bar

    required property QtObject surface
    property bool hostsView: false

    width: 404
    height: 50
    color: "transparent"
    title: Studio.windowTitle

    Loader {
        anchors.fill: parent
        active: bar.hostsView
        sourceComponent: DesktopMiniBarView {
            objectName: "miniBarView"
            surface: bar.surface
        }
    }
}
