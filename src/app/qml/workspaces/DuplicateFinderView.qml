import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The duplicate finder: a scan of the whole library, the last result as four figures and one card per
// group with the copy to keep marked, and per group one button that moves the other copies to the
// Trash. Before the first scan an introduction; after a scan that found nothing, a card saying so.
Item {
    id: finder

    readonly property color accent: ZorvGlassTokens.accent

    objectName: "duplicateFinder"
    anchors.fill: parent

    function t(en, tr) { return Studio.language.t(en, tr) }
    function faded(colour, alpha) { return Qt.rgba(colour.r, colour.g, colour.b, alpha) }

    // The groups are the list's rows, made as they scroll into view; everything above them is its header.
    ListView {
        id: groupList
        objectName: "duplicateGroupList"
        anchors.fill: parent
        topMargin: 20
        bottomMargin: 20
        spacing: 16
        clip: true
        // Only the cards in view are made: the frame that shows a scan's result builds them all at once.
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds
        model: Studio.duplicates.groups
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        header: ColumnLayout {
            x: 20
            width: groupList.width - 40
            spacing: 16

            // ---- header ----
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "duplicateFinderTitle"
                        Layout.fillWidth: true
                        text: finder.t("Duplicate Track Finder", "Kopya Parça Bulucu")
                        elide: Text.ElideRight
                        color: ZorvGlassTokens.textPrimary
                        font.pixelSize: 18
                        font.bold: true
                    }
                    Text {
                        Layout.fillWidth: true
                        text: finder.t("SHA-256 Exact + Fuzzy (±3s) Duplicate Cleaner · Keeps Best Quality Lossless",
                                       "SHA-256 Birebir + Akıllı (±3sn) Kopya Temizleyici · En Yüksek Kaliteyi Korur")
                        wrapMode: Text.WordWrap
                        color: ZorvGlassTokens.textSecondary
                        font.pixelSize: 12
                    }
                }
                ZorvPrimaryButton {
                    id: scanButton
                    objectName: "scanDuplicatesButton"
                    enabled: !Studio.duplicates.isScanning
                    text: Studio.duplicates.isScanning ? "" : finder.t("Scan Duplicates", "Kopyaları Tara")
                    Accessible.name: finder.t("Scan Duplicates", "Kopyaları Tara")
                    icon.source: Studio.duplicates.isScanning ? "" : "qrc:/zorvmusic/symbols/arrow.clockwise.svg"
                    // While scanning the label is a progress indicator; the button keeps its size.
                    implicitWidth: Math.max(implicitContentWidth + leftPadding + rightPadding, 60)
                    onClicked: Studio.duplicates.scan()
                    BusyIndicator {
                        objectName: "duplicateScanIndicator"
                        anchors.centerIn: parent
                        visible: Studio.duplicates.isScanning
                        running: visible
                        width: 18
                        height: 18
                    }
                }
            }

            // ---- before the first scan ----
            ZorvGlassCard {
                objectName: "duplicateIntroCard"
                visible: !Studio.duplicates.hasSummary
                Layout.fillWidth: true
                padding: 24
                radius: 14
                implicitHeight: introColumn.implicitHeight + 2 * padding

                ColumnLayout {
                    id: introColumn
                    width: parent.width
                    spacing: 10
                    Row {
                        spacing: 7
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "doc.on.doc.fill"
                            size: 16
                            color: finder.accent
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: finder.t("Audiophile Duplicate Auditor", "Odyofil Kopya Denetçisi")
                            color: finder.accent
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: finder.t("Detects both exact binary copies (OpenSSL SHA-256) and fuzzy metadata/duration matches (±3s). Automatically recommends keeping the highest-fidelity Lossless/Hi-Res copy (FLAC / ALAC / WAV over AAC / MP3).",
                                       "Hem birebir ikili kopyaları (OpenSSL SHA-256) hem de benzer etiket/süre (±3sn) eşleşmelerini bulur. Otomatik olarak en yüksek kaliteli Kayıpsız/Hi-Res kopyayı (AAC/MP3 yerine FLAC/ALAC/WAV) korumanızı önerir.")
                        wrapMode: Text.WordWrap
                        color: ZorvGlassTokens.textSecondary
                        font.pixelSize: 13
                    }
                    ZorvPrimaryButton {
                        objectName: "scanLibraryNowButton"
                        text: finder.t("Scan Library Now", "Kütüphaneyi Şimdi Tara")
                        Accessible.name: text
                        icon.source: "qrc:/zorvmusic/symbols/magnifyingglass.svg"
                        onClicked: Studio.duplicates.scan()
                    }
                }
            }

            // ---- the last scan's figures ----
            RowLayout {
                objectName: "duplicateFigures"
                visible: Studio.duplicates.hasSummary
                Layout.fillWidth: true
                spacing: 12
                FigureTile {
                    objectName: "exactGroupsFigure"
                    title: finder.t("Exact SHA-256 Groups", "Birebir SHA-256 Grupları")
                    value: String(Studio.duplicates.exactGroupCount)
                    tone: ZorvGlassTokens.warning
                }
                FigureTile {
                    objectName: "fuzzyGroupsFigure"
                    title: finder.t("Fuzzy Metadata Groups", "Akıllı Etiket Grupları")
                    value: String(Studio.duplicates.fuzzyGroupCount)
                    tone: finder.accent
                }
                FigureTile {
                    objectName: "redundantCopiesFigure"
                    title: finder.t("Redundant Copies", "Fazla Kopyalar")
                    value: String(Studio.duplicates.redundantCount)
                    tone: ZorvGlassTokens.danger
                }
                FigureTile {
                    objectName: "reclaimableSpaceFigure"
                    title: finder.t("Reclaimable Space", "Kazanılabilir Alan")
                    value: Studio.duplicates.reclaimableText
                    tone: ZorvGlassTokens.success
                }
            }

            // ---- a scan that found nothing ----
            ZorvGlassCard {
                objectName: "zeroDuplicatesCard"
                visible: Studio.duplicates.hasSummary && Studio.duplicates.groups.count === 0
                Layout.fillWidth: true
                padding: 24
                radius: 14
                implicitHeight: zeroRow.implicitHeight + 2 * padding

                RowLayout {
                    id: zeroRow
                    width: parent.width
                    spacing: 14
                    SymbolIcon {
                        symbol: "checkmark.seal.fill"
                        size: 34
                        color: ZorvGlassTokens.success
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            objectName: "zeroDuplicatesTitle"
                            Layout.fillWidth: true
                            text: finder.t("Zero Duplicates Found", "Kopya Parça Bulunmadı")
                            color: ZorvGlassTokens.textPrimary
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                        }
                        Text {
                            Layout.fillWidth: true
                            text: finder.t("Your library has no exact SHA-256 or metadata/duration (±3s) duplicates.",
                                           "Kütüphanenizde birebir SHA-256 veya etiket/süre (±3sn) kopyası bulunmuyor.")
                            wrapMode: Text.WordWrap
                            color: ZorvGlassTokens.textSecondary
                            font.pixelSize: 11
                        }
                    }
                }
            }

            // The gap between the last block and the first group.
            Item {
                visible: groupList.count > 0
                implicitHeight: 0
            }
        }

        delegate: ZorvGlassCard {
            id: group
            required property int index
            required property string groupID
            required property string kind
            required property string kindBadge
            required property string matchReason
            required property string reclaimableText
            required property var tracks

            readonly property color kindTone: kind === "exactSHA256" ? ZorvGlassTokens.warning : finder.accent

            objectName: "duplicateGroup:" + index
            x: 20
            width: groupList.width - 40
            padding: 14
            radius: 14
            implicitHeight: groupColumn.implicitHeight + 2 * padding

            ColumnLayout {
                id: groupColumn
                width: parent.width
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Rectangle {
                        implicitWidth: kindText.implicitWidth + 16
                        implicitHeight: kindText.implicitHeight + 6
                        radius: height / 2
                        color: ZorvGlassTokens.surface2
                        Text {
                            id: kindText
                            objectName: "duplicateGroupKind:" + group.index
                            anchors.centerIn: parent
                            text: group.kindBadge
                            color: group.kindTone
                            font.pixelSize: 10
                            font.bold: true
                            font.family: "monospace"
                        }
                    }
                    Text {
                        objectName: "duplicateGroupReason:" + group.index
                        Layout.fillWidth: true
                        text: group.matchReason
                        elide: Text.ElideRight
                        color: ZorvGlassTokens.textPrimary
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "duplicateGroupReclaimable:" + group.index
                        text: group.reclaimableText
                        color: ZorvGlassTokens.success
                        font.pixelSize: 11
                        font.bold: true
                        font.family: "monospace"
                    }
                    ZorvGlassButton {
                        objectName: "keepBestQualityButton:" + group.index
                        isActive: true
                        text: finder.t("Keep Best Quality", "En Kaliteliyi Koru")
                        Accessible.name: text
                        icon.source: "qrc:/zorvmusic/symbols/trash.svg"
                        onClicked: Studio.duplicates.trashGroup(group.index)
                    }
                }

                Repeater {
                    model: group.tracks
                    delegate: Rectangle {
                        id: copy
                        required property int index
                        required property string title
                        required property string path
                        required property bool isKept
                        required property bool isHiRes
                        required property bool isLossless
                        required property string qualityPill
                        required property string sizeText

                        objectName: "duplicateCopy:" + group.index + ":" + index
                        Layout.fillWidth: true
                        implicitHeight: copyRow.implicitHeight + 16
                        radius: 8
                        color: isKept ? finder.faded(ZorvGlassTokens.success, 0.10) : ZorvGlassTokens.surface1

                        RowLayout {
                            id: copyRow
                            x: 8
                            y: 8
                            width: parent.width - 16
                            spacing: 10
                            SymbolIcon {
                                objectName: "duplicateCopyMark:" + group.index + ":" + copy.index
                                symbol: copy.isKept ? "checkmark.shield.fill" : "minus.circle"
                                size: 16
                                color: copy.isKept ? ZorvGlassTokens.success : ZorvGlassTokens.danger
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Row {
                                    id: titleRow
                                    Layout.fillWidth: true
                                    spacing: 6
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        // As wide as the title; elided only when the badge would not fit beside it.
                                        width: Math.min(implicitWidth, titleRow.width - (keepBadge.visible ? keepBadge.width + titleRow.spacing : 0))
                                        text: copy.title
                                        elide: Text.ElideRight
                                        color: ZorvGlassTokens.textPrimary
                                        font.pixelSize: 13
                                        font.weight: Font.DemiBold
                                    }
                                    Rectangle {
                                        id: keepBadge
                                        objectName: "keepBestBadge:" + group.index + ":" + copy.index
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: copy.isKept
                                        implicitWidth: keepText.implicitWidth + 12
                                        implicitHeight: keepText.implicitHeight + 4
                                        radius: height / 2
                                        color: ZorvGlassTokens.success
                                        Text {
                                            id: keepText
                                            anchors.centerIn: parent
                                            text: finder.t("KEEP BEST", "EN İYİ")
                                            color: "black"
                                            font.pixelSize: 9
                                            font.weight: Font.Black
                                            font.family: "monospace"
                                        }
                                    }
                                }
                                Text {
                                    objectName: "duplicateCopyPath:" + group.index + ":" + copy.index
                                    Layout.fillWidth: true
                                    text: copy.path
                                    elide: Text.ElideMiddle
                                    color: ZorvGlassTokens.textMuted
                                    font.pixelSize: 11
                                    font.family: "monospace"
                                }
                            }
                            AudioQualityBadge {
                                isHiRes: copy.isHiRes
                                isLossless: copy.isLossless
                                shortQualityPill: copy.qualityPill
                            }
                            Text {
                                Layout.preferredWidth: 68
                                horizontalAlignment: Text.AlignRight
                                text: copy.sizeText
                                color: ZorvGlassTokens.textSecondary
                                font.pixelSize: 11
                                font.family: "monospace"
                            }
                        }
                    }
                }
            }
        }
    }

    // One figure of the last scan: its title over its value in the figure's colour. The four share the
    // row's width.
    component FigureTile: ZorvGlassCard {
        id: tile
        property string title
        property string value
        property color tone
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        padding: 12
        radius: 12
        implicitHeight: tileColumn.implicitHeight + 2 * padding
        ColumnLayout {
            id: tileColumn
            width: parent.width
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: tile.title
                elide: Text.ElideRight
                color: ZorvGlassTokens.textSecondary
                font.pixelSize: 11
            }
            Text {
                objectName: tile.objectName + ":value"
                Layout.fillWidth: true
                text: tile.value
                color: tile.tone
                font.pixelSize: 19
                font.bold: true
                font.family: "monospace"
            }
        }
    }
}
