import QtQuick
import QtQuick.Templates as T

// The one button of a view that matters most: dark text on white, pressing sinks it a little.
T.Button {
    id: button

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7
    font.pixelSize: ZorvGlassTokens.primaryButtonFontSize
    font.weight: Font.DemiBold
    scale: down ? 0.98 : 1
    opacity: enabled ? 1 : 0.45

    Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }

    contentItem: Text {
        text: button.text
        font: button.font
        color: Qt.rgba(0, 0, 0, 0.9)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: ZorvGlassTokens.primaryButtonRadius
        color: Qt.rgba(1, 1, 1, button.down ? 0.82 : 0.96)
        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }
}
