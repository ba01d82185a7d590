/*
 * Drives the real QML window and checks what it shows. For each test the fixture starts the
 * services over a temporary data folder, installs them, loads the QML and takes the shell item and
 * its Nav from the window; teardown goes the other way. Tests act through key, mouse and drop
 * events or through direct calls on Nav, the controller and the actions, then look items up by
 * object name. Results mostly arrive on later turns of the event loop, so most checks poll with a
 * timeout.
 */
#include "app/app_services.h"
#include "ui/menu_model.h"
#include "ui/nav.h"
#include "ui/services.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace {

// The real window, onboarded, over the thirty-item fixture library.
class ShellTest : public ::testing::Test {
protected:
    // The order matters: the library file must be in place before the services start, and the
    // services must be installed before the engine loads the QML. A failed ASSERT here makes gtest
    // skip the test body, but TearDown still runs.
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", _home.filePath(QStringLiteral("data")).toUtf8());
        // QFile::copy does not create missing folders, so the target folder has to exist first.
        QDir().mkpath(_home.filePath(QStringLiteral("data/Mivora/Mivora")));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(MIVORA_FIXTURES "/screens/library.json"),
                        _home.filePath(QStringLiteral("data/Mivora/Mivora/mivora-library.json"))));
        QGuiApplication::clipboard()->clear();
        services = AppServices::start({});
        // The preferences are shared by the whole run (see the test main).
        services->prefs->setOnboarded(true);
        // Tests compare Russian text, such as the add bar's title, so a language left over in the
        // shared preferences must not reach them.
        services->prefs->setLanguage(QStringLiteral("ru"));
        services->prefs->setHandledClipboard({});
        Services::install(services.get());
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->load(QUrl(QStringLiteral("qrc:/Mivora/Main.qml")));
        // load() returns nothing; QML that fails to load shows only as a missing root object.
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        ASSERT_TRUE(window);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        shell = item("shell");
        ASSERT_TRUE(shell);
        nav = qvariant_cast<Nav *>(shell->property("nav"));
        ASSERT_TRUE(nav);
    }
    void TearDown() override
    {
        // The engine owns the window and the shell, so both pointers are dead after this. It goes
        // first because the QML works with the installed services.
        engine.reset();
        services.reset();
    }

    // Walks the visual tree: items made by repeaters are not QObject children of the window.
    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        // Depth first: when two items share a name, the earlier one in child order wins. Hidden
        // items are found too.
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems())
            if (QQuickItem *found = find(child, name))
                return found;
        return nullptr;
    }
    // Searches anew on each call and gives null when no item has the name at that moment.
    QQuickItem *item(const char *name) const
    {
        return find(window->contentItem(), QString::fromLatin1(name));
    }
    // isVisible() takes the parents into account, so an item inside a hidden parent is not shown;
    // neither is a missing one. Opacity and position do not count.
    bool shown(const char *name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible();
    }
    // The new size reaches the shell later, and layouts place their items while polishing, so both
    // waits are needed before positions or visibility are read. A failed wait leaves only this
    // helper, not the calling test.
    void resizeTo(int width, int height = 800)
    {
        window->resize(width, height);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return shell->width() == width && shell->height() == height; }));
        ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
    }

    // Declared first and so destroyed last: the folder outlives the services that use it.
    QTemporaryDir _home;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    QQuickItem *shell = nullptr;
    Nav *nav = nullptr;
};

// The limit belongs to the wide side: 900 shows the sidebar, 899 already shows the tab bar, and
// never both.
TEST_F(ShellTest, LayoutChangesAtNineHundred)
{
    resizeTo(900);
    EXPECT_TRUE(shown("sidebar"));
    EXPECT_FALSE(shown("tabBar"));
    resizeTo(899);
    EXPECT_FALSE(shown("sidebar"));
    EXPECT_TRUE(shown("tabBar"));
}

// Section rows are labels, not tappable entries.
TEST_F(ShellTest, SidebarDrawsSectionsAsLabels)
{
    resizeTo(1280);
    EXPECT_TRUE(shown("sidebar:music"));
    // Asks item(), not shown(): no such item may exist at all, not even a hidden one.
    EXPECT_FALSE(item("sidebar:section:media"));
}

