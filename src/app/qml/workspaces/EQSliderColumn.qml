import QtQuick
import QtQuick.Templates as T
import Zorv.Design

// One equaliser slider standing upright: the gain as text above, the band's label below. Runs over
// ±12 dB in half-decibel steps; every move is handed to `moved`.
Column {
    id: column

    property string label
    property real gainDB: 0
    property string valueText
    property color tint: ZorvGlassTokens.accent
    property bool isLit: true
    property alias slider: slider

    signal moved(real gainDB)

    spacing: 6

    Text {
        objectName: column.objectName + ":value"
        anchors.horizontalCenter: parent.horizontalCenter
        height: 14
        text: column.valueText
        color: column.isLit ? column.tint : ZorvGlassTokens.textMuted
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.family: "monospace"
        verticalAlignment: Text.AlignVCenter
    }

    T.Slider {
        id: slider
        objectName: column.objectName + ":slider"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 28
        height: 124
        orientation: Qt.Vertical
        from: -12
        to: 12
        stepSize: 0.5
        snapMode: T.Slider.SnapAlways
        topPadding: 8
        bottomPadding: 8
        value: column.gainDB
        live: true
        Accessible.name: column.label
        onMoved: column.moved(value)

        readonly property color lit: column.isLit ? column.tint : ZorvGlassTokens.textMuted
        // Where 0 dB sits: the fill runs from there to the knob.
        readonly property real zeroY: topPadding + (1 - (0 - from) / (to - from)) * availableHeight

        background: Item {
            Rectangle {
                id: track
                x: (slider.width - width) / 2
                y: slider.topPadding
                width: 4
                height: slider.availableHeight
                radius: 2
                color: ZorvGlassTokens.surface2
                border.width: 0.5
                border.color: ZorvGlassTokens.borderSubtle
            }
            Rectangle {
                readonly property real knobY: slider.topPadding + slider.visualPosition * slider.availableHeight
                x: track.x
                y: Math.min(knobY, slider.zeroY)
                width: track.width
                height: Math.abs(knobY - slider.zeroY)
                radius: 2
                color: slider.lit
            }
            Rectangle {
                x: track.x - 3
                y: slider.zeroY
                width: track.width + 6
                height: 1
                color: ZorvGlassTokens.borderStrong
            }
        }

        handle: Rectangle {
            x: (slider.width - width) / 2
            y: slider.topPadding + slider.visualPosition * slider.availableHeight - height / 2
            width: slider.pressed ? 15 : 13
            height: width
            radius: width / 2
            color: "white"
            border.width: 2
            border.color: slider.lit
        }
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: column.label
        color: ZorvGlassTokens.textSecondary
        font.pixelSize: 10
        font.bold: true
        font.family: "monospace"
    }
}
