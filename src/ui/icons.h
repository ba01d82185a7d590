#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// Symbol names (as folders and categories store them) to ligatures of the "Material Icons"
// font, which draws the icon when a text in that family spells the ligature.
class MivoraIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MivoraIcons(QObject *parent = nullptr) : QObject(parent) {}

    // The ligature for a symbol name; ".fill" variants fall back to the plain name, and
    // anything unknown to the folder.
    Q_INVOKABLE static QString symbol(const QString &name);
    // A neutral glyph for a source's value name ("youtube", …, "web"); the web glyph for
    // anything else. The font has no brand logos.
    Q_INVOKABLE static QString source(const QString &sourceName);

    // Every symbol name with its ligature.
    static const QHash<QString, QString> &symbols();
    // Every source value name with its ligature.
    static const QHash<QString, QString> &sources();
};