// Only the width reacts to the window: 400 at 1000, 0 at 800, 560 at 1600. Nav keeps the id
// throughout, so the pane returns without a second openPane().
TEST_F(ShellTest, PaneKeepsItsItemWhileTheWindowIsNarrow)
{
    QQuickItem *pane = item("pane");
    ASSERT_TRUE(pane);
    resizeTo(1000);
    const QString id = services->library->videos().front()->id;
    nav->openPane(id, {id});
    EXPECT_TRUE(QTest::qWaitFor([&] { return qAbs(pane->width() - 400) < 0.5; }, 2000));
    resizeTo(800);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->width() == 0; }, 2000));
    EXPECT_EQ(nav->pane(), id);
    resizeTo(1600);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qAbs(pane->width() - 560) < 0.5; }, 2000));
}

// Library comes last so that its key has to move back from Search; as the first case it could pass
// without doing anything.
TEST_F(ShellTest, KeyboardSwitchesSections)
{
    struct Case {
        QKeyCombination keys;
        AppTab tab;
        const char *section;
    };
    const Case cases[] = {
        {Qt::ControlModifier | Qt::Key_2, AppTab::Folders, "section:folders"},
        {Qt::ControlModifier | Qt::Key_F, AppTab::Search, "section:search"},
        {Qt::ControlModifier | Qt::Key_1, AppTab::Library, "section:library"},
    };
    for (const Case &c : cases) {
        QTest::keyClick(window, c.keys.key(), c.keys.keyboardModifiers());
        EXPECT_EQ(nav->tab(), c.tab);
        EXPECT_TRUE(shown(c.section));
    }
    // The controller is reached as a plain QObject, so the signal is named by text and a rename
    // shows only at run time.
    QSignalSpy settings(shell->findChild<QObject *>(QStringLiteral("controller")),
                        SIGNAL(settingsRequested()));
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settings.count(), 1);
}

TEST_F(ShellTest, SecondTapOnTheLibraryTabShowsEverything)
{
    // A width of 600 gives the narrow layout, the one with the tab bar.
    resizeTo(600, 900);
    nav->filter(QStringLiteral("sound"));
    QQuickItem *tab = item("tab:library");
    ASSERT_TRUE(tab);
    ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
    // Scene coordinates are the window coordinates that mouseClick expects; they hold only once
    // the layout has been polished.
    const QPointF centre = tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_EQ(nav->tab(), AppTab::Library);
    EXPECT_TRUE(nav->category().isEmpty());
}

TEST_F(ShellTest, ClipboardLinkIsOfferedInTheAddBar)
{
    // Wait for the first frame, when the shell starts listening.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->property("started").toBool(); }, 3000));
    QGuiApplication::clipboard()->setText(QStringLiteral("look https://vimeo.com/123456789"));
    // Called by name, so the check does not depend on a window or clipboard event arriving.
    QMetaObject::invokeMethod(shell->findChild<QObject *>(QStringLiteral("controller")),
                              "checkClipboard");
    auto title = [&] {
        // Looked up on each poll because the title may not exist yet; an empty string then means
        // keep waiting.
        QObject *t = window->findChild<QObject *>(QStringLiteral("addBarTitle"));
        return t ? t->property("text").toString() : QString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == u"Ссылка в буфере"; }, 2000))
        << title().toStdString();
}

// The open popups (sheets and menus) of the window.
QList<QObject *> openPopups(QQuickWindow *window)
{
    // Popups are QObjects but not items, so find() cannot see them, and their class is private to
    // Qt, hence the test by class name. "opened" is true only when no enter or exit transition is
    // running, so a popup still sliding in is left out.
    QList<QObject *> out;
    for (QObject *o : window->contentItem()->findChildren<QObject *>())
        if (o->inherits("QQuickPopup") && o->property("opened").toBool())
            out.append(o);
    return out;
}

TEST_F(ShellTest, SecondaryClickOnACardOpensTheItemMenu)
{
    QObject *collection = item("collection");
    ASSERT_TRUE(collection);
    const QString id = services->library->videos().front()->id;
    // Emits the collection's signal directly instead of clicking, so no card position is needed.
    QMetaObject::invokeMethod(collection, "menuRequested", Q_ARG(QString, id),
                              Q_ARG(QPointF, QPointF(300, 300)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openPopups(window).isEmpty(); }, 2000));
    // Gives null if the popup's entries are not a MenuModel.
    auto *menu = qvariant_cast<MenuModel *>(openPopups(window).first()->property("entries"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->rowCount(), 16);
    EXPECT_EQ(menu->title(), services->library->videos().front()->displayTitle());
}

