import QtQuick
import QtQuick.Templates as T
import Zorv.Design
import "../components"

// One album of the grid: its cover (with the gold HI-RES badge for a hi-res album), title, artist and
// "12 tracks · 48:10". The whole card is the button that opens the album.
T.AbstractButton {
    id: card

    property string albumID
    property string title
    property string artist
    property string summary
    property string artworkKey
    property bool isHiRes: false

    readonly property real artworkSize: 158

    objectName: "albumCard:" + albumID
    Accessible.name: title + ", " + artist
    padding: 10
    implicitWidth: artworkSize + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: down ? ZorvGlassTokens.pressedOpacity : 1

    background: RoundedFrame {
        radius: ZorvGlassTokens.cardRadius
        color: card.hovered ? ZorvGlassTokens.surface2 : ZorvGlassTokens.surface1
        borderColor: card.visualFocus ? ZorvGlassTokens.accent : ZorvGlassTokens.borderSubtle
    }

    contentItem: Column {
        spacing: 8

        TrackArtworkView {
            artworkKey: card.artworkKey
            size: Math.min(card.artworkSize, card.availableWidth)
            cornerRadius: 12

            Text {
                objectName: "hiResBadge:" + card.albumID
                visible: card.isHiRes
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                leftPadding: 6
                rightPadding: 6
                topPadding: 2.5
                bottomPadding: 2.5
                text: "HI-RES"
                textFormat: Text.PlainText
                color: "black"
                font.pixelSize: 9
                font.weight: Font.Black
                font.family: "monospace"

                Rectangle {
                    anchors.fill: parent
                    z: -1
                    radius: height / 2
                    color: ZorvGlassTokens.hiResGold
                }
            }
        }

        Column {
            width: parent.width
            spacing: 2

            Text {
                width: parent.width
                text: card.title
                elide: Text.ElideRight
                textFormat: Text.PlainText
                color: ZorvGlassTokens.textPrimary
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                width: parent.width
                text: card.artist
                elide: Text.ElideRight
                textFormat: Text.PlainText
                color: ZorvGlassTokens.textSecondary
                font.pixelSize: 12
            }
            Text {
                width: parent.width
                text: card.summary
                elide: Text.ElideRight
                textFormat: Text.PlainText
                color: ZorvGlassTokens.textMuted
                font.pixelSize: 11
                font.family: "monospace"
            }
        }
    }
}
