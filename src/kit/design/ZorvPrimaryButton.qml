import QtQuick
import QtQuick.Controls.impl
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

    spacing: 6
    icon.width: 14
    icon.height: 14
    icon.color: Qt.rgba(0, 0, 0, 0.9)

    contentItem: Row {
        spacing: button.spacing
        IconImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.icon.source.toString().length > 0
            source: button.icon.source
            sourceSize.width: button.icon.width
            sourceSize.height: button.icon.height
            color: button.icon.color
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font: button.font
            color: Qt.rgba(0, 0, 0, 0.9)
        }
    }

    background: Rectangle {
        radius: ZorvGlassTokens.primaryButtonRadius
        color: Qt.rgba(1, 1, 1, button.down ? 0.82 : 0.96)
        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }
}
