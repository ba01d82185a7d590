/*
 * Draws a blurred shadow with the shape itself cut out and shows it as one textured scene graph
 * node. The setters go through set(), which marks the image as dirty and requests a repaint;
 * updatePaintNode() then fetches the image from a cache or has glassShadowImage() make it, and
 * uploads it as a texture. Image and node take their border from the same marginFor(), so the
 * cut-out falls exactly on the shape.
 */
#include "ui/glass_shadow.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One box blur pass over rows (or columns) of an 8-bit alpha plane.
void boxPass(uchar *data, int width, int height, qsizetype stride, int radius, bool vertical)
{
    if (radius <= 0)
        return;
    const int lines = vertical ? width : height;
    const int length = vertical ? height : width;
    const qsizetype step = vertical ? stride : 1;
    // The results overwrite the plane, while the running sum still needs the old values to
    // subtract, so each line is copied first.
    std::vector<uchar> line(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        uchar *start = vertical ? data + l : data + l * stride;
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = start[i * step];
        // Outside the image counts as transparent.
        int sum = 0;
        // The sum for pixel 0 covers itself and radius pixels after it; a line shorter than that
        // ends the loop early.
        for (int i = 0; i <= std::min(radius, length - 1); ++i)
            sum += line[size_t(i)];
        for (int i = 0; i < length; ++i) {
            start[i * step] = uchar((sum + window / 2) / window);
            const int enter = i + radius + 1, leave = i - radius;
            if (enter < length)
                sum += line[size_t(enter)];
            if (leave >= 0)
                sum -= line[size_t(leave)];
        }
    }
}

// Three box blurs approximate a Gaussian of the given sigma.
void gaussianApprox(QImage &alpha, qreal sigma)
{
    if (sigma <= 0)
        return;
    // Finds two neighbouring odd box widths and how many of the three passes take the smaller one.
    // Odd widths have a centre pixel, so the blur doesn't shift the image. Sigma 7 gives an ideal
    // of 14.04, widths 13 and 15 and m = 2: two passes with radius 6, one with 7.
    const qreal ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m =
        std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4 * lower - 4));
    for (int pass = 0; pass < 3; ++pass) {
        const int size = pass < m ? lower : upper;
        const int radius = (size - 1) / 2;
        boxPass(alpha.bits(), alpha.width(), alpha.height(), alpha.bytesPerLine(), radius, false);
        boxPass(alpha.bits(), alpha.width(), alpha.height(), alpha.bytesPerLine(), radius, true);
    }
}

QPainterPath roundedShape(QRectF rect, qreal radius)
{
    QPainterPath path;
    // Half the shorter side is the limit: a radius of 40 on a 100 by 30 shape becomes 15, a pill.
    const qreal r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace

QImage glassShadowImage(QSize shape, qreal radius, qreal blur, qreal offset, qreal dpr)
{
    // The margin must hold the blur and the offset, or the shadow ends in a hard edge. Blur 14
    // gives 62; at dpr 1 the passes reach 6 + 6 + 7 = 19 pixels, and an offset of 6 makes it 25.
    const qreal margin = GlassShadow::marginFor(blur);
    const QSize size(qCeil((shape.width() + 2 * margin) * dpr),
                     qCeil((shape.height() + 2 * margin) * dpr));
    if (shape.isEmpty() || size.isEmpty())
        return {};
    QImage alpha(size, QImage::Format_Alpha8);
    alpha.fill(0);
    const QRectF inside(margin, margin, shape.width(), shape.height());
    {
        // The block ends the painter before the blur works on the same bytes.
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.fillPath(roundedShape(inside.translated(0, offset), radius), Qt::black);
    }
    // The blur runs on device pixels, so sigma grows with dpr.
    gaussianApprox(alpha, blur / 2 * dpr);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawImage(0, 0, alpha);
    // The see-through glass never shows its own shadow.
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(dpr, dpr);
    // DestinationOut removes as much as the fill covers, so the antialiased rim fades out
    // smoothly. The cut-out is not moved by offset, unlike the shadow.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.fillPath(roundedShape(inside, radius), Qt::black);
    p.end();
    // Set last: on an image that already has a ratio QPainter scales by itself, on top of the
    // scale() above.
    image.setDevicePixelRatio(dpr);
    return image;
}

GlassShadow::GlassShadow(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag the scene graph doesn't call updatePaintNode().
    setFlag(ItemHasContents);
}

void GlassShadow::set(qreal &field, qreal value)
{
    if (qFuzzyCompare(field, value))
        return;
    field = value;
    _imageDirty = true;
    Q_EMIT shapeChanged();
    update();
}

QSGNode *GlassShadow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    // Whole sizes let widths such as 40.2 and 40.4 share one cached image.
    const QSize shape(qRound(_width), qRound(_height));
    if (shape.isEmpty()) {
        // Returning null means the old node is no longer used, and deleting it falls to this
        // method.
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture, so it needs the upload even when no property has changed.
        _imageDirty = true;
    }
    if (_imageDirty) {
        // Glass of the same shape shares one image (a row of equal buttons, say).
        static QCache<QString, QImage> images(64);
        const qreal dpr = window()->effectiveDevicePixelRatio();
        const QString key = QStringLiteral("%1x%2 r%3 b%4 o%5 @%6")
                                .arg(shape.width())
                                .arg(shape.height())
                                .arg(_radius)
                                .arg(_blur)
                                .arg(_offset)
                                .arg(dpr);
        QImage *image = images.object(key);
        if (!image) {
            image = new QImage(glassShadowImage(shape, _radius, _blur, _offset, dpr));
            // The cache owns the image and drops the least recently used ones beyond 64, each
            // counting as 1.
            images.insert(key, image);
        }
        node->setTexture(window()->createTextureFromImage(*image));
        _imageDirty = false;
    }
    const qreal m = margin();
    // The shape's corner lies at the item's own origin and the shadow reaches out to negative
    // coordinates: a 100 by 40 shape with blur 14 gets the rectangle -62, -62, 224 by 164.
    node->setRect(QRectF(-m, -m, shape.width() + 2 * m, shape.height() + 2 * m));
    return node;
}
