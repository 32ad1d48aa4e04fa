import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The destinations down the left side, in four sections, with their counts.
Rectangle {
    id: sidebar

    signal newPlaylistRequested()

    color: Qt.rgba(0, 0, 0, 0.18)

    ListView {
        id: list
        objectName: "sidebarList"
        anchors.fill: parent
        anchors.margins: 10
        clip: true
        spacing: 2
        boundsBehavior: Flickable.StopAtBounds
        model: Studio.browser.sidebar
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: Loader {
            id: entry
            required property string kind
            required property string title
            required property string symbol
            required property string destination
            required property string badge
            required property bool hasAddButton
            required property bool isSelected
            required property int index

            width: ListView.view.width
            sourceComponent: kind === "section" ? sectionTitle : kind === "note" ? note : row

            Component {
                id: sectionTitle
                Item {
                    implicitHeight: 30
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 9
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 5
                        text: entry.title
                        color: ZorvGlassTokens.textMuted
                        font.pixelSize: 10
                        font.bold: true
                        font.letterSpacing: 0.6
                    }
                    SurfaceIconButton {
                        objectName: "newPlaylistButton"
                        Accessible.name: Studio.language.t("New Playlist", "Yeni Çalma Listesi")
                        visible: entry.hasAddButton
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        iconName: "plus"
                        size: 22
                        tint: ZorvGlassTokens.textSecondary
                        onClicked: sidebar.newPlaylistRequested()
                    }
                }
            }

            Component {
                id: note
                Text {
                    leftPadding: 9
                    topPadding: 4
                    bottomPadding: 4
                    text: entry.title
                    color: ZorvGlassTokens.textMuted
                    font.pixelSize: 12
                    font.italic: true
                }
            }

            Component {
                id: row
                AbstractButton {
                    id: button
                    objectName: "sidebarRow:" + entry.destination
                    Accessible.name: entry.title
                    implicitHeight: label.implicitHeight + 13
                    hoverEnabled: true
                    onClicked: Studio.browser.selectSidebarDestination(entry.destination)

                    background: Rectangle {
                        radius: 8
                        color: entry.isSelected ? Qt.rgba(ZorvGlassTokens.accent.r, ZorvGlassTokens.accent.g, ZorvGlassTokens.accent.b, 0.22)
                             : button.hovered ? ZorvGlassTokens.surface1 : "transparent"
                        border.width: entry.isSelected ? 1 : 0
                        border.color: Qt.rgba(ZorvGlassTokens.accent.r, ZorvGlassTokens.accent.g, ZorvGlassTokens.accent.b, 0.55)
                    }

                    contentItem: Item {
                        SymbolIcon {
                            id: icon
                            x: 9 + (18 - width) / 2
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: entry.symbol
                            size: 14
                            color: entry.isSelected ? ZorvGlassTokens.accent : ZorvGlassTokens.textSecondary
                        }
                        Text {
                            id: label
                            anchors.left: parent.left
                            anchors.leftMargin: 9 + 18 + 8
                            anchors.right: badgeCapsule.visible ? badgeCapsule.left : parent.right
                            anchors.rightMargin: 9
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.title
                            elide: Text.ElideRight
                            color: entry.isSelected ? "white" : ZorvGlassTokens.textSecondary
                            font.pixelSize: 13
                            font.weight: entry.isSelected ? Font.DemiBold : Font.Normal
                        }
                        Rectangle {
                            id: badgeCapsule
                            objectName: "sidebarBadge:" + entry.destination
                            anchors.right: parent.right
                            anchors.rightMargin: 9
                            anchors.verticalCenter: parent.verticalCenter
                            visible: entry.badge.length > 0
                            width: badgeText.implicitWidth + 12
                            height: badgeText.implicitHeight + 3
                            radius: height / 2
                            color: ZorvGlassTokens.surface1
                            Text {
                                id: badgeText
                                anchors.centerIn: parent
                                text: entry.badge
                                color: entry.isSelected ? ZorvGlassTokens.accent : ZorvGlassTokens.textMuted
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                font.family: "monospace"
                            }
                        }
                    }
                }
            }
        }
    }
}
