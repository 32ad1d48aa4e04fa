import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design

// A flat round button showing one symbol of the bundled icon set, tinted for the dark surfaces.
ToolButton {
    id: button

    required property string iconName
    property color tint: ZorvGlassTokens.textPrimary
    property int size: 32

    implicitWidth: size
    implicitHeight: size
    display: AbstractButton.IconOnly
    icon.source: "qrc:/zorvmusic/symbols/" + iconName + ".svg"
    icon.color: tint
    icon.width: size / 2
    icon.height: size / 2
    background: Rectangle {
        radius: width / 2
        color: button.down ? ZorvGlassTokens.surface3 : button.hovered ? ZorvGlassTokens.surface2 : "transparent"
    }
}
