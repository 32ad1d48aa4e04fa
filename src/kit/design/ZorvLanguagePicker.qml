import QtQuick
import QtQuick.Templates as T
import Zorv.Design

// The language menu: the system's language, a divider, then every language by its display name. It
// shows `language` (a code) unless the user follows the system; a choice is announced through
// `languageChosen`, and whoever owns the language binds it.
Row {
    id: picker

    property string language
    property string title
    property bool showTitle: true
    property alias model: choices
    readonly property bool popupOpen: box.popup.visible

    signal languageChosen(string code)

    spacing: 8

    ZorvLanguagePickerModel {
        id: choices
        language: picker.language
        onLanguageChosen: (code) => picker.languageChosen(code)
    }

    Text {
        objectName: "languagePickerTitle"
        anchors.verticalCenter: parent.verticalCenter
        visible: picker.showTitle
        text: picker.title.length > 0 ? picker.title : choices.defaultTitle
        color: ZorvGlassTokens.textPrimary
        font.pixelSize: ZorvGlassTokens.bodyFontSize
    }

    T.ComboBox {
        id: box
        objectName: "languagePickerBox"
        Accessible.name: picker.showTitle && picker.title.length > 0 ? picker.title : choices.defaultTitle
        implicitWidth: 230
        implicitHeight: 30
        leftPadding: 10
        rightPadding: 28
        model: choices
        textRole: "label"
        currentIndex: choices.currentIndex
        font.pixelSize: ZorvGlassTokens.bodyFontSize
        opacity: down ? ZorvGlassTokens.pressedOpacity : 1

        onActivated: (index) => {
            choices.choose(index)
            currentIndex = Qt.binding(() => choices.currentIndex)
        }

        contentItem: Text {
            text: box.displayText
            font: box.font
            color: ZorvGlassTokens.textPrimary
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }

        indicator: Text {
            x: box.width - width - 10
            anchors.verticalCenter: parent.verticalCenter
            text: "\u25BE"
            color: ZorvGlassTokens.textSecondary
            font.pixelSize: 12
        }

        background: Rectangle {
            radius: ZorvGlassTokens.buttonRadius
            color: box.hovered ? ZorvGlassTokens.surface3 : ZorvGlassTokens.surface2
            border.width: 1
            border.color: box.popup.visible ? ZorvGlassTokens.borderStrong : ZorvGlassTokens.borderSubtle
        }

        delegate: T.ItemDelegate {
            id: row
            required property int index
            required property string label
            required property bool isDivider

            objectName: "languageChoice_" + index
            width: ListView.view ? ListView.view.width : box.width
            implicitHeight: isDivider ? 9 : 26
            enabled: !isDivider
            hoverEnabled: true
            leftPadding: 10
            rightPadding: 10
            Accessible.name: label

            contentItem: Item {
                Rectangle {
                    visible: row.isDivider
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: ZorvGlassTokens.borderSubtle
                }
                Text {
                    visible: !row.isDivider
                    anchors.fill: parent
                    text: row.label
                    font: box.font
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    color: box.currentIndex === row.index ? ZorvGlassTokens.accent : ZorvGlassTokens.textPrimary
                }
            }
            background: Rectangle {
                radius: 6
                color: row.highlighted || row.hovered ? ZorvGlassTokens.surface2 : "transparent"
            }
            highlighted: box.highlightedIndex === index
        }

        popup: T.Popup {
            y: box.height + 4
            width: Math.max(box.width, 260)
            implicitHeight: Math.min(contentItem.implicitHeight + 12, 340)
            padding: 6

            contentItem: ListView {
                objectName: "languagePickerList"
                clip: true
                implicitHeight: contentHeight
                model: box.popup.visible ? box.delegateModel : null
                currentIndex: box.highlightedIndex
                boundsBehavior: Flickable.StopAtBounds
            }

            background: Rectangle {
                radius: 10
                color: ZorvGlassTokens.groundBottom
                border.width: 1
                border.color: ZorvGlassTokens.borderStrong
            }
        }
    }
}
