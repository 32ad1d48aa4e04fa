import QtQuick

// The ground under every surface: the palette's three stops from the top left to the bottom right
// corner, lit by a soft white glow from the top left. Painted once per size, never per frame.
Canvas {
    id: ground

    renderStrategy: Canvas.Immediate
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        const context = getContext("2d")
        context.reset()
        const diagonal = context.createLinearGradient(0, 0, width, height)
        diagonal.addColorStop(0, ZorvGlassTokens.groundTop)
        diagonal.addColorStop(0.5, ZorvGlassTokens.groundMiddle)
        diagonal.addColorStop(1, ZorvGlassTokens.groundBottom)
        context.fillStyle = diagonal
        context.fillRect(0, 0, width, height)
        const glow = context.createRadialGradient(0, 0, 20, 0, 0, 520)
        glow.addColorStop(0, Qt.rgba(1, 1, 1, 0.09))
        glow.addColorStop(1, Qt.rgba(1, 1, 1, 0))
        context.fillStyle = glow
        context.fillRect(0, 0, width, height)
    }
}
