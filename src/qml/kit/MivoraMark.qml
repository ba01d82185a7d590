import QtQuick
import Mivora

// The app mark: three stacked rounded cards with a play sign on the front one.
Canvas {
    id: mark
    property real size: 96
    property color ink: Theme.ink
    property color paper: Theme.paper
    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    antialiasing: true

    onInkChanged: requestPaint()
    onPaperChanged: requestPaint()
    onSizeChanged: requestPaint()

    function card(ctx, w, h, s) {
        const S = size
        const cw = w * S, ch = h * S
        const x = (S - cw) / 2, y = (0.5 - h / 2 + s) * S
        ctx.beginPath()
        ctx.roundedRect(x, y, cw, ch, 0.24 * ch, 0.24 * ch)
        ctx.closePath()
    }

    onPaint: {
        const ctx = getContext("2d")
        const S = size
        ctx.reset()
        // Each card hides the part of the one behind it: erase, then paint.
        ctx.globalCompositeOperation = "source-over"
        ctx.fillStyle = Qt.alpha(ink, 0.30)
        card(ctx, 0.58, 0.34, -0.24); ctx.fill()
        ctx.globalCompositeOperation = "destination-out"
        ctx.fillStyle = "black"
        card(ctx, 0.70, 0.40, -0.12); ctx.fill()
        ctx.globalCompositeOperation = "source-over"
        ctx.fillStyle = Qt.alpha(ink, 0.60)
        card(ctx, 0.70, 0.40, -0.12); ctx.fill()
        ctx.globalCompositeOperation = "destination-out"
        ctx.fillStyle = "black"
        card(ctx, 0.82, 0.48, 0.06); ctx.fill()
        ctx.globalCompositeOperation = "source-over"
        ctx.fillStyle = ink
        card(ctx, 0.82, 0.48, 0.06); ctx.fill()

        const x0 = 0.432 * S, y0 = 0.47 * S
        ctx.beginPath()
        ctx.moveTo(x0, y0)
        ctx.lineTo(x0 + 0.16 * S, y0 + 0.09 * S)
        ctx.lineTo(x0, y0 + 0.18 * S)
        ctx.closePath()
        ctx.fillStyle = paper
        ctx.strokeStyle = paper
        ctx.lineWidth = 0.03 * S
        ctx.lineJoin = "round"
        ctx.fill()
        ctx.stroke()
    }
}
