import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import ZorvMusic 1.0

// The popover the tray icon opens: what plays, the transport, and the way to the other surfaces. The
// window and its view are made for each showing.
ApplicationWindow {
    id: popover

    required property QtObject surface

    readonly property color backgroundColor: "#1b1f26"
    readonly property color borderColor: "#2c333d"
    readonly property color titleColor: "#e8ebf0"
    readonly property color detailColor: "#9aa3b2"
    readonly property int padding: 14

    width: 340
    height: 200
    color: backgroundColor
    title: Studio.windowTitle
    palette.window: backgroundColor
    palette.windowText: titleColor
    palette.button: "#262c35"
    palette.buttonText: titleColor
    palette.highlight: "#3fcfa8"

    Rectangle {
        objectName: "popoverView"
        anchors.fill: parent
        color: "transparent"
        border.color: popover.borderColor

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: popover.padding
            spacing: 8

            Text {
                Layout.fillWidth: true
                elide: Text.ElideRight
                color: popover.titleColor
                font.pixelSize: 16
                font.weight: Font.DemiBold
                text: Studio.hasCurrentTrack ? Studio.currentTitle : Studio.t("Nothing playing", "Çalan bir şey yok")
            }
            Text {
                Layout.fillWidth: true
                elide: Text.ElideRight
                color: popover.detailColor
                visible: Studio.hasCurrentTrack
                text: Studio.currentArtist + " · " + Studio.currentQualityBadge
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                SurfaceIconButton { iconName: "previous"; onClicked: Studio.playPrevious() }
                SurfaceIconButton {
                    objectName: "popoverPlayPause"
                    iconName: Studio.isPlaying ? "pause" : "play"
                    size: 40
                    onClicked: Studio.togglePlayPause()
                }
                SurfaceIconButton { iconName: "next"; onClicked: Studio.playNext(true) }
            }
            RowLayout {
                Layout.fillWidth: true
                Button { Layout.fillWidth: true; text: Studio.t("Open Studio", "Stüdyoyu Aç"); onClicked: popover.surface.openStudio() }
                Button { Layout.fillWidth: true; text: Studio.t("Mini Bar", "Mini Bar"); onClicked: popover.surface.openMiniBar() }
                Button { text: Studio.t("Quit", "Çık"); onClicked: popover.surface.quit() }
            }
            Text {
                objectName: "popoverHint"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: popover.detailColor
                font.pixelSize: 11
                text: Studio.t("Tray icon: click for this panel, middle-click to play or pause, right-click for the menu.",
                               "Tepsi simgesi: bu panel için tıklayın, oynatıp duraklatmak için orta tuşa, menü için sağ tuşa basın.")
            }
        }
    }
}
