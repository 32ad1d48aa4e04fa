import QtQuick
import QtQuick.Templates as T
import Zorv.Design

// A small on/off switch on glass: the track fills with the tint when on, the knob slides across.
T.Switch {
    id: toggle

    property color tint: ZorvGlassTokens.accent

    implicitWidth: implicitIndicatorWidth + (text.length > 0 ? spacing + implicitContentWidth : 0) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight) + topPadding + bottomPadding
    padding: 2
    spacing: 7
    opacity: enabled ? 1 : 0.45
    font.pixelSize: 12
    font.weight: Font.Medium
    Accessible.name: text

    indicator: Rectangle {
        x: toggle.leftPadding
        y: toggle.topPadding + (toggle.availableHeight - height) / 2
        implicitWidth: 30
        implicitHeight: 17
        radius: height / 2
        color: toggle.checked ? toggle.tint : ZorvGlassTokens.surface2
        border.width: 1
        border.color: toggle.checked ? Qt.rgba(toggle.tint.r, toggle.tint.g, toggle.tint.b, 0.8) : ZorvGlassTokens.borderSubtle
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            x: toggle.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: parent.height - 4
            height: width
            radius: width / 2
            color: "white"
            opacity: toggle.down ? 0.85 : 1
            Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        }
    }

    contentItem: Text {
        leftPadding: toggle.indicator.width + toggle.spacing
        verticalAlignment: Text.AlignVCenter
        text: toggle.text
        font: toggle.font
        color: ZorvGlassTokens.textPrimary
    }
}
