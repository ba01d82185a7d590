#pragma once

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqml.h>

// The soft shadow under a glass shape, painted only outside the shape: the shape moved down
// by offset, blurred with sigma = blur / 2, minus the shape itself. The image is black with
// alpha; the item draws it with its own opacity, so a theme blend costs no repaint.
// Images are computed in C++ once per shape and shared, so moving or animating glass never
// re-blurs anything.
QImage glassShadowImage(QSize shape, qreal radius, qreal blur, qreal offset,
                        qreal devicePixelRatio = 1);

// Fills its parent's shape area grown by the shadow's margin: place it with x = y = -margin.
class GlassShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal shapeWidth READ shapeWidth WRITE setShapeWidth NOTIFY shapeChanged)
    Q_PROPERTY(qreal shapeHeight READ shapeHeight WRITE setShapeHeight NOTIFY shapeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY shapeChanged)
    Q_PROPERTY(qreal offset READ offset WRITE setOffset NOTIFY shapeChanged)
    // How far the shadow may reach beyond the shape on every side.
    Q_PROPERTY(qreal margin READ margin NOTIFY shapeChanged)

public:
    explicit GlassShadow(QQuickItem *parent = nullptr);

    qreal shapeWidth() const { return _width; }
    void setShapeWidth(qreal v) { set(_width, v); }
    qreal shapeHeight() const { return _height; }
    void setShapeHeight(qreal v) { set(_height, v); }
    qreal radius() const { return _radius; }
    void setRadius(qreal v) { set(_radius, v); }
    qreal blur() const { return _blur; }
    void setBlur(qreal v) { set(_blur, v); }
    qreal offset() const { return _offset; }
    void setOffset(qreal v) { set(_offset, v); }
    qreal margin() const { return marginFor(_blur); }
    static qreal marginFor(qreal blur) { return 3 * blur + 20; }

Q_SIGNALS:
    void shapeChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    void set(qreal &field, qreal value);

    qreal _width = 0, _height = 0, _radius = 0, _blur = 14, _offset = 6;
    bool _imageDirty = true;
};
