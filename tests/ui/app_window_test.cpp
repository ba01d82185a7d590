/*
 * Loads the real main window on top of real services and walks through the first run: Welcome, a
 * switch of language, the start button, then the library. Texts are looked up by object name in
 * the live QML tree, so the names in the QML files and those used here must agree.
 */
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

// Registers the statically linked QML module. The macro has to stand outside any namespace.
Q_IMPORT_QML_PLUGIN(MivoraPlugin)

namespace {
// A missing object gives a marker with its name instead of an empty text, so a failed comparison
// tells which one was not found.
QString textOf(QObject *root, const char *name)
{
    QObject *o = root->findChild<QObject *>(QString::fromLatin1(name));
    return o ? o->property("text").toString()
             : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}
} // namespace

// The window as the desktop program builds it: Welcome first, the shell after "Начать",
// and texts that follow a language switch without a restart.
TEST(AppWindow, OnboardingAndLanguageSwitch)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    auto services = AppServices::start({});
    services->prefs->setOnboarded(false);
    // Set explicitly, so that the expected texts do not depend on the language of the system.
    services->prefs->setLanguage(QStringLiteral("ru"));
    services->library->add(QUrl(QStringLiteral("https://example.com/a")));
    services->library->add(QUrl(QStringLiteral("https://example.com/b")));

    // Declared after the services, so the engine and its QML objects are destroyed before the
    // services they use.
    QQmlApplicationEngine engine;
    // The module lives in the resources under :/Mivora; screens in subfolders import it by name.
    engine.addImportPath(QStringLiteral("qrc:/"));
    Services::install(services.get());
    QObject::connect(services->prefs.get(), &Prefs::languageChanged, &engine,
                     [&engine] { engine.retranslate(); });
    engine.load(QUrl(QStringLiteral("qrc:/Mivora/Main.qml")));
    // A failed load leaves no root object, so this must hold before first() is called.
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
    // Emits the button's signal directly, so no mouse event or layout is needed.
    QMetaObject::invokeMethod(start, "clicked");
    EXPECT_TRUE(services->prefs->onboarded());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return window->findChild<QQuickItem *>(QStringLiteral("shell")) &&
               !window->findChild<QQuickItem *>(QStringLiteral("welcome"));
    }));
    ASSERT_TRUE(window->findChild<QQuickItem *>(QStringLiteral("section:library")));
    // The screen takes changes on the next turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return textOf(window, "libraryTotals") == u"2 items"; }));

    // In Ukrainian the number 2 takes the plural form for few, so this checks the choice of form
    // as well as the translation.
    services->prefs->setLanguage(QStringLiteral("uk"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return textOf(window, "libraryTotals") == u"2 матеріали"; }));
    // The language is set through a static call and outlasts this test, so it is put back to
    // Russian at the end.
    L10n::resolve(QStringLiteral("ru"));
}
