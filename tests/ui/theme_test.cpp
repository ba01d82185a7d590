/*
 * Checks the QML theme against the C++ services it reads. Each test gets freshly started services,
 * a QML engine and a small probe object whose functions hand theme values back to C++. One test
 * walks the text style enum and compares two ways of reaching a font; the other changes
 * preferences and counts the signals that follow.
 */
#include "app/app_services.h"
#include "core/l10n.h"
#include "ui/kit_enums.h"
#include "ui/services.h"

#include <QFont>
#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The QML side of the kit over the real services.
class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        services = AppServices::start({});
        Services::install(services.get());
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine.get());
        component.setData(R"(
            import QtQuick
            import Mivora
            QtObject {
                function font(style) { return Theme.textStyle(style) }
                function lineHeight(style) { return Theme.lineHeights[style] }
                function named(name) { return Theme[name] }
            })",
                          QUrl());
        // create() returns null when the QML fails to compile; the assertion then skips the test
        // body, while TearDown still runs.
        probe.reset(component.create());
        ASSERT_TRUE(probe) << component.errorString().toStdString();
    }
    void TearDown() override
    {
        // Reverse order of creation: the probe needs its engine, and the QML side still points at
        // the services.
        probe.reset();
        engine.reset();
        services.reset();
    }

    QVariant call(const char *function, const QVariant &argument)
    {
        // Untyped QML functions take and return QVariant, so both sides of the call must use
        // exactly that type.
        QVariant result;
        QMetaObject::invokeMethod(probe.get(), function, Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, argument));
        return result;
    }

    std::unique_ptr<AppServices> services;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> probe;
};

// A style without an entry would fall back to body text unnoticed.
TEST_F(ThemeTest, EveryTextStyleHasItsFontAndLineHeight)
{
    const QMetaEnum styles = QMetaEnum::fromType<TextStyles::TextStyle>();
    for (int i = 0; i < styles.keyCount(); ++i) {
        QString name = QString::fromLatin1(styles.key(i));
        SCOPED_TRACE(name.toStdString());
        // QML property names start in lower case, so a key Abc is looked up as abc.
        name[0] = name[0].toLower();
        const QVariant own = call("named", name);
        // An unknown property comes back as undefined, not a QFont, so a missing entry stops here.
        ASSERT_EQ(own.metaType(), QMetaType::fromType<QFont>());
        EXPECT_EQ(call("font", styles.value(i)).value<QFont>(), own.value<QFont>());
        EXPECT_GE(call("lineHeight", styles.value(i)).toDouble(), 1.0);
    }
}

// The palette follows the theme's notification and the texts the language's; neither is
// told about the other or about the remaining preferences.
TEST_F(ThemeTest, ThemeAndLanguageNotifySeparately)
{
    Prefs &prefs = *services->prefs;
    Services *qmlServices =
        engine->singletonInstance<Services *>(qmlTypeId("Mivora", 1, 0, "Services"));
    ASSERT_TRUE(qmlServices);
    // Set before the spies exist, so these changes are not counted and the later ones differ from
    // a known state.
    prefs.setThemeMode(ThemeMode::light);
    prefs.setLanguage(QStringLiteral("ru"));
    QSignalSpy theme(&prefs, &Prefs::themeChanged);
    QSignalSpy language(&prefs, &Prefs::languageChanged);
    QSignalSpy servicesLanguage(qmlServices, &Services::languageChanged);

    prefs.setThemeMode(ThemeMode::dark);
    // Repeating the same mode must not notify again: the count stays 1.
    prefs.setThemeMode(ThemeMode::dark);
    prefs.setAutoSort(!prefs.autoSort());
    EXPECT_EQ(theme.count(), 1);
    EXPECT_EQ(language.count(), 0);
    EXPECT_EQ(servicesLanguage.count(), 0);
    EXPECT_TRUE(call("named", QStringLiteral("wantsDark")).toBool());

    prefs.setLanguage(QStringLiteral("en"));
    // Spy counts accumulate, so 1 here is still the earlier switch to dark.
    EXPECT_EQ(theme.count(), 1);
    EXPECT_EQ(language.count(), 1);
    EXPECT_EQ(servicesLanguage.count(), 1);
    EXPECT_EQ(qmlServices->language(), u"en");

    prefs.setThemeMode(ThemeMode::light);
    prefs.setLanguage(QStringLiteral("ru"));
    EXPECT_EQ(L10n::code(), u"ru");
}

} // namespace
