import QtQuick
import Zorv.Design
import ZorvMusic 1.0
import "../components"

// A workspace whose view is still being built: its name and a line saying it comes soon.
Item {
    id: placeholder

    property string title
    property string symbol

    Column {
        anchors.centerIn: parent
        spacing: 12
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: placeholder.symbol
            size: 34
            color: ZorvGlassTokens.accent
        }
        Text {
            objectName: "placeholderTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: placeholder.title
            color: ZorvGlassTokens.textPrimary
            font.pixelSize: 19
            font.bold: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Studio.t("This workspace arrives in the next update.", "Bu çalışma alanı bir sonraki güncellemeyle geliyor.", Studio.language)
            color: ZorvGlassTokens.textSecondary
            font.pixelSize: 13
        }
    }
}
