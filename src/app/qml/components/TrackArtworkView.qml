import QtQuick
import Zorv.Design

// Interim cover tile: the placeholder only, until the artwork provider lands.
Rectangle {
    property string artworkKey
    property real size: 50
    property real cornerRadius: 8
    width: size
    height: size
    radius: cornerRadius
    border.width: 1
    border.color: ZorvGlassTokens.borderSubtle
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0; color: Qt.rgba(26 / 255, 111 / 255, 96 / 255, 1) }
        GradientStop { position: 0.5; color: Qt.rgba(14 / 255, 59 / 255, 59 / 255, 1) }
        GradientStop { position: 1; color: Qt.rgba(8 / 255, 29 / 255, 34 / 255, 1) }
    }
    SymbolIcon {
        anchors.centerIn: parent
        symbol: "music.note"
        size: Math.max(parent.size * 0.36, 12)
        color: Qt.rgba(71 / 255, 230 / 255, 193 / 255, 0.9)
    }
}
