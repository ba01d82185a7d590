#pragma once

class QQmlApplicationEngine;

// Takes the windows down before the engine. Qt 6.4 crashes at exit when a hovered mouse
// area is destroyed (QQuickItem::isUnderMouse on a half-destroyed item tree).
void shutDownWindows(QQmlApplicationEngine &engine);
