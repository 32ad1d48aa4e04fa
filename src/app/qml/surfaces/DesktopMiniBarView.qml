import QtQuick
import QtQuick.Layouts
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The desktop mini bar's content: the track (double click opens the studio), the transport, the live
// spectrum, the volume and the window buttons, over a drag surface that moves the borderless bar.
// `surface` is the bar's controller (expandStudio, dismiss).
Item {
    id: view

    required property QtObject surface

    implicitWidth: 404
    implicitHeight: 50

    readonly property string trackToolTip: {
        const hint = Studio.language.t("Drag to move · Double-click to open Studio", "Taşımak için sürükleyin · Stüdyo için çift tıklayın")
        return Studio.player.hasCurrentTrack ? Studio.player.currentTitle + " — " + Studio.player.currentArtist + "\n" + hint : hint
    }

    // A round window button with a small symbol.
    component WindowButton: PlainSymbolButton {
        property color fill
        property string toolTip
        implicitWidth: 17
        implicitHeight: 17
        size: 8
        Accessible.name: toolTip
        background: Rectangle { radius: width / 2; color: parent.fill }
        ZorvToolTip { shown: parent.hovered; text: parent.toolTip; y: 0; x: -implicitWidth - 4 }
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(ZorvGlassTokens.accent.r, ZorvGlassTokens.accent.g, ZorvGlassTokens.accent.b, 0.45) }
            GradientStop { position: 1; color: ZorvGlassTokens.borderSubtle }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: 13
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(12 / 255, 39 / 255, 41 / 255, 0.95) }
                GradientStop { position: 1; color: Qt.rgba(7 / 255, 23 / 255, 27 / 255, 0.97) }
            }
        }
    }

    MiniBarWindowDragSurface {
        objectName: "miniBarDragSurface"
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 4
        spacing: 2

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 34
            spacing: 6

            Item {
                id: trackArea
                objectName: "miniBarTrackArea"
                Layout.preferredWidth: 140
                Layout.preferredHeight: 34

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    spacing: 5
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "line.3.horizontal"
                        size: 8
                        color: ZorvGlassTokens.textMuted
                        opacity: 0.75
                    }
                    TrackArtworkView {
                        anchors.verticalCenter: parent.verticalCenter
                        artworkKey: Studio.player.currentArtworkKey
                        size: 30
                        cornerRadius: 6
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x
                        spacing: 1
                        Text {
                            objectName: "miniBarTitle"
                            width: parent.width
                            text: Studio.player.hasCurrentTrack ? Studio.player.currentTitle : "ZorvMusic"
                            color: ZorvGlassTokens.textPrimary
                            font.pixelSize: 11
                            font.weight: Studio.player.hasCurrentTrack ? Font.DemiBold : Font.Bold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            objectName: "miniBarSubtitle"
                            width: parent.width
                            text: Studio.player.hasCurrentTrack ? Studio.player.currentArtist : Studio.language.t("Ready", "Hazır")
                            color: Studio.player.hasCurrentTrack ? ZorvGlassTokens.textSecondary : ZorvGlassTokens.textMuted
                            font.pixelSize: 9
                            elide: Text.ElideRight
                        }
                    }
                }

                MiniBarWindowDragSurface {
                    id: trackDrag
                    objectName: "miniBarTrackDragSurface"
                    anchors.fill: parent
                    hoverEnabled: true
                    hasDoubleClickAction: true
                    onDoubleClickRequested: view.surface.expandStudio()
                }
                ZorvToolTip {
                    objectName: "miniBarTrackToolTip"
                    shown: trackDrag.containsMouse && !trackDrag.pressed
                    text: view.trackToolTip
                    x: 0
                    y: (view.height - implicitHeight) / 2 - 4
                }
            }

            Row {
                spacing: 5
                PlainSymbolButton {
                    objectName: "miniBarPrevious"
                    symbol: "backward.fill"
                    size: 10
                    implicitWidth: 15
                    implicitHeight: 22
                    Accessible.name: Studio.language.t("Previous", "Önceki")
                    onClicked: Studio.player.playPrevious()
                }
                PlayPauseDisc {}
                PlainSymbolButton {
                    objectName: "miniBarNext"
                    symbol: "forward.fill"
                    size: 10
                    implicitWidth: 15
                    implicitHeight: 22
                    Accessible.name: Studio.language.t("Next", "Sonraki")
                    onClicked: Studio.player.playNext(true)
                }
            }

            Rectangle {
                Layout.preferredWidth: 50
                Layout.preferredHeight: 22
                radius: 6
                color: Qt.rgba(0, 0, 0, 0.3)
                border.width: 0.6
                border.color: ZorvGlassTokens.borderSubtle
                LiveFFTSpectrumView {
                    objectName: "miniBarSpectrum"
                    anchors.fill: parent
                    anchors.leftMargin: 3
                    anchors.rightMargin: 3
                    anchors.topMargin: 2
                    anchors.bottomMargin: 2
                    spectrumState: Studio.player.spectrumState
                    onCycleStyle: Studio.equalizer.cycleVisualizerStyle()
                    onSelectStyle: (style) => Studio.equalizer.setVisualizerStyle(style)
                }
            }

            VolumeProgressBarView {
                objectName: "miniBarVolume"
                Layout.preferredWidth: 72
                compact: true
                showPercentage: false
            }

            Row {
                spacing: 4
                WindowButton {
                    objectName: "miniBarRestore"
                    symbol: "arrow.up.left.and.arrow.down.right"
                    fill: ZorvGlassTokens.surface2
                    tint: ZorvGlassTokens.textPrimary
                    toolTip: Studio.language.t("Restore ZorvMusic Studio", "ZorvMusic Stüdyoyu Büyüt")
                    onClicked: view.surface.expandStudio()
                }
                WindowButton {
                    objectName: "miniBarHide"
                    symbol: "xmark"
                    fill: ZorvGlassTokens.surface1
                    tint: ZorvGlassTokens.textSecondary
                    toolTip: Studio.language.t("Hide Desktop Mini Bar", "Masaüstü Mini Barı Gizle")
                    onClicked: view.surface.dismiss()
                }
            }
        }

        CompactProgressBarScrubberView {
            objectName: "miniBarProgress"
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            Layout.bottomMargin: 2
            showTimestamps: false
            isEnabled: Studio.player.hasCurrentTrack
        }
    }

    // The play/pause disc: white, with the symbol in black.
    component PlayPauseDisc: PlainSymbolButton {
        objectName: "miniBarPlayPause"
        symbol: Studio.player.isPlaying ? "pause.fill" : "play.fill"
        size: 10
        implicitWidth: 24
        implicitHeight: 24
        tint: Qt.rgba(0, 0, 0, 0.92)
        Accessible.name: Studio.player.isPlaying ? Studio.language.t("Pause", "Duraklat") : Studio.language.t("Play", "Oynat")
        // The play triangle looks centred one pixel to the right.
        symbolShift: Studio.player.isPlaying ? 0 : 1
        background: Rectangle { radius: width / 2; color: Qt.rgba(1, 1, 1, 0.95) }
        onClicked: Studio.player.togglePlayPause()
    }
}
