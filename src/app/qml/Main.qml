import QtQuick
import QtQuick.Window
import ZorvMusic 1.0

Window {
    id: window

    readonly property color backgroundColor: "#14171c"
    readonly property color titleColor: "#e8ebf0"
    readonly property color detailColor: "#9aa3b2"
    readonly property color accentColor: "#6fa8dc"
    readonly property int titlePixelSize: 40
    readonly property int detailPixelSize: 17
    readonly property int statusPixelSize: 14
    readonly property int lineSpacing: 14
    readonly property int accentWidth: 56
    readonly property int accentHeight: 3
    readonly property int textMargin: 48

    width: 960
    height: 600
    minimumWidth: 640
    minimumHeight: 400
    visible: true
    title: Studio.windowTitle
    color: backgroundColor

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: window.textMargin
        spacing: window.lineSpacing

        Text {
            objectName: "applicationName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Studio.windowTitle
            color: window.titleColor
            font.pixelSize: window.titlePixelSize
            font.weight: Font.DemiBold
        }

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: window.accentWidth
            height: window.accentHeight
            radius: height
            color: window.accentColor
        }

        Text {
            objectName: "libraryCounts"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: Studio.isLibraryLoaded
            text: Studio.libraryCountsText
            color: window.detailColor
            font.pixelSize: window.detailPixelSize
        }

        Text {
            objectName: "libraryStatus"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: Studio.libraryStatusText.length > 0
            text: Studio.libraryStatusText
            color: window.detailColor
            font.pixelSize: window.statusPixelSize
        }
    }
}
