import QtQuick
import QtQuick.Layouts
import Zorv.Design

// The version screen: the running version, the release history and the recent records of the
// application's log, with a level filter, copy, the log folder and clear. With `closable` it shows a
// close button (also Escape) that asks for `closeRequested`.
ColumnLayout {
    id: view

    property string appName
    property string language
    property string shortVersion: history.shortVersion
    property string buildNumber: history.buildNumber
    property alias fallbackReleases: history.fallbackReleases
    property bool closable: false
    property alias releases: history
    property alias logEntries: entries

    signal closeRequested()

    // A label and its value on a small capsule.
    component Chip: Rectangle {
        property string label
        property string value
        width: chipText.implicitWidth + 16
        height: chipText.implicitHeight + 8
        radius: height / 2
        color: ZorvGlassTokens.surface2
        border.width: 1
        border.color: ZorvGlassTokens.borderSubtle
        Text {
            id: chipText
            anchors.centerIn: parent
            text: parent.label + "  " + parent.value
            color: ZorvGlassTokens.textPrimary
            font.pixelSize: ZorvGlassTokens.captionFontSize
            font.family: "monospace"
        }
    }

    spacing: 14

    function tr(en, trText) { return ZorvLocalizedText.text(en, trText, view.language) }

    ZorvReleaseHistoryModel {
        id: history
        appName: view.appName
        language: view.language
    }

    ZorvLogEntryListModel {
        id: entries
        appName: view.appName
    }

    Component.onCompleted: entries.reload()

    Shortcut {
        enabled: view.closable && view.visible
        sequence: "Escape"
        onActivated: view.closeRequested()
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        ZorvBrandMark { size: 24 }
        Text {
            objectName: "versionScreenTitle"
            Layout.fillWidth: true
            text: view.appName + " · " + view.tr("Version & Logs", "Sürüm & Loglar")
            color: ZorvGlassTokens.textPrimary
            font.pixelSize: 17
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        ZorvGlassButton {
            objectName: "versionScreenClose"
            visible: view.closable
            text: "\u2715"
            Accessible.name: view.tr("Close", "Kapat")
            onClicked: view.closeRequested()
        }
    }

    ZorvGlassCard {
        Layout.fillWidth: true
        implicitHeight: versionColumn.implicitHeight + 2 * padding
        ColumnLayout {
            id: versionColumn
            width: parent.width
            spacing: 6
            Text {
                objectName: "versionCardTitle"
                text: view.tr("Version & Release Info", "Sürüm Bilgileri")
                color: ZorvGlassTokens.textPrimary
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                text: view.tr("Application version details, full release changelog from initial release to latest, and runtime logs.",
                              "Uygulama sürüm bilgileri, ilk sürümden son sürüme kadar tüm değişiklik geçmişi ve çalışma logları.")
                color: ZorvGlassTokens.textSecondary
                font.pixelSize: ZorvGlassTokens.captionFontSize
                wrapMode: Text.Wrap
            }
            Row {
                spacing: 8
                Chip { objectName: "versionChip"; label: view.tr("Version", "Sürüm"); value: "v" + view.shortVersion }
                Chip { objectName: "buildChip"; label: "Build"; value: "#" + view.buildNumber }
            }
        }
    }

    ZorvGlassCard {
        Layout.fillWidth: true
        implicitHeight: historyColumn.implicitHeight + 2 * padding
        ColumnLayout {
            id: historyColumn
            width: parent.width
            spacing: 8
            Text {
                text: view.tr("Release History (CHANGELOG)", "Sürüm Geçmişi (Değişiklik Logu)")
                color: ZorvGlassTokens.textPrimary
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "noReleasesText"
                visible: history.count === 0
                text: view.tr("No release log records found for this build.", "Bu derleme için sürüm geçmişi kaydı bulunamadı.")
                color: ZorvGlassTokens.textMuted
                font.pixelSize: ZorvGlassTokens.captionFontSize
            }
            Repeater {
                model: history
                delegate: ColumnLayout {
                    required property string versionText
                    required property string buildLine
                    required property string date
                    required property string summary
                    required property var details
                    Layout.fillWidth: true
                    spacing: 3
                    RowLayout {
                        spacing: 10
                        Text {
                            objectName: "releaseVersion"
                            text: versionText
                            color: ZorvGlassTokens.accent
                            font.family: "monospace"
                            font.weight: Font.Bold
                            font.pixelSize: ZorvGlassTokens.bodyFontSize
                        }
                        Text { text: buildLine; color: ZorvGlassTokens.textSecondary; font.pixelSize: ZorvGlassTokens.captionFontSize }
                        Text { text: date; color: ZorvGlassTokens.textMuted; font.pixelSize: ZorvGlassTokens.captionFontSize }
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: summary.length > 0
                        text: summary
                        color: ZorvGlassTokens.textPrimary
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        model: details
                        delegate: Text {
                            required property string modelData
                            Layout.fillWidth: true
                            text: "\u2022 " + modelData
                            color: ZorvGlassTokens.textSecondary
                            font.pixelSize: ZorvGlassTokens.captionFontSize
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }

    ZorvGlassCard {
        Layout.fillWidth: true
        implicitHeight: logColumn.implicitHeight + 2 * padding
        ColumnLayout {
            id: logColumn
            width: parent.width
            spacing: 8
            Text {
                text: view.tr("Rotating Runtime Logs", "Uygulama Çalışma Logları")
                color: ZorvGlassTokens.textPrimary
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: ["debug", "info", "warn", "error"]
                    delegate: ZorvGlassButton {
                        required property string modelData
                        objectName: "logLevel_" + modelData
                        text: entries.levelChoiceLabel(modelData, view.language)
                        Accessible.name: text
                        isActive: entries.minimumLevel === modelData
                        onClicked: entries.minimumLevel = modelData
                    }
                }
                ZorvGlassButton {
                    id: refreshButton
                    objectName: "logRefresh"
                    text: "\u21BB"
                    Accessible.name: view.tr("Refresh logs", "Logları yenile")
                    hoverEnabled: true
                    onClicked: entries.reload()
                    ZorvToolTip { shown: refreshButton.hovered; text: refreshButton.Accessible.name }
                }
                ZorvGlassButton {
                    id: copyButton
                    objectName: "logCopy"
                    property bool copied: false
                    text: copied ? view.tr("Copied", "Kopyalandı") : view.tr("Copy", "Kopyala")
                    Accessible.name: text
                    onClicked: { entries.copyToClipboard(); copied = true }
                }
                ZorvGlassButton {
                    objectName: "logFolder"
                    text: view.tr("Folder", "Klasör")
                    Accessible.name: text
                    onClicked: entries.revealFolder()
                }
                ZorvGlassButton {
                    objectName: "logClear"
                    text: view.tr("Clear", "Temizle")
                    Accessible.name: text
                    onClicked: { entries.clear(); copyButton.copied = false }
                }
            }
            Text {
                objectName: "noLogEntriesText"
                visible: entries.count === 0
                text: view.tr("No runtime log entries match the filter yet.", "Filtreye uyan çalışma logu henüz yok.")
                color: ZorvGlassTokens.textMuted
                font.pixelSize: ZorvGlassTokens.captionFontSize
            }
            ListView {
                objectName: "logEntryList"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 260)
                visible: entries.count > 0
                clip: true
                model: entries
                boundsBehavior: Flickable.StopAtBounds
                delegate: Row {
                    required property string time
                    required property string level
                    required property string levelLabel
                    required property string category
                    required property string message
                    width: ListView.view.width
                    spacing: 8
                    Text {
                        text: time
                        color: ZorvGlassTokens.textMuted
                        font.family: "monospace"
                        font.pixelSize: 10
                    }
                    Text {
                        width: 40
                        text: levelLabel
                        color: level === "error" ? ZorvGlassTokens.danger : level === "warn" ? ZorvGlassTokens.warning : ZorvGlassTokens.textMuted
                        font.family: "monospace"
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "logEntryText"
                        width: parent.width - x
                        text: "[" + category + "] " + message
                        color: ZorvGlassTokens.textSecondary
                        font.family: "monospace"
                        font.pixelSize: 10
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
