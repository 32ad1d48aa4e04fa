import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0

// The signal path in a word: a dot in the verdict's colour and the short text; opens the DAC studio.
// Its tooltip adds the last proof of the path, with when it was taken.
AbstractButton {
    id: pill

    readonly property color dotColor: {
        switch (Studio.output.signalPathState) {
        case "bitPerfectMatch": return Qt.rgba(62 / 255, 230 / 255, 168 / 255, 1)
        case "dspActiveMatch": return ZorvGlassTokens.accent
        case "upsampling":
        case "downsampling": return ZorvGlassTokens.warning
        default: return ZorvGlassTokens.textMuted
        }
    }

    objectName: "signalPathPill"
    Accessible.name: Studio.language.t("Open DAC & Signal Path Studio", "DAC ve Sinyal Yolu Stüdyosunu Aç")
    hoverEnabled: true
    implicitWidth: Math.min(content.implicitWidth + 18, 224)
    implicitHeight: content.implicitHeight + 8
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: Studio.output.verificationText.length > 0 ? Accessible.name + "\n" + Studio.output.verificationText
                                                            : Accessible.name

    background: Rectangle {
        radius: height / 2
        color: pill.hovered ? ZorvGlassTokens.surface2 : ZorvGlassTokens.surface1
        border.width: 1
        border.color: ZorvGlassTokens.borderSubtle
    }

    contentItem: Row {
        id: content
        leftPadding: 9
        spacing: 5
        Rectangle {
            objectName: "signalPathDot"
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: pill.dotColor
        }
        Text {
            objectName: "signalPathText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 224 - 18 - 11)
            text: Studio.output.signalPathText
            elide: Text.ElideRight
            color: ZorvGlassTokens.textSecondary
            font.pixelSize: 10
            font.weight: Font.Medium
            font.family: "monospace"
        }
    }
}
