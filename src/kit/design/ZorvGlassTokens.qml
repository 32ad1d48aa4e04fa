pragma Singleton
import QtQuick

// The suite's colours, sizes and fonts for a dark ground: surfaces and text are white at some opacity.
// Views take every colour, radius and font size from here.
QtObject {
    readonly property color surface1: Qt.rgba(1, 1, 1, 0.06)
    readonly property color surface2: Qt.rgba(1, 1, 1, 0.10)
    readonly property color surface3: Qt.rgba(1, 1, 1, 0.16)
    readonly property color borderSubtle: Qt.rgba(1, 1, 1, 0.14)
    readonly property color borderStrong: Qt.rgba(1, 1, 1, 0.28)
    readonly property color textPrimary: Qt.rgba(1, 1, 1, 0.96)
    readonly property color textSecondary: Qt.rgba(1, 1, 1, 0.72)
    readonly property color textMuted: Qt.rgba(1, 1, 1, 0.50)
    readonly property color success: Qt.rgba(62 / 255, 230 / 255, 168 / 255, 1)
    readonly property color warning: Qt.rgba(1, 184 / 255, 77 / 255, 1)
    readonly property color danger: Qt.rgba(1, 100 / 255, 124 / 255, 1)
    readonly property color accentViolet: Qt.rgba(169 / 255, 139 / 255, 1, 1)
    readonly property color accentCyan: Qt.rgba(56 / 255, 232 / 255, 1, 1)

    // This product's palette (deep emerald): its accent and the three stops of its ground.
    readonly property color accent: Qt.rgba(71 / 255, 230 / 255, 193 / 255, 1)
    readonly property color groundTop: Qt.rgba(21 / 255, 98 / 255, 86 / 255, 1)
    readonly property color groundMiddle: Qt.rgba(16 / 255, 63 / 255, 61 / 255, 1)
    readonly property color groundBottom: Qt.rgba(11 / 255, 33 / 255, 36 / 255, 1)
    readonly property color hiResGold: Qt.rgba(1, 209 / 255, 102 / 255, 1)

    // Font sizes in pixels (the design's points, rounded to whole pixels).
    readonly property int buttonFontSize: 13
    readonly property int primaryButtonFontSize: 13
    readonly property int bodyFontSize: 13
    readonly property int captionFontSize: 11
    readonly property int titleFontSize: 20

    readonly property real buttonRadius: 8
    readonly property real primaryButtonRadius: 9
    readonly property real cardRadius: 14
    readonly property real pressedOpacity: 0.78
}
