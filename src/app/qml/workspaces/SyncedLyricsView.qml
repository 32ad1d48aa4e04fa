import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import QtQuick.Templates as T
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The playing track's synced lyrics, line by line in time with playback: a click on a line seeks there,
// the active line is kept in the middle. Without lyrics it offers to attach or write some; the editor
// sheet edits the LRC text, with a tap-to-sync mode that times plain lines while the song plays.
Item {
    id: workspace

    objectName: "lyricsWorkspace"
    anchors.fill: parent

    LyricsEditorUIState {
        id: editor
        objectName: "lyricsEditor"
        studio: Studio
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 10

            Column {
                Layout.fillWidth: true
                spacing: 3
                Text {
                    text: Studio.language.t("Synced Lyrics (.lrc)", "Senkron Şarkı Sözleri (.lrc)")
                    color: ZorvGlassTokens.textPrimary
                    font.pixelSize: 18
                    font.bold: true
                }
                Text {
                    objectName: "lyricsTrackLine"
                    width: parent.width
                    visible: Studio.player.hasCurrentTrack
                    text: Studio.player.currentTitle + " — " + Studio.player.currentArtist + " · "
                          + Studio.language.t("Click any line to seek", "Atlamak için herhangi bir satıra tıklayın")
                    color: ZorvGlassTokens.textSecondary
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
            ZorvGlassButton {
                objectName: "loadLRCFile"
                visible: Studio.player.hasCurrentTrack
                text: Studio.language.t("Load .lrc File", ".lrc Dosyası Yükle")
                Accessible.name: text
                icon.source: "qrc:/zorvmusic/symbols/doc.badge.plus.svg"
                onClicked: Studio.lyrics.attachLRCFileViaPanel()
            }
            ZorvGlassButton {
                objectName: "editLRC"
                visible: Studio.player.hasCurrentTrack
                text: Studio.language.t("Edit .lrc", ".lrc Düzenle")
                Accessible.name: text
                icon.source: "qrc:/zorvmusic/symbols/pencil.svg"
                onClicked: editor.openEditor()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: ZorvGlassTokens.borderSubtle
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "noTrackMessage"
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 460)
                spacing: 12
                visible: !Studio.player.hasCurrentTrack
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: "quote.bubble"
                    size: 36
                    color: ZorvGlassTokens.textMuted
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: Studio.language.t("Start playing a track to view live synced .lrc lyrics.",
                                            "Canlı senkron .lrc şarkı sözlerini görmek için bir parça oynatın.")
                    color: ZorvGlassTokens.textSecondary
                    font.pixelSize: 14
                    wrapMode: Text.WordWrap
                }
            }

            ListView {
                id: canvas
                objectName: "lyricsCanvas"
                anchors.fill: parent
                visible: Studio.player.hasCurrentTrack && Studio.lyrics.hasActiveLyrics
                clip: true
                spacing: 14
                topMargin: 24
                bottomMargin: 24
                leftMargin: 24
                rightMargin: 24
                boundsBehavior: Flickable.StopAtBounds
                model: Studio.player.lyricsState.lineTexts
                Accessible.name: Studio.language.t("Synced Lyrics (.lrc)", "Senkron Şarkı Sözleri (.lrc)")
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                readonly property int activeIndex: Studio.player.lyricsState.activeLineIndex
                readonly property var timestamps: Studio.player.lyricsState.lineTimestampTexts

                // The active line glides to the middle; losing the active line scrolls nowhere.
                onActiveIndexChanged: if (activeIndex >= 0) centre(activeIndex)
                function centre(index) {
                    const from = contentY
                    positionViewAtIndex(index, ListView.Center)
                    const to = contentY
                    contentY = from
                    follow.from = from
                    follow.to = to
                    follow.restart()
                }
                NumberAnimation {
                    id: follow
                    target: canvas
                    property: "contentY"
                    duration: 300
                    easing.type: Easing.InOutQuad
                }

                delegate: T.AbstractButton {
                    id: line

                    required property int index
                    required property string modelData
                    readonly property bool active: index === canvas.activeIndex
                    readonly property bool past: canvas.activeIndex >= 0 && index < canvas.activeIndex

                    objectName: "lyricLine:" + index
                    width: canvas.width - canvas.leftMargin - canvas.rightMargin
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: active ? 12 : 8
                    bottomPadding: active ? 12 : 8
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    Accessible.name: lyricText.text
                    onClicked: Studio.lyrics.seekToLine(index)

                    background: Rectangle {
                        radius: 12
                        color: line.active ? Qt.rgba(ZorvGlassTokens.accent.r, ZorvGlassTokens.accent.g, ZorvGlassTokens.accent.b, 0.2)
                                           : line.hovered ? ZorvGlassTokens.surface1 : "transparent"
                        border.width: line.active ? 1 : 0
                        border.color: Qt.rgba(ZorvGlassTokens.accent.r, ZorvGlassTokens.accent.g, ZorvGlassTokens.accent.b, 0.6)
                    }
                    contentItem: RowLayout {
                        spacing: 14
                        Text {
                            Layout.preferredWidth: 66
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: line.active ? 8 : 4
                            horizontalAlignment: Text.AlignRight
                            text: canvas.timestamps[line.index] ?? ""
                            color: line.active ? ZorvGlassTokens.accent : ZorvGlassTokens.textMuted
                            font.family: "monospace"
                            font.pixelSize: 11
                        }
                        Text {
                            id: lyricText
                            Layout.fillWidth: true
                            text: line.modelData.length > 0 ? line.modelData : "♪ ♪ ♪"
                            color: line.active ? "white" : line.past ? ZorvGlassTokens.textMuted : ZorvGlassTokens.textSecondary
                            font.pixelSize: line.active ? 22 : 16
                            font.weight: line.active ? Font.Bold : Font.Medium
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }

            Column {
                objectName: "noLyricsPlaceholder"
                anchors.centerIn: parent
                width: Math.min(parent.width - 40, 520)
                spacing: 12
                visible: Studio.player.hasCurrentTrack && !Studio.lyrics.hasActiveLyrics
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: "text.quote"
                    size: 38
                    color: Qt.rgba(ZorvGlassTokens.accent.r, ZorvGlassTokens.accent.g, ZorvGlassTokens.accent.b, 0.8)
                }
                Text {
                    objectName: "noLyricsHeadline"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: Studio.language.t("No sidecar .lrc file found for \"%1\"", "\"%1\" için .lrc şarkı sözü dosyası bulunamadı")
                          .arg(Studio.player.currentTitle)
                    color: ZorvGlassTokens.textPrimary
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "noLyricsHint"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, 460)
                    horizontalAlignment: Text.AlignHCenter
                    text: Studio.language.t("Place a matching %1.lrc beside the audio file, attach one, or author synced lines directly.",
                                            "Ses dosyasının yanına eşleşen .lrc dosyasını koyun, dışarıdan yükleyin veya doğrudan oluşturun.").arg(Studio.lyrics.currentFileBaseName)
                    color: ZorvGlassTokens.textSecondary
                    font.pixelSize: 13
                    wrapMode: Text.WordWrap
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 10
                    topPadding: 6
                    ZorvPrimaryButton {
                        objectName: "attachLRCFile"
                        text: Studio.language.t("Attach .lrc File", ".lrc Dosyası Bağla")
                        Accessible.name: text
                        icon.source: "qrc:/zorvmusic/symbols/doc.badge.plus.svg"
                        onClicked: Studio.lyrics.attachLRCFileViaPanel()
                    }
                    ZorvGlassButton {
                        objectName: "createSyncedLRC"
                        text: Studio.language.t("Create Synced .lrc", "Senkron .lrc Oluştur")
                        Accessible.name: text
                        icon.source: "qrc:/zorvmusic/symbols/pencil.svg"
                        onClicked: editor.createSyncedLRC()
                    }
                }
            }
        }
    }

    LRCEditorSheet {
        objectName: "lrcEditorSheet"
        editor: editor
    }
}
