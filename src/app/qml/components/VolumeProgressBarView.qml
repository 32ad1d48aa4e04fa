import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0

// The volume: a speaker that mutes and unmutes, a bar to drag and, optionally, the percentage. A drag
// plays at once and is kept when it ends. While a direct output keeps the samples untouched the volume
// is fixed at 100%: the bar stays full, takes no drag and says why when hovered.
Row {
    id: view

    readonly property bool isFixed: Studio.player.isVolumeFixed
    property real volume: isFixed ? 1 : Studio.settings.volume
    property bool compact: false
    property bool showPercentage: true
    readonly property real trackHeight: compact ? 7 : 8.5

    spacing: compact ? 6 : 7
    opacity: isFixed ? 0.6 : 1
    Accessible.description: isFixed ? Studio.player.volumeFixedText : ""
    ToolTip.visible: isFixed && hover.hovered
    ToolTip.delay: 400
    ToolTip.text: Studio.player.volumeFixedText

    HoverHandler {
        id: hover
        objectName: "volumeFixedHover"
    }

    VolumeBarInteraction {
        id: interaction
        volume: view.volume
        onDragVolumeRequested: (value) => Studio.player.setVolumeRealtime(value)
        onCommitVolumeRequested: (value) => Studio.player.setVolume(value)
    }

    ToolButton {
        objectName: "muteButton"
        Accessible.name: interaction.isMuted ? Studio.language.t("Unmute", "Sesi aç") : Studio.language.t("Mute", "Sessize al")
        width: view.compact ? 16 : 18
        height: bar.height
        padding: 0
        display: AbstractButton.IconOnly
        icon.source: "qrc:/zorvmusic/symbols/" + interaction.speakerSymbol + ".svg"
        icon.color: interaction.isMuted ? ZorvGlassTokens.danger : ZorvGlassTokens.accent
        icon.width: view.compact ? 11 : 12
        icon.height: view.compact ? 11 : 12
        background: null
        enabled: !view.isFixed
        onClicked: interaction.toggleMute()
    }

    Item {
        id: bar
        objectName: "volumeBar"
        width: Math.max(1, view.width - x - (percentage.visible ? percentage.width + view.spacing : 0))
        height: view.compact ? 16 : 18

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: view.trackHeight
            radius: height / 2
            color: ZorvGlassTokens.surface2
            border.width: 0.7
            border.color: ZorvGlassTokens.borderSubtle
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: interaction.fillWidth(bar.width)
            height: view.trackHeight
            radius: height / 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(22 / 255, 154 / 255, 131 / 255, 1) }
                GradientStop { position: 0.5; color: ZorvGlassTokens.accent }
                GradientStop { position: 1; color: Qt.rgba(123 / 255, 241 / 255, 216 / 255, 1) }
            }
        }
        Rectangle {
            visible: interaction.showsKnob
            readonly property real size: view.trackHeight + (interaction.isDragging ? 3 : 1)
            x: interaction.knobX(bar.width, view.trackHeight + 2)
            anchors.verticalCenter: parent.verticalCenter
            width: size
            height: size
            radius: size / 2
            color: Qt.rgba(1, 1, 1, interaction.isDragging ? 1 : 0.92)
        }
        MouseArea {
            anchors.fill: parent
            enabled: !view.isFixed
            preventStealing: true
            onPressed: (mouse) => interaction.dragTo(mouse.x, bar.width)
            onPositionChanged: (mouse) => interaction.dragTo(mouse.x, bar.width)
            onReleased: (mouse) => interaction.endDragAt(mouse.x, bar.width)
        }
    }

    Text {
        id: percentage
        anchors.verticalCenter: parent.verticalCenter
        visible: view.showPercentage
        text: interaction.percentage + "%"
        color: ZorvGlassTokens.textSecondary
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.family: "monospace"
    }
}
