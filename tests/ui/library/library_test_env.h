#pragma once

#include "data/library.h"
#include "data/prefs.h"
#include "ui/nav.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A loaded empty library, fresh preferences and navigation in one temporary folder.
struct LibraryEnv {
    QTemporaryDir dir;
    Library library{dir.filePath(QStringLiteral("mivora-library.json"))};
    Prefs prefs{std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")),
                                            QSettings::IniFormat)};
    Nav nav;
    int next = 0;

    LibraryEnv() { library.load(); }

    // A new item at the front of the library.
    Video *add(const QString &title = {}, const QString &category = {},
               const QString &host = QStringLiteral("example.com"))
    {
        AddOptions options;
        if (!category.isEmpty())
            options.category = category;
        Video *v =
            library.add(QUrl(QStringLiteral("https://%1/item/%2").arg(host).arg(next++)), options)
                .video;
        if (!title.isEmpty()) {
            v->title = title;
            library.changed(v);
        }
        return v;
    }
};
