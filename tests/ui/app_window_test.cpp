#include "app/app_services.h"
#include "core/l10n.h"
#include "ui/services.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(MivoraPlugin)

namespace {
QString textOf(QObject *root, const char *name)
{
    QObject *o = root->findChild<QObject *>(QString::fromLatin1(name));
    return o ? o->property("text").toString() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}
} // namespace

// The window as the desktop program builds it: Welcome first, the shell after "Начать",
// and texts that follow a language switch without a restart.
TEST(AppWindow, OnboardingAndLanguageSwitch)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    // Nearby sharing stays off: this test has no business opening ports.
    QDir().mkpath(home.filePath(QStringLiteral("config/Mivora")));
    QFile conf(home.filePath(QStringLiteral("config/Mivora/Mivora.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[General]\nnearby.enabled=false\n");
    conf.close();
    auto services = AppServices::start({});
    services->prefs->setLanguage(QStringLiteral("ru"));
    services->library->add(QUrl(QStringLiteral("https://example.com/a")));
    services->library->add(QUrl(QStringLiteral("https://example.com/b")));

    QQmlApplicationEngine engine;
    Services::install(services.get());
    QObject::connect(services->prefs.get(), &Prefs::prefsChanged, &engine, [&engine] { engine.retranslate(); });
    engine.load(QUrl(QStringLiteral("qrc:/Mivora/Main.qml")));
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title(), u"Mivora");
    ASSERT_TRUE(window->findChild<QQuickItem *>(QStringLiteral("welcome")));
    EXPECT_EQ(textOf(window, "tagline"), u"Видео, музыка и файлы — по полкам");

    services->prefs->setLanguage(QStringLiteral("en"));
    EXPECT_EQ(textOf(window, "tagline"), u"Videos, music and files — each in its place");

    auto *start = window->findChild<QQuickItem *>(QStringLiteral("startButton"));
    ASSERT_TRUE(start);
    QMetaObject::invokeMethod(start, "clicked");
    EXPECT_TRUE(services->prefs->onboarded());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return window->findChild<QQuickItem *>(QStringLiteral("shellPlaceholder")) &&
               !window->findChild<QQuickItem *>(QStringLiteral("welcome"));
    }));
    EXPECT_EQ(textOf(window, "itemCount"), u"2 items");

    services->prefs->setLanguage(QStringLiteral("uk"));
    EXPECT_EQ(textOf(window, "itemCount"), u"2 матеріали");
    L10n::resolve(QStringLiteral("ru"));
}
