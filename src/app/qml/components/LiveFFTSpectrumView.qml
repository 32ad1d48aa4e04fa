import QtQuick
import QtQuick.Controls.Fusion
import QtQml.Models
import Zorv.Design
import ZorvMusic 1.0

// The live spectrum in the chosen style, filling the view. A click moves on to the next style and the
// context menu picks any; the owner says what both do (onCycleStyle, onSelectStyle).
Item {
    id: view

    // The player's spectrumState: bands, isPlaying, style.
    required property QtObject spectrumState
    property string language: Studio.language.code

    readonly property var styleChoices: Studio.equalizer.visualizerStyleChoices(language)
    readonly property string styleName: {
        const current = styleChoices.find(choice => choice.rawValue === spectrumState.style);
        return current ? current.name : "";
    }
    readonly property string toolTipText: Studio.language.t("Style: %1 — Click to switch, right-click for all styles",
                                                            "Stil: %1 — Değiştirmek için tıklayın, sağ tıkla tüm stiller",
                                                            language).arg(styleName)

    signal cycleStyle()
    signal selectStyle(string style)

    Accessible.role: Accessible.Button
    Accessible.name: toolTipText

    FFTSpectrumVisualizerView {
        objectName: "spectrumVisualizer"
        anchors.fill: parent
        bands: view.spectrumState.bands
        isPlaying: view.spectrumState.isPlaying
        style: view.spectrumState.style
    }

    MouseArea {
        objectName: "spectrumClickArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                styleMenu.popup();
            else
                view.cycleStyle();
        }
        ToolTip.visible: containsMouse && !styleMenu.visible
        ToolTip.delay: 600
        ToolTip.text: view.toolTipText
    }

    Menu {
        id: styleMenu
        objectName: "spectrumStyleMenu"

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
            model: view.styleChoices
            delegate: MenuItem {
                required property var modelData
                readonly property string iconName: modelData.rawValue === view.spectrumState.style ? "checkmark" : ""

                text: modelData.name
                icon.source: iconName ? "qrc:/zorvmusic/symbols/" + iconName + ".svg" : ""
                icon.color: ZorvGlassTokens.accent
                // The names line up whether or not the checkmark stands beside them.
                leftPadding: padding + (iconName ? 0 : icon.width + spacing)
                onTriggered: view.selectStyle(modelData.rawValue)
            }
            onObjectAdded: (index, item) => styleMenu.insertItem(index, item)
            onObjectRemoved: (index, item) => styleMenu.removeItem(item)
        }
    }
}
