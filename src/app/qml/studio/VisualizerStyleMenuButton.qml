import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The visualizer's style as an icon; its menu lists every style with a check beside the current one.
AbstractButton {
    id: button

    readonly property var choices: Studio.visualizerStyleChoices(Studio.language)
    readonly property var current: choices.find(choice => choice.rawValue === Studio.spectrumState.style) || choices[0]

    objectName: "visualizerStyleMenuButton"
    Accessible.name: Studio.t("Visualizer Style: ", "Gösterge Stili: ", Studio.language) + current.name
    hoverEnabled: true
    implicitWidth: 26
    implicitHeight: 26
    ToolTip.visible: hovered && !menu.visible
    ToolTip.delay: 600
    ToolTip.text: Accessible.name
    onClicked: menu.popup(button, 0, button.height)

    background: Rectangle {
        radius: 6
        color: button.hovered ? ZorvGlassTokens.surface2 : "transparent"
    }
    contentItem: Item {
        SymbolIcon {
            objectName: "visualizerStyleIcon"
            anchors.centerIn: parent
            symbol: button.current.symbolName
            size: 15
            color: ZorvGlassTokens.textSecondary
        }
    }

    Menu {
        id: menu
        objectName: "visualizerStyleMenu"
        Repeater {
            model: button.choices
            MenuItem {
                required property var modelData
                objectName: "visualizerStyleItem:" + modelData.rawValue
                text: modelData.name
                icon.source: modelData.rawValue === Studio.spectrumState.style ? "qrc:/zorvmusic/symbols/checkmark.svg" : ""
                icon.color: ZorvGlassTokens.accent
                onTriggered: Studio.setVisualizerStyle(modelData.rawValue)
            }
        }
    }
}
