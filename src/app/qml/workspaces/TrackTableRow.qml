import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// One track in the table: number or playing mark, cover, title and artist, album, quality, time, heart.
Item {
    id: row

    required property int index
    required property string trackID
    required property string title
    required property string artist
    required property string album
    required property int number
    required property string durationText
    required property string qualityBadge
    required property bool isHiRes
    required property bool isLossless
    required property bool isFavorite
    required property string artworkKey
    required property bool isSelected

    readonly property bool isCurrent: trackID === Studio.player.currentTrackID
    // Whether the pointer rests on this row; the table works it out (see its hoveredRow).
    property bool isHovered: false
    readonly property color accent: ZorvGlassTokens.accent

    signal contextMenuRequested(int row, real x, real y)

    height: 48

    Rectangle {
        objectName: "trackRowBackground"
        anchors.fill: parent
        radius: 9
        color: row.isSelected ? Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.20)
             : row.isCurrent ? ZorvGlassTokens.surface2
             : row.isHovered ? ZorvGlassTokens.surface1 : "transparent"
        border.width: row.isSelected || row.isCurrent ? 1 : 0
        border.color: row.isSelected ? Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.60) : ZorvGlassTokens.borderSubtle
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        // The table takes the keyboard from a click on any of its rows.
        onPressed: row.ListView.view.forceActiveFocus()
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                row.contextMenuRequested(row.index, mouse.x, mouse.y)
            else
                Studio.browser.clickDisplayedTrack(row.index, mouse.modifiers)
        }
        onDoubleClicked: (mouse) => { if (mouse.button === Qt.LeftButton) Studio.browser.playDisplayedTrack(row.index) }
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 10

        Item {
            width: 28
            height: parent.height
            SymbolIcon {
                anchors.centerIn: parent
                visible: row.isCurrent
                symbol: Studio.player.isPlaying ? "waveform" : "pause.fill"
                size: 13
                color: row.accent
            }
            Text {
                anchors.centerIn: parent
                visible: !row.isCurrent
                text: row.number
                textFormat: Text.PlainText
                color: ZorvGlassTokens.textMuted
                font.pixelSize: 12
                font.family: "monospace"
            }
        }
        TrackArtworkView {
            anchors.verticalCenter: parent.verticalCenter
            artworkKey: row.artworkKey
            size: 36
            cornerRadius: 6
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28 - 36 - 175 - 145 - 54 - 28 - 6 * parent.spacing
            spacing: 2
            Text {
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: row.isCurrent ? row.accent : ZorvGlassTokens.textPrimary
                font.pixelSize: 13
                font.weight: row.isCurrent ? Font.Bold : Font.Medium
            }
            Text {
                width: parent.width
                text: row.artist
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZorvGlassTokens.textSecondary
                font.pixelSize: 12
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: 175
            text: row.album
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: ZorvGlassTokens.textSecondary
            font.pixelSize: 12
        }
        Item {
            width: 145
            height: parent.height
            AudioQualityBadge {
                anchors.verticalCenter: parent.verticalCenter
                isHiRes: row.isHiRes
                isLossless: row.isLossless
                shortQualityPill: row.qualityBadge
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: 54
            horizontalAlignment: Text.AlignRight
            text: row.durationText
            textFormat: Text.PlainText
            color: ZorvGlassTokens.textSecondary
            font.pixelSize: 12
            font.family: "monospace"
        }
        // A plain heart rather than a full button: a table shows many rows and builds them as it scrolls.
        Item {
            objectName: "rowFavoriteButton"
            Accessible.role: Accessible.Button
            Accessible.name: Studio.language.t("Favorite", "Favori")
            width: 28
            height: parent.height
            SymbolIcon {
                anchors.centerIn: parent
                symbol: row.isFavorite ? "heart.fill" : "heart"
                size: 13
                color: row.isFavorite ? ZorvGlassTokens.danger : ZorvGlassTokens.textMuted
            }
            MouseArea {
                anchors.fill: parent
                onClicked: Studio.toggleFavoriteTrack(row.trackID)
            }
        }
    }
}
