#include "ui/shutdown.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
void stopHovering(QQuickItem *item)
{
    if (item->inherits("QQuickMouseArea"))
        item->setProperty("hoverEnabled", false);
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        stopHovering(child);
}
} // namespace

void shutDownWindows(QQmlApplicationEngine &engine)
{
    for (QObject *root : engine.rootObjects()) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window)
            continue;
        // A hovered mouse area asks, as it goes, whether it is still under the mouse; once
        // nothing hovers, none asks a half-destroyed window.
        stopHovering(window->contentItem());
        window->hide();
        delete window;
    }
}
