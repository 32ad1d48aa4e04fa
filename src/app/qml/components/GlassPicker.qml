import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Controls.impl
import Zorv.Design

// A menu-style choice among a few texts on glass; `activated(index)` reports the user's pick.
ComboBox {
    id: picker

    property string accessibleName

    Accessible.name: accessibleName
    implicitHeight: 30
    font.pixelSize: ZorvGlassTokens.bodyFontSize
    leftPadding: 10
    rightPadding: 28

    contentItem: Text {
        text: picker.displayText
        font: picker.font
        color: ZorvGlassTokens.textPrimary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: IconImage {
        x: picker.width - width - 9
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/zorvmusic/symbols/chevron.down.svg"
        sourceSize: Qt.size(12, 12)
        color: ZorvGlassTokens.textSecondary
    }
    background: Rectangle {
        radius: 7
        color: picker.down ? ZorvGlassTokens.surface3 : ZorvGlassTokens.surface2
        border.width: 1
        border.color: picker.activeFocus ? ZorvGlassTokens.accent : ZorvGlassTokens.borderSubtle
    }
    delegate: ItemDelegate {
        required property int index
        required property var modelData
        width: picker.width
        highlighted: picker.highlightedIndex === index
        contentItem: Text {
            text: parent.modelData
            font: picker.font
            color: ZorvGlassTokens.textPrimary
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: parent.highlighted ? ZorvGlassTokens.surface3 : "transparent"
            radius: 5
        }
    }
    popup: Popup {
        y: picker.height + 2
        width: picker.width
        padding: 4
        implicitHeight: contentItem.implicitHeight + 8
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: picker.popup.visible ? picker.delegateModel : null
            currentIndex: picker.highlightedIndex
        }
        background: Rectangle {
            radius: 8
            color: Qt.rgba(16 / 255, 40 / 255, 42 / 255, 0.98)
            border.width: 1
            border.color: ZorvGlassTokens.borderStrong
        }
    }
}
