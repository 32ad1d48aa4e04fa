import QtQuick
import Zorv.Design

// The ground under every surface: the palette's three stops from the top left to the bottom right
// corner, lit by a soft white glow from the top left. Painted once per size, never per frame.
ZorvGroundGradient {
    topColor: ZorvGlassTokens.groundTop
    middleColor: ZorvGlassTokens.groundMiddle
    bottomColor: ZorvGlassTokens.groundBottom
}
