import QtQuick
import QtQuick.Controls.impl

// A short message floating over a surface: an icon (a check, or a warning for an error) and the text
// in white on a dark capsule. The surface supplies the two icons from its own symbol set.
Rectangle {
    id: banner

    property string message
    property bool isError: false
    property url successIcon
    property url errorIcon

    implicitWidth: Math.min(label.implicitWidth + 2 * 16 + mark.width + 8, 560)
    implicitHeight: label.implicitHeight + 2 * 10
    radius: height / 2
    color: Qt.rgba(0, 0, 0, 0.84)
    border.width: 1
    border.color: isError ? ZorvGlassTokens.danger : ZorvGlassTokens.borderStrong

    // A soft shadow under the capsule.
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.margins: -3
        anchors.topMargin: 1
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    IconImage {
        id: mark
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 15
        height: 15
        sourceSize: Qt.size(15, 15)
        source: banner.isError ? banner.errorIcon : banner.successIcon
        color: banner.isError ? ZorvGlassTokens.danger : ZorvGlassTokens.accent
    }

    Text {
        id: label
        objectName: "toastText"
        anchors.left: mark.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: banner.message
        elide: Text.ElideRight
        color: "white"
        font.pixelSize: ZorvGlassTokens.bodyFontSize
        font.weight: Font.Medium
    }
}
