import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The bar along the bottom: what plays, the transport and seek, the spectrum and signal path, and the
// volume with the lyrics and mini-bar buttons.
Item {
    id: bar

    readonly property color accent: ZorvGlassTokens.accent

    implicitHeight: 78

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.36) }
            GradientStop { position: 1; color: Qt.rgba(10 / 255, 36 / 255, 38 / 255, 0.75) }
        }
    }
    Rectangle {
        width: parent.width
        height: 1
        color: ZorvGlassTokens.borderSubtle
    }

    Row {
        id: areas
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 14

        // Now playing.
        Row {
            id: nowPlaying
            width: 245
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            TrackArtworkView {
                objectName: "transportArtwork"
                anchors.verticalCenter: parent.verticalCenter
                artworkKey: Studio.player.currentArtworkKey
                size: 50
                cornerRadius: 9
            }
            Column {
                width: nowPlaying.width - 60
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                Row {
                    width: parent.width
                    spacing: 6
                    Text {
                        objectName: "nowPlayingTitle"
                        width: Math.min(implicitWidth, parent.width - (heart.visible ? heart.width + 6 : 0))
                        text: Studio.player.hasCurrentTrack ? Studio.player.currentTitle : Studio.language.t("Not Playing", "Oynatılmıyor")
                        color: ZorvGlassTokens.textPrimary
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    SurfaceIconButton {
                        id: heart
                        objectName: "transportFavoriteButton"
                        Accessible.name: Studio.language.t("Favorite", "Favori")
                        anchors.verticalCenter: parent.verticalCenter
                        visible: Studio.player.hasCurrentTrack
                        iconName: Studio.player.currentIsFavorite ? "heart.fill" : "heart"
                        tint: Studio.player.currentIsFavorite ? ZorvGlassTokens.danger : ZorvGlassTokens.textMuted
                        size: 20
                        onClicked: Studio.toggleFavoriteOfCurrentTrack()
                    }
                }
                Text {
                    width: parent.width
                    text: Studio.player.hasCurrentTrack ? Studio.player.currentArtist : Studio.language.t("Select a track or generate demo", "Parça seçin veya demo üretin")
                    color: ZorvGlassTokens.textSecondary
                    font.pixelSize: 11
                    elide: Text.ElideRight
                }
                AudioQualityBadge {
                    visible: Studio.player.hasCurrentTrack
                    isHiRes: Studio.player.currentIsHiRes
                    isLossless: Studio.player.currentIsLossless
                    shortQualityPill: Studio.player.currentQualityBadge
                }
            }
        }

        // Transport and seek.
        Item {
            id: centre
            width: areas.width - nowPlaying.width - visualizer.width - volume.width - 3 * areas.spacing
            height: parent.height

            Row {
                id: controls
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                spacing: 12
                SurfaceIconButton {
                    objectName: "shuffleButton"
                    Accessible.name: Studio.language.t("Shuffle", "Karıştır")
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "shuffle"
                    size: 28
                    tint: Studio.settings.shuffleEnabled ? bar.accent : ZorvGlassTokens.textSecondary
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: Accessible.name
                    onClicked: Studio.player.toggleShuffle()
                }
                SurfaceIconButton {
                    objectName: "previousButton"
                    Accessible.name: Studio.language.t("Previous", "Önceki")
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "backward.fill"
                    size: 30
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: Studio.language.t("Previous (Ctrl+←)", "Önceki (Ctrl+←)")
                    onClicked: Studio.player.playPrevious()
                }
                RoundButton {
                    objectName: "playPauseButton"
                    Accessible.name: Studio.language.t("Play / Pause", "Oynat / Duraklat")
                    anchors.verticalCenter: parent.verticalCenter
                    width: 34
                    height: 34
                    icon.source: "qrc:/zorvmusic/symbols/" + (Studio.player.isPlaying ? "pause.fill" : "play.fill") + ".svg"
                    icon.color: Qt.rgba(0, 0, 0, 0.9)
                    icon.width: 14
                    icon.height: 14
                    display: AbstractButton.IconOnly
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: Studio.language.t("Play / Pause (Ctrl+Alt+P)", "Oynat / Duraklat (Ctrl+Alt+P)")
                    background: Rectangle {
                        radius: width / 2
                        color: Qt.rgba(1, 1, 1, parent.down ? 0.8 : 0.96)
                    }
                    onClicked: Studio.player.togglePlayPause()
                }
                SurfaceIconButton {
                    objectName: "nextButton"
                    Accessible.name: Studio.language.t("Next", "Sonraki")
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "forward.fill"
                    size: 30
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: Studio.language.t("Next (Ctrl+→)", "Sonraki (Ctrl+→)")
                    onClicked: Studio.player.playNext(true)
                }
                SurfaceIconButton {
                    objectName: "repeatButton"
                    Accessible.name: Studio.language.t("Repeat: ", "Tekrar: ") + Studio.settings.repeatMode
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: Studio.settings.repeatModeSymbol
                    size: 28
                    tint: Studio.settings.repeatMode === "off" ? ZorvGlassTokens.textSecondary : bar.accent
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: Accessible.name
                    onClicked: Studio.player.cycleRepeatMode()
                }
            }

            LiveSeekScrubberView {
                objectName: "transportScrubber"
                anchors.top: controls.bottom
                anchors.topMargin: 4
                width: parent.width
                accent: bar.accent
            }
        }

        // Spectrum, style menu and signal path.
        Column {
            id: visualizer
            width: 224
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            Row {
                spacing: 6
                Rectangle {
                    width: 166
                    height: 38
                    radius: 8
                    color: ZorvGlassTokens.surface1
                    border.width: 1
                    border.color: ZorvGlassTokens.borderSubtle
                    LiveFFTSpectrumView {
                        objectName: "transportSpectrum"
                        anchors.centerIn: parent
                        width: 158
                        height: 32
                        spectrumState: Studio.player.spectrumState
                        language: Studio.language.code
                        onCycleStyle: Studio.equalizer.cycleVisualizerStyle()
                        onSelectStyle: (style) => Studio.equalizer.setVisualizerStyle(style)
                    }
                }
                VisualizerStyleMenuButton {
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            SignalPathPill {
                onClicked: Studio.browser.selectSidebarDestination("dacAndEQ")
            }
        }

        // Volume, lyrics, mini bar.
        Row {
            id: volume
            width: 196
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            VolumeProgressBarView {
                objectName: "transportVolume"
                anchors.verticalCenter: parent.verticalCenter
                width: 196 - 2 * 26 - 2 * 10
            }
            SurfaceIconButton {
                objectName: "lyricsButton"
                Accessible.name: Studio.language.t("Synced Lyrics (.lrc)", "Senkron Şarkı Sözleri (.lrc)")
                anchors.verticalCenter: parent.verticalCenter
                iconName: "quote.bubble.fill"
                size: 26
                tint: Studio.browser.selectedDestination === "lyrics" || Studio.lyrics.hasActiveLyrics ? bar.accent : ZorvGlassTokens.textSecondary
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Accessible.name
                onClicked: Studio.browser.selectSidebarDestination("lyrics")
            }
            SurfaceIconButton {
                objectName: "transportMiniBarButton"
                Accessible.name: Studio.language.t("Minimize to Desktop Mini Bar", "Masaüstü Mini Bar'a Küçült")
                anchors.verticalCenter: parent.verticalCenter
                iconName: "rectangle.compress.vertical"
                size: 26
                tint: ZorvGlassTokens.textSecondary
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Accessible.name
                onClicked: Studio.toggleMiniBar()
            }
        }
    }
}
