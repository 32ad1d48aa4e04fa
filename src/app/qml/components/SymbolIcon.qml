import QtQuick
import QtQuick.Controls.impl

// One symbol of the bundled icon set, tinted.
IconImage {
    property string symbol
    property real size: 14

    source: symbol.length > 0 ? "qrc:/zorvmusic/symbols/" + symbol + ".svg" : ""
    sourceSize: Qt.size(size, size)
    width: size
    height: size
}
