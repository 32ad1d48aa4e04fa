import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The bar along the top: brand and version, the search field, and Mini Bar / Open / Scan.
Item {
    id: header

    property alias searchField: searchInput
    signal versionBadgeClicked()

    implicitHeight: Math.max(52, content.implicitHeight + 16)

    Row {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Row {
            id: brand
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            ZorvBrandMark {
                anchors.verticalCenter: parent.verticalCenter
                size: 24
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Row {
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "ZorvMusic"
                        color: ZorvGlassTokens.textPrimary
                        font.pixelSize: 15
                        font.bold: true
                    }
                    ZorvVersionBadgeButton {
                        objectName: "versionBadge"
                        anchors.verticalCenter: parent.verticalCenter
                        appName: "ZorvMusic"
                        version: Studio.versionTag
                        onClicked: header.versionBadgeClicked()
                    }
                }
                Text {
                    text: Studio.language.t("Hi-Res Audiophile Player · 10-Band EQ · Tag Studio",
                                            "Hi-Res Odyofil Oynatıcı · 10-Bant EQ · Etiket Stüdyosu")
                    color: ZorvGlassTokens.textMuted
                    font.pixelSize: 11
                    elide: Text.ElideRight
                }
            }
        }

        Item {
            width: Math.max(0, content.width - brand.width - search.width - buttons.width - 3 * content.spacing)
            height: 1
        }

        Rectangle {
            id: search
            anchors.verticalCenter: parent.verticalCenter
            width: 270
            height: 30
            radius: 8
            color: ZorvGlassTokens.surface2
            border.width: 1
            border.color: searchInput.activeFocus ? Qt.rgba(ZorvGlassTokens.accent.r, ZorvGlassTokens.accent.g, ZorvGlassTokens.accent.b, 0.6)
                                                  : ZorvGlassTokens.borderSubtle

            SymbolIcon {
                id: searchIcon
                anchors.left: parent.left
                anchors.leftMargin: 9
                anchors.verticalCenter: parent.verticalCenter
                symbol: "magnifyingglass"
                size: 13
                color: ZorvGlassTokens.textMuted
            }
            TextInput {
                id: searchInput
                objectName: "searchField"
                Accessible.role: Accessible.EditableText
                Accessible.name: Studio.language.t("Search", "Ara")
                anchors.left: searchIcon.right
                anchors.leftMargin: 7
                anchors.right: clearButton.visible ? clearButton.left : parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                text: Studio.browser.searchQuery
                onTextEdited: Studio.browser.searchQuery = text
                color: ZorvGlassTokens.textPrimary
                selectionColor: Qt.rgba(ZorvGlassTokens.accent.r, ZorvGlassTokens.accent.g, ZorvGlassTokens.accent.b, 0.45)
                font.pixelSize: 13
                Keys.onEscapePressed: Studio.browser.searchQuery = ""
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: searchInput.text.length === 0
                    text: Studio.language.t("Search tracks, artists, albums, FLAC…", "Parça, sanatçı, albüm, FLAC ara…")
                    color: ZorvGlassTokens.textMuted
                    font.pixelSize: 12
                    width: parent.width
                    elide: Text.ElideRight
                }
            }
            SurfaceIconButton {
                id: clearButton
                objectName: "searchClearButton"
                Accessible.name: Studio.language.t("Clear search", "Aramayı temizle")
                anchors.right: parent.right
                anchors.rightMargin: 3
                anchors.verticalCenter: parent.verticalCenter
                visible: Studio.browser.searchQuery.length > 0
                iconName: "xmark.circle.fill"
                tint: ZorvGlassTokens.textMuted
                size: 24
                onClicked: Studio.browser.searchQuery = ""
            }
        }

        Row {
            id: buttons
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            ZorvGlassButton {
                objectName: "miniBarButton"
                text: Studio.language.t("Mini Bar", "Mini Bar")
                Accessible.name: text
                icon.source: "qrc:/zorvmusic/symbols/rectangle.compress.vertical.svg"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Studio.language.t("Switch to floating Desktop Mini Bar", "Masaüstü yüzen Mini Bar moduna geç")
                onClicked: Studio.toggleMiniBar()
            }
            ZorvGlassButton {
                objectName: "openButton"
                text: Studio.language.t("Open", "Aç")
                Accessible.name: text
                icon.source: "qrc:/zorvmusic/symbols/plus.circle.svg"
                onClicked: Studio.importAudioFilesViaPanel()
            }
            ZorvGlassButton {
                id: scanButton
                objectName: "scanButton"
                text: Studio.language.t("Scan", "Tara")
                Accessible.name: text
                enabled: !Studio.library.isScanning
                icon.source: Studio.library.isScanning ? "" : "qrc:/zorvmusic/symbols/arrow.clockwise.svg"
                leftPadding: Studio.library.isScanning ? 11 + 20 : 11
                onClicked: Studio.library.rescan(false)
                BusyIndicator {
                    objectName: "scanningIndicator"
                    visible: Studio.library.isScanning
                    running: visible
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                }
            }
        }
    }
}
