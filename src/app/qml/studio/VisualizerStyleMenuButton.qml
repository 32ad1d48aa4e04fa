import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// The visualizer's style as an icon; its menu lists every style with a check beside the current one.
AbstractButton {
    id: button

    readonly property var choices: Studio.equalizer.visualizerStyleChoices(Studio.language.code)
    readonly property var current: choices.find(choice => choice.rawValue === Studio.player.spectrumState.style) || choices[0]

    objectName: "visualizerStyleMenuButton"
    Accessible.name: Studio.language.t("Visualizer Style: ", "Gösterge Stili: ") + current.name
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
        palette.text: ZorvGlassTokens.textPrimary
        palette.highlight: ZorvGlassTokens.surface3
        palette.highlightedText: ZorvGlassTokens.textPrimary
        background: Rectangle {
            implicitWidth: 180
            color: ZorvGlassTokens.groundBottom
            border.color: ZorvGlassTokens.borderSubtle
            radius: ZorvGlassTokens.buttonRadius
        }

        Instantiator {
            model: button.choices
            delegate: MenuItem {
                required property var modelData
                readonly property bool isCurrent: modelData.rawValue === Studio.player.spectrumState.style
                objectName: "visualizerStyleItem:" + modelData.rawValue
                text: modelData.name
                icon.source: isCurrent ? "qrc:/zorvmusic/symbols/checkmark.svg" : ""
                icon.color: ZorvGlassTokens.accent
                leftPadding: padding + (isCurrent ? 0 : icon.width + spacing)
                onTriggered: Studio.equalizer.setVisualizerStyle(modelData.rawValue)
            }
            onObjectAdded: (index, item) => menu.insertItem(index, item)
            onObjectRemoved: (index, item) => menu.removeItem(item)
        }
    }
}
