#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

// Marks an item as one end of a picture that flies between screens: a card's thumbnail and
// the detail page's poster carry the same tag, "thumb-" and the item's id. The newest item
// under a tag is the one found, so a page pushed over the card answers once it exists and
// the card answers again once the page is gone.
class HeroTag : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY changed)
    Q_PROPERTY(QString tag READ tag WRITE setTag NOTIFY changed)

public:
    explicit HeroTag(QObject *parent = nullptr) : QObject(parent) {}
    ~HeroTag() override;

    QQuickItem *target() const { return _target; }
    void setTarget(QQuickItem *target);
    QString tag() const { return _tag; }
    void setTag(const QString &tag);

    // The newest live item under a tag, or null.
    static QQuickItem *find(const QString &tag);

Q_SIGNALS:
    void changed();

private:
    void leave();
    void enter();

    QPointer<QQuickItem> _target;
    QString _tag;
};

// QML's way to the registry.
class HeroTags : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QQuickItem *item(const QString &tag) const { return HeroTag::find(tag); }
};
