import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Controls.impl
import Zorv.Design

// A check box on glass: an accent square with a check mark when on.
CheckBox {
    id: box

    Accessible.name: text
    spacing: 7
    padding: 0
    font.pixelSize: ZorvGlassTokens.bodyFontSize

    indicator: Rectangle {
        x: box.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        radius: 4
        color: box.checked ? ZorvGlassTokens.accent : ZorvGlassTokens.surface2
        border.width: 1
        border.color: box.checked ? ZorvGlassTokens.accent : ZorvGlassTokens.borderStrong
        IconImage {
            anchors.centerIn: parent
            visible: box.checked
            source: "qrc:/zorvmusic/symbols/checkmark.svg"
            sourceSize: Qt.size(12, 12)
            color: "black"
        }
    }
    contentItem: Text {
        leftPadding: box.indicator.width + box.spacing
        text: box.text
        font: box.font
        color: ZorvGlassTokens.textPrimary
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
    }
}
