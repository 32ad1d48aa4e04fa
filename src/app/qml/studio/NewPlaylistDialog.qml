import QtQuick
import QtQuick.Controls.Fusion
import Zorv.Design
import ZorvMusic 1.0

// Names a new playlist; the name starts empty each time.
Dialog {
    id: dialog

    objectName: "newPlaylistDialog"
    title: Studio.language.t("New Playlist", "Yeni Çalma Listesi")
    modal: true
    x: (parent.width - width) / 2
    y: (parent.height - height) / 3
    width: 340
    padding: 18
    onOpened: { nameField.text = ""; nameField.forceActiveFocus() }
    onAccepted: Studio.createPlaylistNamed(nameField.text)

    background: Rectangle {
        radius: 14
        color: Qt.rgba(16 / 255, 40 / 255, 42 / 255, 0.98)
        border.width: 1
        border.color: ZorvGlassTokens.borderStrong
    }
    header: Text {
        text: dialog.title
        padding: 18
        bottomPadding: 0
        color: ZorvGlassTokens.textPrimary
        font.pixelSize: 15
        font.bold: true
    }

    TextField {
        id: nameField
        objectName: "newPlaylistName"
        Accessible.name: placeholderText
        width: parent.width
        placeholderText: Studio.language.t("Playlist Name", "Liste Adı")
        color: ZorvGlassTokens.textPrimary
        placeholderTextColor: ZorvGlassTokens.textMuted
        onAccepted: dialog.accept()
        background: Rectangle {
            radius: 8
            color: ZorvGlassTokens.surface2
            border.width: 1
            border.color: nameField.activeFocus ? ZorvGlassTokens.accent : ZorvGlassTokens.borderSubtle
        }
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        padding: 18
        topPadding: 0
        spacing: 8
        ZorvPrimaryButton {
            objectName: "newPlaylistCreate"
            text: Studio.language.t("Create", "Oluştur")
            Accessible.name: text
            onClicked: dialog.accept()
        }
        ZorvGlassButton {
            objectName: "newPlaylistCancel"
            text: Studio.language.t("Cancel", "İptal")
            Accessible.name: text
            onClicked: dialog.reject()
        }
    }
}
