import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Zorv.Design
import ZorvMusic 1.0
import "components"

// The popover the tray icon opens: what plays, the transport, and the way to the other surfaces. The
// window and its view are made for each showing.
ApplicationWindow {
    id: popover

    required property QtObject surface

    readonly property int padding: 14

    width: 340
    height: 250
    color: ZorvGlassTokens.groundBottom
    title: Studio.windowTitle

    ZorvGroundBackground {
        anchors.fill: parent
    }

    Rectangle {
        objectName: "popoverView"
        anchors.fill: parent
        color: "transparent"
        border.color: ZorvGlassTokens.borderSubtle

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: popover.padding
            spacing: 8

            Text {
                Layout.fillWidth: true
                elide: Text.ElideRight
                color: ZorvGlassTokens.textPrimary
                font.pixelSize: 16
                font.weight: Font.DemiBold
                text: Studio.hasCurrentTrack ? Studio.currentTitle : Studio.t("Nothing playing", "Çalan bir şey yok", Studio.language)
            }
            RowLayout {
                Layout.fillWidth: true
                visible: Studio.hasCurrentTrack
                Text {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    color: ZorvGlassTokens.textSecondary
                    text: Studio.currentArtist
                }
                AudioQualityBadge {
                    objectName: "popoverQualityBadge"
                    isHiRes: Studio.currentIsHiRes
                    isLossless: Studio.currentIsLossless
                    shortQualityPill: Studio.currentQualityBadge
                }
            }
            CompactProgressBarScrubberView {
                objectName: "popoverProgress"
                Layout.fillWidth: true
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                SurfaceIconButton { iconName: "backward.fill"; onClicked: Studio.playPrevious() }
                SurfaceIconButton {
                    objectName: "popoverPlayPause"
                    iconName: Studio.isPlaying ? "pause.fill" : "play.fill"
                    size: 40
                    onClicked: Studio.togglePlayPause()
                }
                SurfaceIconButton { iconName: "forward.fill"; onClicked: Studio.playNext(true) }
                VolumeProgressBarView {
                    objectName: "popoverVolume"
                    Layout.preferredWidth: 130
                    compact: true
                }
            }
            RowLayout {
                Layout.fillWidth: true
                ZorvPrimaryButton { Layout.fillWidth: true; text: Studio.t("Open Studio", "Stüdyoyu Aç", Studio.language); onClicked: popover.surface.openStudio() }
                ZorvGlassButton { Layout.fillWidth: true; text: Studio.t("Mini Bar", "Mini Bar", Studio.language); onClicked: popover.surface.openMiniBar() }
                ZorvGlassButton { text: Studio.t("Quit", "Çık", Studio.language); onClicked: popover.surface.quit() }
            }
            Text {
                objectName: "popoverHint"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: ZorvGlassTokens.textSecondary
                font.pixelSize: ZorvGlassTokens.captionFontSize
                text: Studio.t("Tray icon: click for this panel, middle-click to play or pause, right-click for the menu.",
                               "Tepsi simgesi: bu panel için tıklayın, oynatıp duraklatmak için orta tuşa, menü için sağ tuşa basın.", Studio.language)
            }
        }
    }
}
