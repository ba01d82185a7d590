#include "ui/cards/hero_tag.h"

#include <QHash>
#include <QList>

namespace {

// Tag → the tagged items in the order they were tagged.
QHash<QString, QList<QPointer<QQuickItem>>> &registry()
{
    static QHash<QString, QList<QPointer<QQuickItem>>> tags;
    return tags;
}

} // namespace

HeroTag::~HeroTag()
{
    leave();
}

void HeroTag::setTarget(QQuickItem *target)
{
    if (_target == target)
        return;
    leave();
    _target = target;
    enter();
    Q_EMIT changed();
}

void HeroTag::setTag(const QString &tag)
{
    if (_tag == tag)
        return;
    leave();
    _tag = tag;
    enter();
    Q_EMIT changed();
}

void HeroTag::enter()
{
    if (_target && !_tag.isEmpty())
        registry()[_tag].append(_target);
}

void HeroTag::leave()
{
    if (_tag.isEmpty())
        return;
    auto it = registry().find(_tag);
    if (it == registry().end())
        return;
    // Only this tag's own entry goes; a destroyed target leaves a null entry behind.
    it->removeIf([this](const QPointer<QQuickItem> &item) { return !item || item == _target; });
    if (it->isEmpty())
        registry().erase(it);
}

QQuickItem *HeroTag::find(const QString &tag)
{
    const auto it = registry().constFind(tag);
    if (it == registry().cend())
        return nullptr;
    for (auto item = it->crbegin(); item != it->crend(); ++item)
        if (*item)
            return *item;
    return nullptr;
}
