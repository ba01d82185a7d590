#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqml.h>

class QQuickWindow;

// The part of a glass item's backdrop that lies under it, grown by a margin on every side:
// what the glass grabs to blur. An ancestor may move or scale the glass without any property
// of its own changing, so the area is followed on every frame's animation step. Following it
// here keeps that step free of script values, which otherwise pile up frame after frame until
// the script engine stops the interface thread to collect them. Hidden glass is not followed;
// it is again from its first frame back in sight.
class BackdropArea : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY inputsChanged)
    Q_PROPERTY(QQuickItem *backdrop READ backdrop WRITE setBackdrop NOTIFY inputsChanged)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY inputsChanged)
    // In the backdrop's coordinates.
    Q_PROPERTY(QRectF area READ area NOTIFY areaChanged)

public:
    explicit BackdropArea(QObject *parent = nullptr) : QObject(parent) {}

    QQuickItem *target() const { return _target; }
    void setTarget(QQuickItem *item);
    QQuickItem *backdrop() const { return _backdrop; }
    void setBackdrop(QQuickItem *item);
    qreal margin() const { return _margin; }
    void setMargin(qreal margin);
    QRectF area() const { return _area; }

    // Takes the target's place now, when it is in sight.
    void follow();

Q_SIGNALS:
    void inputsChanged();
    // Only when the area moved or changed its size.
    void areaChanged();

private:
    void watch(QQuickWindow *window);

    QPointer<QQuickItem> _target;
    QPointer<QQuickItem> _backdrop;
    qreal _margin = 0;
    QRectF _area;
    QMetaObject::Connection _targetWindow;
    QMetaObject::Connection _frames;
};
