/*
 * Tests the search section through the real QML window: SetUp() starts the services on a copied
 * fixture library, loads the main QML file and waits until the window is exposed. Tests then send
 * key events or call the state object, find items by objectName, and wait with shownFor() until
 * the answer to a query is on screen. The order of setup matters, because the services read their
 * data at start and must be installed before the QML is loaded.
 */
#include "app/app_services.h"
#include "ui/nav.h"
#include "ui/search/search_request.h"
#include "ui/search/search_screen_state.h"
#include "ui/services.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace {

// The real window over the fixture library, on the search section.
class SearchScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be set before the services start, so that they find the library in the temporary
        // directory and not in the user's own data.
        qputenv("XDG_DATA_HOME", _home.filePath(QStringLiteral("data")).toUtf8());
        // QFile::copy does not create missing directories, so the target directory has to exist
        // first.
        QDir().mkpath(_home.filePath(QStringLiteral("data/Mivora/Mivora")));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(MIVORA_FIXTURES "/screens/library.json"),
                        _home.filePath(QStringLiteral("data/Mivora/Mivora/mivora-library.json"))));
        services = AppServices::start({});
        // These settings go in before the QML is loaded, so the window comes up past the
        // onboarding, in Russian and without recent searches.
        services->prefs->setOnboarded(true);
        services->prefs->setLanguage(QStringLiteral("ru"));
        services->prefs->clearRecentSearches();
        Services::install(services.get());
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->load(QUrl(QStringLiteral("qrc:/Mivora/Main.qml")));
        // load() returns nothing, so a QML error shows up here as an empty list of root objects.
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        ASSERT_TRUE(window);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        shared = engine->singletonInstance<Services *>(qmlTypeId("Mivora", 1, 0, "Services"));
        ASSERT_TRUE(shared);
    }
    void TearDown() override
    {
        // The engine goes first, because its QML objects use the services and must not outlive
        // them.
        engine.reset();
        services.reset();
    }

    // Searches the visual tree depth first, starting with the root itself. The first match wins,
    // hidden items included, and null means that no such item exists at the moment.
    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems())
            if (QQuickItem *found = find(child, name))
                return found;
        return nullptr;
    }
    QQuickItem *item(const char *name) const
    {
        return find(window->contentItem(), QString::fromLatin1(name));
    }
    // Null until the search section has been created, so callers that get there by navigation wait
    // for it first.
    SearchScreenState *state() const
    {
        QQuickItem *screen = item("section:search");
        return screen ? screen->findChild<SearchScreenState *>() : nullptr;
    }
    // The items shown once the answer to the current query is in.
    int shownFor(const QString &query)
    {
        // Needs an existing search screen. A matching query alone is not enough, since the rows
        // may still belong to the previous one; the body must show an outcome and the status text
        // must fit the number of rows. After 5 seconds the check fails, but the current count is
        // still returned.
        SearchScreenState *s = state();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return s->query() == query &&
                       (s->body() == SearchScreenState::Body::Results ||
                        s->body() == SearchScreenState::Body::NoResults) &&
                       s->status() == SearchScreenState::statusText(s->items()->count());
            },
            5000));
        QTest::qWait(50);
        return s->items()->count();
    }

    // Declared first, so the directory is removed after the members that use its files.
    QTemporaryDir _home;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Belongs to the engine and is invalid once TearDown() has reset it.
    QQuickWindow *window = nullptr;
    Services *shared = nullptr;
};

// Types text into the window's focused item, key by key, as a keyboard would.
void type(QQuickWindow *window, const QString &text)
{
    for (const QChar c : text) {
        // The character travels as the event's text and the key code stays unknown, so Cyrillic
        // letters need no key mapping.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(window, &release);
    }
}

} // namespace

TEST_F(SearchScreenTest, TypingNarrowsTheResultsAndAResultOpensInThePane)
{
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    QQuickItem *field = nullptr;
    // The field may not exist when the shortcut is sent, so it is looked up again on each try
    // until it also has the focus.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (field = item("searchField")) && field->hasActiveFocus(); }, 3000));
    EXPECT_TRUE(item("suggestions")->isVisible());

    type(window, QStringLiteral("prem"));
    const int broad = shownFor(QStringLiteral("prem"));
    EXPECT_GE(broad, 2);
    // Appends to what is in the field: "prem" becomes "premiere davinci", which narrows two or
    // more results to one.
    type(window, QStringLiteral("iere davinci"));
    EXPECT_EQ(shownFor(QStringLiteral("premiere davinci")), 1);
    EXPECT_FALSE(item("suggestions")->isVisible());
    type(window, QStringLiteral("zzz"));
    EXPECT_EQ(shownFor(QStringLiteral("premiere davincizzz")), 0);
    EXPECT_EQ(item("searchStatus")->property("text").toString(),
              QStringLiteral("По словам ничего не нашлось"));

    // The search key keeps the query as a recent search at once.
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(services->prefs->recentSearches().value(0), QStringLiteral("premiere davincizzz"));

    // Replaces the whole query through the state, without key events, to return to the single
    // result.
    state()->setQuery(QStringLiteral("premiere davinci"));
    ASSERT_EQ(shownFor(QStringLiteral("premiere davinci")), 1);
    const QString id = state()->items()->idAt(0);
    state()->open(id, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shared->nav()->pane() == id; }, 2000));

    // The clear button empties the field and brings the suggestions back.
    QQuickItem *clear = item("clearButton");
    ASSERT_TRUE(clear && clear->isVisible());
    // Emits the button's signal by name, with no mouse event involved.
    QMetaObject::invokeMethod(clear, "tapped");
    EXPECT_EQ(state()->query(), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("suggestions")->isVisible(); }, 2000));
}

TEST_F(SearchScreenTest, ATagFromAnotherScreenArrivesWithItsResults)
{
    // Sent before the test switches to the search section, so the screen has to pick up the
    // waiting query after it is created.
    shared->searchRequest()->send(QStringLiteral("#монтаж"));
    shared->nav()->go(AppTab::Search);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() != nullptr; }, 3000));
    EXPECT_EQ(shownFor(QStringLiteral("#монтаж")), 1);
    EXPECT_TRUE(shared->searchRequest()->pending().isEmpty());
    EXPECT_EQ(item("searchField")->property("text").toString(), QStringLiteral("#монтаж"));
}
