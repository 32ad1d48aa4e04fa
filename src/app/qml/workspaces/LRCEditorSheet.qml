import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import QtQuick.Templates as T
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The LRC editor: the draft as text, the playback time inserted at its end, and tap to sync, where each
// Space or Enter stamps the draft's next untimed line with the playback time and Backspace takes the last
// stamp back. Open while the editor state says so.
Dialog {
    id: sheet

    required property LyricsEditorUIState editor

    modal: true
    closePolicy: Popup.CloseOnEscape
    onRejected: editor.cancel()
    onClosed: if (editor.showEditorSheet) editor.cancel()
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 600
    height: 460
    padding: 20

    background: Rectangle {
        radius: 14
        color: Qt.rgba(16 / 255, 40 / 255, 42 / 255, 1)
        border.width: 1
        border.color: ZorvGlassTokens.borderStrong
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                Layout.fillWidth: true
                text: Studio.language.t("Edit Synced .lrc Lyrics", "Senkron .lrc Sözlerini Düzenle")
                color: ZorvGlassTokens.textPrimary
                font.pixelSize: 15
                font.bold: true
                elide: Text.ElideRight
            }
            ZorvGlassButton {
                objectName: "insertTimestamp"
                visible: !sheet.editor.isTapSyncing
                text: Studio.language.t("Insert Current Timestamp", "Mevcut Zamanı Ekle")
                Accessible.name: text
                onClicked: sheet.editor.insertCurrentTimestamp()
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !sheet.editor.isTapSyncing
            background: Rectangle {
                radius: 8
                color: ZorvGlassTokens.surface1
                border.width: 1
                border.color: draft.activeFocus ? ZorvGlassTokens.accent : ZorvGlassTokens.borderSubtle
            }
            TextArea {
                id: draft
                objectName: "lrcDraft"
                Accessible.name: Studio.language.t("Edit Synced .lrc Lyrics", "Senkron .lrc Sözlerini Düzenle")
                text: sheet.editor.draftLRCText
                onTextChanged: if (text !== sheet.editor.draftLRCText) sheet.editor.draftLRCText = text
                color: ZorvGlassTokens.textPrimary
                selectionColor: ZorvGlassTokens.accent
                selectedTextColor: "black"
                font.family: "monospace"
                font.pixelSize: 13
                wrapMode: TextEdit.NoWrap
                background: null
            }
        }

        // Tap to sync: the line a tap times, the one after it, and how far along the draft is.
        FocusScope {
            id: tapPanel
            objectName: "tapSyncPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: sheet.editor.isTapSyncing
            focus: visible
            onVisibleChanged: if (visible) forceActiveFocus()
            Accessible.name: Studio.language.t("Tap to Sync", "Dokunarak Senkronla")

            // Space and Enter belong to the taps here, not to the studio's play/pause shortcut.
            Keys.onShortcutOverride: (event) => event.accepted = sheet.isTapKey(event.key)
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Backspace) {
                    sheet.editor.undoTapSyncStamp()
                    event.accepted = true
                } else if (sheet.isTapKey(event.key) && !event.isAutoRepeat) {
                    sheet.editor.stampTapSyncLine()
                    event.accepted = true
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: ZorvGlassTokens.surface1
                border.width: 1
                border.color: tapPanel.activeFocus ? ZorvGlassTokens.accent : ZorvGlassTokens.borderSubtle
            }
            MouseArea {
                anchors.fill: parent
                onClicked: tapPanel.forceActiveFocus()
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 18
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        objectName: "tapSyncProgress"
                        Layout.fillWidth: true
                        text: Studio.language.t("Line %1 of %2", "Satır %1 / %2")
                              .arg(Math.min(sheet.editor.tapSyncStampedCount + 1, sheet.editor.tapSyncLineCount))
                              .arg(sheet.editor.tapSyncLineCount)
                        color: ZorvGlassTokens.textSecondary
                        font.pixelSize: 12
                    }
                    Text {
                        text: Studio.lyrics.formatTimestamp(Studio.player.clockState.currentTime)
                        color: ZorvGlassTokens.accent
                        font.family: "monospace"
                        font.pixelSize: 13
                    }
                }
                Item { Layout.fillHeight: true }
                Text {
                    objectName: "tapSyncCurrentLine"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: sheet.editor.tapSyncFinished
                          ? Studio.language.t("Every line has its time.", "Her satırın zamanı var.")
                          : sheet.editor.tapSyncCurrentLine
                    color: "white"
                    font.pixelSize: 22
                    font.bold: true
                    wrapMode: Text.WordWrap
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    visible: text.length > 0
                    text: sheet.editor.tapSyncNextLine
                    color: ZorvGlassTokens.textMuted
                    font.pixelSize: 15
                    wrapMode: Text.WordWrap
                }
                Item { Layout.fillHeight: true }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: sheet.editor.tapSyncFinished
                          ? Studio.language.t("Save the sidecar, or press Backspace to take the last stamp back.",
                                              "Dosyayı kaydedin ya da son damgayı geri almak için Geri tuşuna basın.")
                          : Studio.language.t("Press Space or Enter as the line starts · Backspace takes the last stamp back",
                                              "Satır başlarken Boşluk veya Enter'a basın · Geri tuşu son damgayı geri alır")
                    color: ZorvGlassTokens.textSecondary
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ZorvGlassButton {
                objectName: "tapToSync"
                isActive: sheet.editor.isTapSyncing
                enabled: sheet.editor.isTapSyncing || (sheet.editor.canTapSync && Studio.player.hasCurrentTrack)
                text: sheet.editor.isTapSyncing ? Studio.language.t("Back to Text", "Metne Dön")
                                                : Studio.language.t("Tap to Sync", "Dokunarak Senkronla")
                Accessible.name: text
                icon.source: "qrc:/zorvmusic/symbols/hand.tap.svg"
                onClicked: sheet.editor.isTapSyncing ? sheet.editor.stopTapSync() : sheet.editor.startTapSync()
            }
            Item { Layout.fillWidth: true }
            ZorvGlassButton {
                objectName: "lrcCancel"
                text: Studio.language.t("Cancel", "İptal")
                Accessible.name: text
                onClicked: sheet.editor.cancel()
            }
            ZorvPrimaryButton {
                objectName: "lrcSave"
                text: Studio.language.t("Save .lrc Sidecar", ".lrc Olarak Kaydet")
                Accessible.name: text
                onClicked: sheet.editor.save()
            }
        }
    }

    Connections {
        target: sheet.editor
        function onShowEditorSheetChanged() { sheet.editor.showEditorSheet ? sheet.open() : sheet.close() }
    }

    function isTapKey(key) { return key === Qt.Key_Space || key === Qt.Key_Return || key === Qt.Key_Enter }
}
