import QtQuick
import Zorv.Design
import ZorvMusic 1.0

// A thin progress bar that seeks when dragged, with the two times beside it when asked.
Row {
    id: view

    property bool showTimestamps: true
    property bool isEnabled: Studio.player.hasCurrentTrack

    spacing: showTimestamps ? 6 : 0

    ScrubberDrag {
        id: drag
        currentTime: Studio.player.clockState.currentTime
        duration: Studio.player.clockState.duration
        onSeekRequested: (seconds) => Studio.player.seek(seconds)
    }

    Text {
        visible: view.showTimestamps
        width: 32
        anchors.verticalCenter: parent.verticalCenter
        text: Studio.formatDuration(drag.displayedTime)
        color: ZorvGlassTokens.textMuted
        font.pixelSize: ZorvGlassTokens.captionFontSize
        font.family: "monospace"
    }

    Item {
        id: bar
        objectName: "progressBar"
        width: Math.max(1, view.width - (view.showTimestamps ? 2 * (32 + view.spacing) : 0))
        height: 12
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 4
            radius: 2
            color: ZorvGlassTokens.surface2
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: drag.fraction * parent.width
            height: 4
            radius: 2
            color: ZorvGlassTokens.accent
        }
        MouseArea {
            anchors.fill: parent
            enabled: view.isEnabled
            preventStealing: true
            onPressed: (mouse) => drag.dragTo(mouse.x, bar.width)
            onPositionChanged: (mouse) => drag.dragTo(mouse.x, bar.width)
            onReleased: (mouse) => drag.endDragAt(mouse.x, bar.width)
        }
    }

    Text {
        visible: view.showTimestamps
        width: 32
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: Studio.formatDuration(drag.duration)
        color: ZorvGlassTokens.textMuted
        font.pixelSize: ZorvGlassTokens.captionFontSize
        font.family: "monospace"
    }
}
