import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T

// The suite's everyday button: a label on glass, brighter and with a stronger outline while active.
T.Button {
    id: button

    property bool isActive: false

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 11
    rightPadding: 11
    topPadding: 6
    bottomPadding: 6
    spacing: 6
    opacity: down ? ZorvGlassTokens.pressedOpacity : (enabled ? 1 : 0.45)
    font.pixelSize: ZorvGlassTokens.buttonFontSize
    font.weight: Font.Medium
    icon.width: 14
    icon.height: 14
    icon.color: ZorvGlassTokens.textPrimary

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
            visible: button.text.length > 0
            text: button.text
            font: button.font
            color: ZorvGlassTokens.textPrimary
        }
    }

    background: Rectangle {
        radius: ZorvGlassTokens.buttonRadius
        color: button.isActive ? ZorvGlassTokens.surface3 : ZorvGlassTokens.surface2
        border.width: 1
        border.color: button.isActive ? ZorvGlassTokens.borderStrong : ZorvGlassTokens.borderSubtle
    }
}
