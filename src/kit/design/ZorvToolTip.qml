import QtQuick
import QtQuick.Templates as T

// A short hint on glass that appears over its parent while `shown` (usually: while it is hovered).
T.ToolTip {
    id: tip

    property bool shown: false

    visible: shown && text.length > 0
    delay: 500
    x: (parent ? (parent.width - implicitWidth) / 2 : 0)
    y: -implicitHeight - 4
    padding: 6
    font.pixelSize: ZorvGlassTokens.captionFontSize

    contentItem: Text {
        text: tip.text
        font: tip.font
        color: ZorvGlassTokens.textPrimary
    }
    background: Rectangle {
        radius: 6
        color: ZorvGlassTokens.groundBottom
        border.width: 1
        border.color: ZorvGlassTokens.borderStrong
    }
}
