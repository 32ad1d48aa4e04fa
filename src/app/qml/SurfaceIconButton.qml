import QtQuick
import QtQuick.Controls.Fusion

// A flat round button showing one of the bundled icons, tinted for the dark surfaces.
ToolButton {
    id: button

    required property string iconName
    property color tint: "#e8ebf0"
    property int size: 32

    implicitWidth: size
    implicitHeight: size
    display: AbstractButton.IconOnly
    icon.source: "qrc:/zorvmusic/icons/" + iconName + ".svg"
    icon.color: tint
    icon.width: size / 2
    icon.height: size / 2
    background: Rectangle {
        radius: width / 2
        color: button.down ? "#39424f" : button.hovered ? "#2c333d" : "transparent"
    }
}
