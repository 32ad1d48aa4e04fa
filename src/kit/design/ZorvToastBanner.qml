import QtQuick

// A short message at the top of a surface; errors are marked in the danger colour.
Rectangle {
    id: banner

    property string message
    property bool isError: false

    implicitWidth: Math.min(label.implicitWidth + 2 * 16 + mark.width + 8, 560)
    implicitHeight: label.implicitHeight + 2 * 9
    radius: height / 2
    color: Qt.rgba(0.04, 0.09, 0.10, 0.92)
    border.width: 1
    border.color: isError ? ZorvGlassTokens.danger : ZorvGlassTokens.borderStrong

    Rectangle {
        id: mark
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: 8
        radius: 4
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
        color: ZorvGlassTokens.textPrimary
        font.pixelSize: ZorvGlassTokens.bodyFontSize
        font.weight: Font.Medium
    }
}
