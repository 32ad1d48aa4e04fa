import QtQuick
import Zorv.Design

// A number with minus and plus buttons, `from` to `to` in steps of one; `stepped` reports the new value.
Rectangle {
    id: stepper

    property int value: 1
    property int from: 1
    property int to: 99
    property string accessibleName
    signal stepped(int value)

    implicitWidth: 90
    implicitHeight: 28
    radius: 7
    color: ZorvGlassTokens.surface2
    border.width: 1
    border.color: ZorvGlassTokens.borderSubtle
    opacity: enabled ? 1 : 0.45

    Accessible.role: Accessible.SpinBox
    Accessible.name: accessibleName

    Repeater {
        model: [-1, 1]
        delegate: SurfaceIconButton {
            required property int modelData
            objectName: modelData < 0 ? "stepDown" : "stepUp"
            anchors.verticalCenter: parent.verticalCenter
            x: modelData < 0 ? 2 : stepper.width - width - 2
            size: 24
            iconName: modelData < 0 ? "minus" : "plus"
            Accessible.name: (modelData < 0 ? "− " : "+ ") + stepper.accessibleName
            enabled: modelData < 0 ? stepper.value > stepper.from : stepper.value < stepper.to
            onClicked: stepper.stepped(stepper.value + modelData)
        }
    }
    Text {
        anchors.centerIn: parent
        text: stepper.value
        color: ZorvGlassTokens.textPrimary
        font.pixelSize: ZorvGlassTokens.bodyFontSize
    }
}
