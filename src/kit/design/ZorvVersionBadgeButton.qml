import QtQuick
import QtQuick.Templates as T

// The application's version in a small capsule beside its name; a click asks for the version and log
// view (`clicked`).
T.Button {
    id: badge

    property string appName
    property string version
    property string build
    property bool showBuild: false

    text: showBuild && build.length > 0 ? version + " (" + build + ")" : version
    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 4
    opacity: down ? ZorvGlassTokens.pressedOpacity : 1
    hoverEnabled: true
    Accessible.name: appName + " " + text

    contentItem: Text {
        id: label
        text: badge.text
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.family: "monospace"
        color: ZorvGlassTokens.accent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(ZorvGlassTokens.accent.r, ZorvGlassTokens.accent.g, ZorvGlassTokens.accent.b, badge.hovered ? 0.22 : 0.12)
        border.width: 1
        border.color: Qt.rgba(ZorvGlassTokens.accent.r, ZorvGlassTokens.accent.g, ZorvGlassTokens.accent.b, 0.4)
    }
}
