import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design

// A caption over a plain text field on glass; `text` is what the field shows, `edited` what was typed.
Column {
    id: field

    property alias caption: captionLabel.text
    property alias text: input.text
    property alias input: input
    signal edited(string text)

    spacing: 4

    Text {
        id: captionLabel
        color: ZorvGlassTokens.textSecondary
        font.pixelSize: ZorvGlassTokens.captionFontSize
        font.weight: Font.Medium
        elide: Text.ElideRight
        width: parent.width
    }
    TextField {
        id: input
        width: parent.width
        Accessible.name: field.caption
        color: ZorvGlassTokens.textPrimary
        selectionColor: ZorvGlassTokens.accent
        selectedTextColor: "black"
        font.pixelSize: ZorvGlassTokens.bodyFontSize
        leftPadding: 9
        rightPadding: 9
        onTextEdited: field.edited(text)
        background: Rectangle {
            implicitHeight: 30
            radius: 7
            color: ZorvGlassTokens.surface2
            border.width: 1
            border.color: input.activeFocus ? ZorvGlassTokens.accent : ZorvGlassTokens.borderSubtle
        }
    }
}
