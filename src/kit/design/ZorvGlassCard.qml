import QtQuick

// Content on a faint glass panel: padded, rounded, outlined with the subtle border.
Rectangle {
    id: card

    property real padding: 14
    default property alias content: holder.data

    radius: ZorvGlassTokens.cardRadius
    color: ZorvGlassTokens.surface1
    border.color: ZorvGlassTokens.borderSubtle
    border.width: 1
    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: card.padding
    }
}
