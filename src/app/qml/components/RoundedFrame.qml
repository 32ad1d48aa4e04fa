import QtQuick

// A rectangle with rounded corners and a one-point border, as a Rectangle draws it, from the frame
// provider: every frame of the same size and colours shares one image. Cards and tiles of long lists use
// it, where a Rectangle's border would be drawn anew for each in every frame.
Image {
    property real radius: 0
    property color color: "transparent"
    property color borderColor: "transparent"

    readonly property int pointWidth: Math.ceil(width)
    readonly property int pointHeight: Math.ceil(height)

    // The colours as hexadecimal digits without the '#', which would start the URL's fragment.
    source: pointWidth > 0 && pointHeight > 0
            ? "image://rounded-frame/" + pointWidth + "x" + pointHeight + "/" + radius + "/"
              + color.toString().substring(1) + "/" + borderColor.toString().substring(1)
            : ""
    sourceSize: Qt.size(pointWidth, pointHeight)
}
