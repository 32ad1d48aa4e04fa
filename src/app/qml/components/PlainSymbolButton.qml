import QtQuick
import QtQuick.Templates as T
import Zorv.Design

// A plain button that is only its symbol, `size` pixels, tinted; its whole frame takes clicks.
T.AbstractButton {
    id: button

    required property string symbol
    property real size: 16
    property color tint: ZorvGlassTokens.textPrimary
    // Moves the symbol sideways, for symbols that look off centre.
    property real symbolShift: 0

    implicitWidth: size
    implicitHeight: size
    hoverEnabled: true
    opacity: down ? ZorvGlassTokens.pressedOpacity : (hovered ? 0.9 : 1)

    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: button.symbolShift
            symbol: button.symbol
            size: button.size
            color: button.tint
        }
    }
    background: null
}
