import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// Edits the tags of the selected tracks (else the playing one, else the library's first) in their files,
// and names files from tags or tags from file names. The form itself lives in C++ (BatchTagFormState).
Flickable {
    id: editor

    readonly property bool busy: Studio.tags.isProcessingTags
    readonly property bool sideBySide: width >= 900

    objectName: "batchTagEditor"
    anchors.fill: parent
    contentHeight: page.implicitHeight + 40
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    BatchTagFormState {
        id: form
        objectName: "batchTagForm"
        studio: Studio
    }

    ColumnLayout {
        id: page
        x: 20
        y: 20
        width: editor.width - 40
        spacing: 16

        Column {
            spacing: 3
            Layout.fillWidth: true
            Text {
                text: Studio.language.t("Batch Tag & Album Art Studio", "Toplu Etiket ve Albüm Kapağı Stüdyosu")
                color: ZorvGlassTokens.textPrimary
                font.pixelSize: 18
                font.bold: true
            }
            Text {
                width: parent.width
                text: Studio.language.t("Atomic binary writer for MP3 (ID3v2.3 + APIC) & FLAC (VORBIS_COMMENT + PICTURE) preserving audio frames byte-for-byte.",
                                        "Ses karelerini bayt bazında koruyan MP3 (ID3v2.3 + APIC) ve FLAC (VORBIS_COMMENT + PICTURE) atomik etiket yazıcısı.")
                color: ZorvGlassTokens.textSecondary
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }
        }

        ZorvGlassCard {
            objectName: "noTargetsCard"
            visible: form.targetCount === 0
            Layout.fillWidth: true
            implicitHeight: noTargetsText.implicitHeight + 2 * padding
            Text {
                id: noTargetsText
                width: parent.width
                text: Studio.language.t("Select one or more tracks in your Library (Ctrl+Click for multi-select) to edit ID3v2.3 (MP3) or Vorbis Comment / Picture (FLAC) metadata directly.",
                                        "MP3 (ID3v2.3) veya FLAC (Vorbis Comment / Picture) etiketlerini doğrudan düzenlemek için kütüphaneden bir veya daha fazla parça seçin (çoklu seçim için Ctrl+Tık).")
                color: ZorvGlassTokens.textSecondary
                font.pixelSize: ZorvGlassTokens.bodyFontSize
                wrapMode: Text.WordWrap
            }
        }

        ZorvGlassCard {
            objectName: "summaryCard"
            visible: form.targetCount > 0
            Layout.fillWidth: true
            implicitHeight: summaryRow.implicitHeight + 2 * padding
            RowLayout {
                id: summaryRow
                width: parent.width
                spacing: 12
                SymbolIcon {
                    symbol: "tag.fill"
                    size: 22
                    color: ZorvGlassTokens.accent
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        objectName: "editingCount"
                        text: Studio.language.t("Editing %1 track(s)", "%1 parça düzenleniyor").arg(form.targetCount)
                        color: ZorvGlassTokens.textPrimary
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                    Text {
                        width: parent.width
                        text: Studio.language.t("%1 support direct binary tag writing (MP3/FLAC) · Leave any field blank to keep existing values unchanged.",
                                                "%1 dosya doğrudan ikili etiket yazımını destekler (MP3/FLAC) · Boş bırakılan alanlar mevcut değerini korur.").arg(form.directlyWritableCount)
                        color: ZorvGlassTokens.textSecondary
                        font.pixelSize: ZorvGlassTokens.captionFontSize
                        wrapMode: Text.WordWrap
                    }
                }
                ZorvGlassButton {
                    objectName: "selectAllLibrary"
                    text: Studio.language.t("Select All Library", "Tüm Kütüphaneyi Seç")
                    Accessible.name: text
                    onClicked: form.selectAllLibrary()
                }
            }
        }

        GridLayout {
            visible: form.targetCount > 0
            Layout.fillWidth: true
            columns: editor.sideBySide ? 2 : 1
            columnSpacing: 16
            rowSpacing: 16

            ZorvGlassCard {
                id: formCard
                objectName: "formCard"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                implicitHeight: formRow.implicitHeight + 2 * padding

                RowLayout {
                    id: formRow
                    width: parent.width
                    spacing: 16

                    Column {
                        Layout.alignment: Qt.AlignTop
                        spacing: 10
                        Item {
                            width: 120
                            height: 120
                            TrackArtworkView {
                                anchors.fill: parent
                                visible: form.pickedCoverURL.length === 0
                                artworkKey: form.firstTargetArtworkKey
                                size: 120
                                cornerRadius: 12
                            }
                            Image {
                                id: pickedCover
                                objectName: "pickedCoverPreview"
                                anchors.fill: parent
                                visible: form.pickedCoverURL.length > 0
                                source: form.pickedCoverURL
                                fillMode: Image.PreserveAspectCrop
                                Rectangle {
                                    anchors.fill: parent
                                    color: "transparent"
                                    radius: 12
                                    border.width: 1
                                    border.color: ZorvGlassTokens.borderSubtle
                                }
                            }
                        }
                        ZorvGlassButton {
                            objectName: "pickCoverArt"
                            width: 120
                            text: Studio.language.t("Cover Art…", "Kapak Seç…")
                            Accessible.name: text
                            icon.source: "qrc:/zorvmusic/symbols/photo.badge.plus.svg"
                            font.pixelSize: ZorvGlassTokens.captionFontSize
                            onClicked: form.pickCoverArtFile()
                        }
                    }

                    GridLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        columns: 2
                        columnSpacing: 12
                        rowSpacing: 10

                        GlassTextField {
                            objectName: "titleField"
                            visible: form.editsTitle
                            Layout.columnSpan: 2
                            Layout.fillWidth: true
                            caption: Studio.language.t("Title (TIT2 / TITLE)", "Parça Adı (TIT2 / TITLE)")
                            text: form.titleInput
                            onEdited: (text) => form.titleInput = text
                        }
                        GlassTextField {
                            objectName: "artistField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            caption: Studio.language.t("Artist (TPE1 / ARTIST)", "Sanatçı (TPE1 / ARTIST)")
                            text: form.artistInput
                            onEdited: (text) => form.artistInput = text
                        }
                        GlassTextField {
                            objectName: "albumArtistField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            caption: Studio.language.t("Album Artist", "Albüm Sanatçısı")
                            text: form.albumArtistInput
                            onEdited: (text) => form.albumArtistInput = text
                        }
                        GlassTextField {
                            objectName: "albumField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            caption: Studio.language.t("Album (TALB / ALBUM)", "Albüm (TALB / ALBUM)")
                            text: form.albumInput
                            onEdited: (text) => form.albumInput = text
                        }
                        GlassTextField {
                            objectName: "genreField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            caption: Studio.language.t("Genre (TCON / GENRE)", "Tür (TCON / GENRE)")
                            text: form.genreInput
                            onEdited: (text) => form.genreInput = text
                        }
                        RowLayout {
                            Layout.columnSpan: 2
                            Layout.fillWidth: true
                            spacing: 12
                            GlassTextField {
                                objectName: "yearField"
                                Layout.preferredWidth: 160
                                Layout.alignment: Qt.AlignBottom
                                caption: Studio.language.t("Year (TYER / DATE)", "Yıl (TYER / DATE)")
                                text: form.yearInput
                                onEdited: (text) => form.yearInput = text
                            }
                            GlassCheckBox {
                                objectName: "autoNumber"
                                Layout.alignment: Qt.AlignBottom
                                Layout.bottomMargin: 6
                                Layout.fillWidth: true
                                text: Studio.language.t("Auto-Number Tracks starting at", "Parçaları otomatik numarala, başlangıç:")
                                checked: form.autoNumberEnabled
                                onToggled: form.autoNumberEnabled = checked
                            }
                            NumberStepper {
                                objectName: "autoNumberStart"
                                Layout.alignment: Qt.AlignBottom
                                Layout.bottomMargin: 1
                                Layout.preferredWidth: 90
                                enabled: form.autoNumberEnabled
                                value: form.autoNumberStart
                                accessibleName: Studio.language.t("First track number", "İlk parça numarası")
                                onStepped: (value) => form.autoNumberStart = value
                            }
                        }
                        ZorvPrimaryButton {
                            objectName: "writeTags"
                            Layout.columnSpan: 2
                            Layout.topMargin: 4
                            enabled: !editor.busy
                            text: editor.busy ? "" : Studio.language.t("Write Tags to %1 Track(s)", "%1 Parçaya Etiket Yaz").arg(form.targetCount)
                            Accessible.name: Studio.language.t("Write Tags to %1 Track(s)", "%1 Parçaya Etiket Yaz").arg(form.targetCount)
                            icon.source: editor.busy ? "" : "qrc:/zorvmusic/symbols/checkmark.seal.fill.svg"
                            onClicked: form.applyMetadataChanges()
                            BusyIndicator {
                                objectName: "writeTagsProgress"
                                anchors.centerIn: parent
                                width: 18
                                height: 18
                                running: editor.busy
                                visible: editor.busy
                            }
                        }
                    }
                }
            }

            ZorvGlassCard {
                objectName: "automationCard"
                Layout.fillWidth: !editor.sideBySide
                Layout.preferredWidth: editor.sideBySide ? 330 : -1
                Layout.alignment: Qt.AlignTop
                implicitHeight: automation.implicitHeight + 2 * padding

                ColumnLayout {
                    id: automation
                    width: parent.width
                    spacing: 10

                    Row {
                        spacing: 7
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "wand.and.stars"
                            size: 16
                            color: ZorvGlassTokens.accent
                        }
                        Text {
                            text: Studio.language.t("Filename ↔ Tag Automation", "Dosya Adı ↔ Etiket Otomasyonu")
                            color: ZorvGlassTokens.textPrimary
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                        }
                    }

                    Text {
                        Layout.topMargin: 4
                        text: Studio.language.t("Parse Filenames → Tags", "Dosya Adından → Etiket Çıkar")
                        color: ZorvGlassTokens.textPrimary
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "parsePreviewFile"
                        Layout.fillWidth: true
                        text: form.parsePreviewFileLine
                        color: ZorvGlassTokens.textMuted
                        font.family: "monospace"
                        font.pixelSize: 11
                        elide: Text.ElideMiddle
                    }
                    Text {
                        objectName: "parsePreviewTags"
                        Layout.fillWidth: true
                        text: form.parsePreviewTagsLine
                        color: ZorvGlassTokens.accent
                        font.family: "monospace"
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                    ZorvGlassButton {
                        objectName: "extractTags"
                        enabled: !editor.busy
                        text: Studio.language.t("Extract Tags from Filenames", "Dosya Adlarından Etiketle")
                        Accessible.name: text
                        icon.source: "qrc:/zorvmusic/symbols/arrow.down.doc.svg"
                        onClicked: form.extractTagsFromFilenames()
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        height: 1
                        color: ZorvGlassTokens.borderSubtle
                    }

                    Text {
                        text: Studio.language.t("Rename Files ← Tags", "Etiketlerden → Dosyaları Yeniden Adlandır")
                        color: ZorvGlassTokens.textPrimary
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            text: Studio.language.t("Template", "Şablon")
                            color: ZorvGlassTokens.textSecondary
                            font.pixelSize: 12
                        }
                        GlassPicker {
                            objectName: "renameTemplate"
                            Layout.fillWidth: true
                            Layout.maximumWidth: 260
                            accessibleName: Studio.language.t("Template", "Şablon")
                            model: form.templateChoices
                            currentIndex: form.renameTemplate
                            onActivated: (index) => form.renameTemplate = index
                        }
                    }
                    Text {
                        objectName: "renamePreview"
                        Layout.fillWidth: true
                        text: form.renamePreview
                        color: ZorvGlassTokens.textSecondary
                        font.family: "monospace"
                        font.pixelSize: 12
                        elide: Text.ElideMiddle
                    }
                    ZorvGlassButton {
                        objectName: "renameFiles"
                        enabled: !editor.busy
                        text: Studio.language.t("Rename %1 File(s)", "%1 Dosyayı Adlandır").arg(form.targetCount)
                        Accessible.name: text
                        icon.source: "qrc:/zorvmusic/symbols/pencil.and.outline.svg"
                        onClicked: form.renameFiles()
                    }
                }
            }
        }
    }
}
