import QtQuick
import QtQuick.Templates as T

// An on/off switch with its label before it: a pill that fills with the accent when on.
T.Switch {
    id: control

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding
    padding: 4
    spacing: 10
    font.pixelSize: ZorvGlassTokens.bodyFontSize
    opacity: enabled ? 1 : 0.45
    Accessible.name: text

    indicator: Rectangle {
        implicitWidth: 34
        implicitHeight: 20
        x: control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? ZorvGlassTokens.accent : ZorvGlassTokens.surface3
        border.width: 1
        border.color: control.checked ? ZorvGlassTokens.accent : ZorvGlassTokens.borderStrong
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: control.down ? Qt.rgba(1, 1, 1, 0.8) : "white"
            Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        }
    }

    contentItem: Text {
        leftPadding: 0
        rightPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: ZorvGlassTokens.textPrimary
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
}
