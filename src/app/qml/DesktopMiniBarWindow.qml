import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0
import "components"

// The desktop mini bar's window. Its view exists only while `hostsView` is set (while the bar shows).
Window {
    id: bar

    required property QtObject surface
    property bool hostsView: false

    readonly property int cornerRadius: 12
    readonly property int padding: 12

    width: 404
    height: 50
    color: "transparent"
    title: Studio.windowTitle

    Loader {
        anchors.fill: parent
        active: bar.hostsView
        sourceComponent: Rectangle {
            objectName: "miniBarView"
            radius: bar.cornerRadius
            color: ZorvGlassTokens.groundBottom
            border.color: ZorvGlassTokens.borderStrong

            // Dragging anywhere moves the bar with the window system's own move; a double click opens
            // the studio.
            MouseArea {
                anchors.fill: parent
                onPressed: bar.startSystemMove()
                onDoubleClicked: bar.surface.expandStudio()
            }

            Row {
                id: controls
                anchors.left: parent.left
                anchors.leftMargin: bar.padding / 2
                anchors.verticalCenter: parent.verticalCenter
                SurfaceIconButton { iconName: "backward.fill"; onClicked: Studio.playPrevious() }
                SurfaceIconButton {
                    objectName: "miniBarPlayPause"
                    iconName: Studio.isPlaying ? "pause.fill" : "play.fill"
                    onClicked: Studio.togglePlayPause()
                }
                SurfaceIconButton { iconName: "forward.fill"; onClicked: Studio.playNext(true) }
            }

            Column {
                anchors.left: controls.right
                anchors.right: actions.left
                anchors.leftMargin: bar.padding / 2
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    color: ZorvGlassTokens.textPrimary
                    font.weight: Font.DemiBold
                    text: Studio.hasCurrentTrack ? Studio.currentTitle : Studio.t("Nothing playing", "Çalan bir şey yok", Studio.language)
                }
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    color: ZorvGlassTokens.textSecondary
                    visible: Studio.hasCurrentTrack
                    text: Studio.currentArtist
                }
            }

            Row {
                id: actions
                anchors.right: parent.right
                anchors.rightMargin: bar.padding / 2
                anchors.verticalCenter: parent.verticalCenter
                SurfaceIconButton { objectName: "miniBarExpand"; iconName: "arrow.up.left.and.arrow.down.right"; onClicked: bar.surface.expandStudio() }
                SurfaceIconButton { iconName: "xmark"; onClicked: bar.surface.dismiss() }
            }
        }
    }
}
