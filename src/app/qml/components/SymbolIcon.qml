import QtQuick

// One symbol of the bundled icon set, tinted. Every icon of the same symbol, colour and size shares one
// image (and texture) from the symbol provider, so a list's rows add nothing to draw or upload.
Image {
    property string symbol
    property real size: 14
    // Transparent leaves the symbol as drawn.
    property color color: "transparent"

    // The colour as hexadecimal digits without the '#', which would start the URL's fragment.
    source: symbol.length > 0 ? "image://symbol/" + symbol + "/" + color.toString().substring(1) : ""
    sourceSize: Qt.size(size, size)
    fillMode: Image.Pad
    width: size
    height: size
}
