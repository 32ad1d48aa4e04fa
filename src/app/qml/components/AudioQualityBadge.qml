import QtQuick
import Zorv.Design

// A track's quality in a small capsule: gold with sparkles for hi-res, the accent for lossless.
Rectangle {
    id: badge

    property bool isHiRes: false
    property bool isLossless: false
    property string shortQualityPill

    readonly property color tone: isHiRes ? ZorvGlassTokens.hiResGold : isLossless ? ZorvGlassTokens.accent : ZorvGlassTokens.textSecondary

    implicitWidth: row.implicitWidth + 14
    implicitHeight: row.implicitHeight + 6
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, isHiRes ? 0.18 : 0.12)
    border.width: 0.8
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.45)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Image {
            anchors.verticalCenter: parent.verticalCenter
            visible: badge.isHiRes
            // The gold of the hi-res look is drawn into this copy of the symbol.
            source: "qrc:/zorvmusic/symbols/sparkles-gold.svg"
            sourceSize: Qt.size(10, 10)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.shortQualityPill
            color: badge.tone
            font.pixelSize: 10
            font.bold: true
            font.family: "monospace"
        }
    }
}
