import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0

// The seek slider with the elapsed time and the length: while dragged it shows the scrub position and
// seeks once, on release.
Item {
    id: view

    property bool isEnabled: Studio.player.hasCurrentTrack
    property color accent: ZorvGlassTokens.accent
    property bool compactLayout: false

    implicitHeight: compactLayout ? slider.implicitHeight + 16 : slider.implicitHeight
    implicitWidth: 240

    ScrubberDrag {
        id: drag
        currentTime: Studio.player.clockState.currentTime
        duration: Studio.player.clockState.duration
        onSeekRequested: (seconds) => Studio.player.seek(seconds)
    }

    Text {
        id: elapsed
        objectName: "seekElapsed"
        x: 0
        width: view.compactLayout ? implicitWidth : 40
        anchors.verticalCenter: view.compactLayout ? undefined : slider.verticalCenter
        y: view.compactLayout ? slider.height + 2 : 0
        horizontalAlignment: Text.AlignRight
        text: Studio.formatDuration(drag.displayedTime)
        color: ZorvGlassTokens.textSecondary
        font.pixelSize: view.compactLayout ? 10 : 11
        font.family: "monospace"
    }

    Slider {
        id: slider
        objectName: "seekSlider"
        Accessible.name: Studio.language.t("Playback position", "Çalma konumu")
        x: view.compactLayout ? 0 : elapsed.width + 8
        width: view.compactLayout ? view.width : view.width - elapsed.width - total.width - 16
        enabled: view.isEnabled
        from: 0
        to: drag.total
        value: drag.displayedTime
        live: true
        onMoved: drag.scrubTo(value)
        onPressedChanged: if (!pressed) drag.release()

        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: ZorvGlassTokens.surface2
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: slider.enabled ? view.accent : ZorvGlassTokens.textMuted
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.pressed ? 14 : 11
            height: width
            radius: width / 2
            visible: slider.enabled
            color: "white"
        }
    }

    Text {
        id: total
        objectName: "seekTotal"
        anchors.right: parent.right
        width: view.compactLayout ? implicitWidth : 46
        anchors.verticalCenter: view.compactLayout ? undefined : slider.verticalCenter
        y: view.compactLayout ? slider.height + 2 : 0
        text: Studio.formatDuration(Studio.player.clockState.duration)
        color: ZorvGlassTokens.textMuted
        font.pixelSize: view.compactLayout ? 10 : 11
        font.family: "monospace"
    }
}
