import QtQuick
import Zorv.Design

// Interim spectrum area, until the visualizer lands.
Item {
    required property QtObject spectrumState
    property string language
    signal cycleStyle()
    signal selectStyle(string style)
}
