#pragma once

#include "app/app_services.h"
#include "ui/services.h"
#include "ui/shutdown.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>
#include <memory>

// A home of the benchmark's own: the data, settings and cache folders in a temporary folder,
// settings for a quiet start (onboarded, Russian, light, no sharing, no sorting) and a copy
// of the given library. Make it before the application object.
class BenchHome {
public:
    explicit BenchHome(const QString &library)
    {
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
        QDir().mkpath(dir.filePath(QStringLiteral("config/Mivora")));
        QDir().mkpath(dir.filePath(QStringLiteral("data/Mivora/Mivora")));
        QFile conf(dir.filePath(QStringLiteral("config/Mivora/Mivora.conf")));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("[General]\nonboarded=true\nlanguage=ru\ntheme=light\n"
                       "nearby.enabled=false\nsort.auto=false\n");
        QFile::copy(library, dir.filePath(QStringLiteral("data/Mivora/Mivora/mivora-library.json")));
    }
    QString filePath(const QString &name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
};

// The program's window as the frame benchmarks start it, under a real display: the app's
// names, style and fonts, the services over the data folders the caller prepared, and the
// main QML file shown at the given size. Taken down at the end as the program does.
class BenchWindow {
public:
    // After the QGuiApplication exists.
    bool open(QSize size)
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Mivora"));
        QCoreApplication::setApplicationName(QStringLiteral("Mivora"));
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        for (QDirIterator it(QStringLiteral(":/fonts")); it.hasNext();)
            QFontDatabase::addApplicationFont(it.next());
        QGuiApplication::setFont(QFont(QStringLiteral("Inter")));

        services = AppServices::start({});
        Services::install(services.get());
        engine = std::make_unique<QQmlApplicationEngine>();
        // The module lives in the resources under :/Mivora; screens in subfolders import it by
        // name.
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->load(QUrl(QStringLiteral("qrc:/Mivora/Main.qml")));
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        window->resize(size);
        if (!QTest::qWaitForWindowExposed(window)) {
            std::fprintf(stderr, "the window was never shown (is a display running?)\n");
            return false;
        }
        return true;
    }
    ~BenchWindow()
    {
        if (engine)
            shutDownWindows(*engine);
    }

    std::unique_ptr<AppServices> services;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
};
