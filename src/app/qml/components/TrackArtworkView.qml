import QtQuick
import Zorv.Design

// A cover from the artwork cache, `size` points square with rounded corners. The placeholder (a green
// gradient with a note) shows while there is no key, while the cover loads and when the cache has none;
// a cover shows only once it has loaded for the current key, so a new key never shows the old cover.
Item {
    id: view

    property string artworkKey
    property real size: 50
    property real cornerRadius: 8

    // Both tiles are drawn rounded by their providers; the name says which tile, how large and how round.
    readonly property string tileName: size + "/" + cornerRadius
    readonly property bool showsArtwork: artwork.status === Image.Ready && artwork.implicitWidth > 0

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    Image {
        id: placeholder
        objectName: "artworkPlaceholder"
        anchors.fill: parent
        visible: !view.showsArtwork
        source: "image://artwork-placeholder/" + view.tileName
        sourceSize: Qt.size(view.size, view.size)
    }

    Image {
        id: artwork
        objectName: "artworkImage"
        anchors.fill: parent
        visible: view.showsArtwork
        asynchronous: true
        smooth: true
        source: view.artworkKey.length > 0 ? "image://artwork/" + view.artworkKey + "/" + view.tileName : ""
        sourceSize: Qt.size(view.size, view.size)
    }

    RoundedFrame {
        anchors.fill: parent
        radius: view.cornerRadius
        borderColor: ZorvGlassTokens.borderSubtle
    }
}