// A tooltip shown over a control must not take the press meant for the control.
TEST_F(ShellTest, HeaderButtonsOpenTheirMenusUnderTheirTooltips)
{
    for (const char *name : {"moreButton", "filterButton"}) {
        SCOPED_TRACE(name);
        QQuickItem *button = item(name);
        ASSERT_TRUE(button);
        const QPoint centre =
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        // Hovering first brings up the tooltip; the click must come while it is visible, or the
        // test would prove nothing.
        QTest::mouseMove(window, centre);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QObject *o : window->findChildren<QObject *>())
                    if (o->inherits("QQuickToolTip") && o->property("visible").toBool())
                        return true;
                return false;
            },
            3000));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !openPopups(window).isEmpty(); }, 2000));
        // The popup must be gone before the next button, whose wait would otherwise be met by this
        // one.
        QMetaObject::invokeMethod(openPopups(window).first(), "close");
        ASSERT_TRUE(QTest::qWaitFor([&] { return openPopups(window).isEmpty(); }, 2000));
    }
}

TEST_F(ShellTest, DroppedLinkOpensTheAddSheet)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->property("started").toBool(); }, 3000));
    QMimeData mime;
    mime.setUrls({QUrl(QStringLiteral("https://vimeo.com/76979871"))});
    const QPointF at(400, 300);
    // Qt Quick picks the item that takes the drag on the enter event and hands the drop to it, so
    // a drop alone would reach nobody. Both events only point to the mime data, which must outlive
    // them.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &drop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openPopups(window).isEmpty(); }, 2000));
    EXPECT_EQ(openPopups(window)
                  .first()
                  ->property("body")
                  .value<QObject *>()
                  ->property("text")
                  .toString(),
              u"https://vimeo.com/76979871");
}

} // namespace

namespace {

// Ids in library order, fewer than n if the library is smaller; callers that index up to [2] need
// at least three items.
QStringList firstIds(const Library &library, int n)
{
    QStringList ids;
    for (const auto &v : library.videos()) {
        if (ids.size() == n)
            break;
        ids.append(v->id);
    }
    return ids;
}

} // namespace

// Wide: the pane pages with the arrow keys, keeps Nav on the shown item, and Escape closes.
TEST_F(ShellTest, PaneDetailPagesWithTheKeysAndClosesWithEscape)
{
    const QStringList ids = firstIds(*services->library, 3);
    // Starts on the middle one of three, so there is a page on either side.
    nav->openPane(ids[1], ids);
    QQuickItem *pager = nullptr;
    // Keys go to the item with focus, so a press sent before the pager has it would be lost. The
    // pointer is kept to check later that it is still the same pager.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (pager = item("detailPager")) && pager->hasActiveFocus(); }, 3000));
    EXPECT_EQ(pager->property("currentId").toString(), ids[1]);

    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return nav->pane() == ids[2]; }, 2000));
    QTest::keyClick(window, Qt::Key_Right); // the last page: nothing happens
    // A key that does nothing gives no event to wait for; the pause gives a wrong page change time
    // to appear.
    QTest::qWait(50);
    EXPECT_EQ(pager->property("currentId").toString(), ids[2]);
    // The list opens the item next to the shown one: the pager slides, it does not start over.
    nav->openPane(ids[1], ids);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return pager->property("currentId").toString() == ids[1]; }, 2000));
    EXPECT_EQ(item("detailPager"), pager);

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return nav->pane().isEmpty(); }, 2000));
}

// Narrow: opening an item pushes its page over the shell; Escape goes back.
TEST_F(ShellTest, NarrowDetailIsAPageThatEscapeLeaves)
{
    resizeTo(700);
    // Takes the actions from the engine's own Services singleton, the instance the QML uses.
    auto *actions =
        engine->singletonInstance<Services *>(qmlTypeId("Mivora", 1, 0, "Services"))->actions();
    const QStringList ids = firstIds(*services->library, 3);
    actions->open(ids[0], ids, false);
    QQuickItem *routes = item("routes");
    ASSERT_TRUE(routes);
    // A depth of 1 is one page over the shell, and 0 is the shell alone.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return routes->property("depth").toInt() == 1 && shown("detailPager"); }, 3000));
    EXPECT_TRUE(nav->pane().isEmpty()); // the pane is not used in the narrow layout
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return item("detailPager")->property("currentId").toString() == ids[1]; }, 2000));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return routes->property("depth").toInt() == 0; }, 2000));
    // Focus has to return to the shell, since key presses follow it.
    EXPECT_TRUE(shell->hasActiveFocus());
}
