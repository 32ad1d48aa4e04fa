import QtQuick
import QtQuick.Layouts
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The tray popover's content: what plays, its position, the transport, the volume, the equaliser and the
// way to the other surfaces. `surface` is the tray's controller (openStudio, openMiniBar, quit).
Item {
    id: view

    required property QtObject surface
    readonly property int padding: 14

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        x: view.padding
        y: view.padding
        width: view.width - 2 * view.padding
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ZorvBrandMark { size: 18 }
            Text {
                text: "ZorvMusic"
                color: ZorvGlassTokens.textPrimary
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            Item { Layout.fillWidth: true }
            AudioQualityBadge {
                objectName: "popoverQualityBadge"
                visible: Studio.player.hasCurrentTrack
                isHiRes: Studio.player.currentIsHiRes
                isLossless: Studio.player.currentIsLossless
                shortQualityPill: Studio.player.currentQualityBadge
            }
        }

        Rectangle {
            objectName: "popoverNowPlaying"
            Layout.fillWidth: true
            implicitHeight: nowPlaying.implicitHeight + 20
            radius: 10
            color: Qt.rgba(ZorvGlassTokens.textPrimary.r, ZorvGlassTokens.textPrimary.g, ZorvGlassTokens.textPrimary.b, 0.06)

            RowLayout {
                id: nowPlaying
                anchors.fill: parent
                anchors.margins: 10
                spacing: 12
                TrackArtworkView {
                    artworkKey: Studio.player.currentArtworkKey
                    size: 58
                    cornerRadius: 10
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        objectName: "popoverTitle"
                        Layout.fillWidth: true
                        text: Studio.player.hasCurrentTrack ? Studio.player.currentTitle : Studio.language.t("No Track Playing", "Aktif Parça Yok")
                        color: ZorvGlassTokens.textPrimary
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "popoverSubtitle"
                        Layout.fillWidth: true
                        text: Studio.player.hasCurrentTrack ? Studio.player.currentArtist : (Studio.library.trackCount, Studio.libraryTrackCountCaption(Studio.language.code))
                        color: ZorvGlassTokens.textSecondary
                        font.pixelSize: ZorvGlassTokens.captionFontSize
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "popoverSignalPath"
                        Layout.fillWidth: true
                        visible: Studio.player.hasCurrentTrack
                        text: Studio.output.signalPathText
                        color: ZorvGlassTokens.accent
                        font.pixelSize: 10
                        font.family: "monospace"
                        elide: Text.ElideRight
                    }
                }
            }
        }

        LiveSeekScrubberView {
            objectName: "popoverSeekBar"
            Layout.fillWidth: true
            visible: Studio.player.hasCurrentTrack
            isEnabled: true
            compactLayout: true
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 20
            PlainSymbolButton {
                objectName: "popoverPrevious"
                symbol: "backward.fill"
                size: 16
                Accessible.name: Studio.language.t("Previous", "Önceki")
                onClicked: Studio.player.playPrevious()
            }
            PlainSymbolButton {
                objectName: "popoverPlayPause"
                symbol: Studio.player.isPlaying ? "pause.circle.fill" : "play.circle.fill"
                size: 34
                tint: ZorvGlassTokens.accent
                Accessible.name: Studio.player.isPlaying ? Studio.language.t("Pause", "Duraklat") : Studio.language.t("Play", "Oynat")
                onClicked: Studio.player.togglePlayPause()
            }
            PlainSymbolButton {
                objectName: "popoverNext"
                symbol: "forward.fill"
                size: 16
                Accessible.name: Studio.language.t("Next", "Sonraki")
                onClicked: Studio.player.playNext(true)
            }
        }

        VolumeProgressBarView {
            objectName: "popoverVolume"
            Layout.fillWidth: true
            compact: true
            showPercentage: true
        }

        ZorvSwitch {
            id: eqSwitch
            objectName: "popoverEqualizerSwitch"
            Layout.leftMargin: -padding
            Layout.rightMargin: -padding
            Layout.fillWidth: true
            font.pixelSize: 12
            text: Studio.equalizer.switchLabel
            checked: Studio.equalizer.enabled
            onToggled: {
                Studio.equalizer.setEnabled(checked)
                checked = Qt.binding(() => Studio.equalizer.enabled)
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: ZorvGlassTokens.borderSubtle
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ZorvPrimaryButton {
                objectName: "popoverOpenStudio"
                text: Studio.language.t("Open Studio", "Stüdyoyu Aç")
                Accessible.name: text
                font.pixelSize: 12
                onClicked: view.surface.openStudio()
            }
            ZorvGlassButton {
                objectName: "popoverOpenMiniBar"
                text: Studio.language.t("Mini Bar", "Mini Bar")
                Accessible.name: text
                font.pixelSize: 12
                onClicked: view.surface.openMiniBar()
            }
            Item { Layout.fillWidth: true }
            ZorvGlassButton {
                objectName: "popoverQuit"
                text: Studio.language.t("Quit", "Çıkış")
                Accessible.name: text
                font.pixelSize: 12
                onClicked: view.surface.quit()
            }
        }

        Text {
            objectName: "popoverHint"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: ZorvGlassTokens.textMuted
            font.pixelSize: 10
            text: Studio.language.t("Click icon: this panel · Middle-click: Play/Pause · Right-click: Menu",
                                    "Tık: bu panel · Orta tık: Oynat/Duraklat · Sağ tık: Menü")
        }
    }
}

