import QtQuick

// The suite's emblem for one product: a rounded tile in the product's ground colours with the accent
// drawn on it as a small rising spectrum. `style` "filled" is the tile, "plain" the bars alone.
Item {
    id: mark

    property real size: 24
    property string style: "filled"
    property color accent: ZorvGlassTokens.accent

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        visible: mark.style === "filled"
        radius: mark.size * 0.28
        border.width: 1
        border.color: Qt.rgba(mark.accent.r, mark.accent.g, mark.accent.b, 0.55)
        gradient: Gradient {
            GradientStop { position: 0; color: ZorvGlassTokens.groundTop }
            GradientStop { position: 1; color: ZorvGlassTokens.groundBottom }
        }
    }

    // Four bars, tallest in the middle, as the product's headline feature.
    Row {
        anchors.centerIn: parent
        spacing: mark.size * 0.07
        Repeater {
            model: [0.42, 0.78, 0.58, 0.30]
            Rectangle {
                required property real modelData
                anchors.bottom: parent.bottom
                width: mark.size * 0.11
                height: mark.size * 0.62 * modelData
                radius: width / 2
                color: mark.accent
            }
        }
        height: mark.size * 0.62
    }
}
