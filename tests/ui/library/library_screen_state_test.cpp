/*
 * Drives the library screen's state object without any QML: tests fill a real library, open the
 * screen on it, and then act through navigation filters, menus, chips and selection. Results are
 * read back as item ids, chip keys, menu layouts, stored preferences and emitted signals. The
 * screen gathers changes and applies them in flush(), so the helpers flush before they read, and
 * some tests call a helper just for that. New items go to the front of the library, so with the
 * default order the expected lists run from the last added to the first.
 */
#include "core/l10n.h"
#include "library_test_env.h"
#include "ui/actions/video_actions.h"
#include "ui/library/library_screen_state.h"
#include "ui/library/library_sort.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Adds the item actions and the screen to the library environment. The screen is declared last and
// so destroyed first, while the library, preferences, navigation and actions it was built on still
// exist. The URL callback does nothing.
struct ScreenEnv : LibraryEnv {
    VideoActions actions{library, nav, [](const QUrl &) {}};
    std::unique_ptr<LibraryScreenState> screen;
    // Builds the screen on whatever the library holds at that moment, which lets a test prepare
    // its items first. It has to run before shown() or chipKeys(), which use the pointer
    // unchecked.
    LibraryScreenState &open()
    {
        screen = std::make_unique<LibraryScreenState>(library, prefs, nav, actions);
        return *screen;
    }
    QStringList shown()
    {
        screen->flush();
        return screen->items()->ids();
    }
    // The chips in order, one string each: "*" for the one that shows everything, "arrange" for
    // the one that opens the ordering, and the category key for the others.
    QStringList chipKeys()
    {
        screen->flush();
        QStringList out;
        for (const auto &c : screen->chips()->chips())
            out.append(c.kind == CategoryChips::Kind::All       ? QStringLiteral("*")
                       : c.kind == CategoryChips::Kind::Arrange ? QStringLiteral("arrange")
                                                                : c.key);
        return out;
    }
};

// Returns its argument so that it can wrap add(). It writes the field without telling the library,
// so the duration has to be set before the flush that should see it.
Video *withDuration(Video *v, std::optional<double> seconds)
{
    v->duration = seconds;
    return v;
}

QStringList idsOf(std::initializer_list<const Video *> items)
{
    QStringList out;
    for (const Video *v : items)
        out.append(v->id);
    return out;
}

// The screen hands out its menus as raw pointers that the caller has to delete. In a chained call
// such as own(...)->trigger(...) the menu lives until the end of the full expression.
std::unique_ptr<MenuModel> own(MenuModel *m)
{
    return std::unique_ptr<MenuModel>(m);
}

QStringList checkedIds(const MenuModel &menu)
{
    QStringList out;
    for (const auto &e : menu.entries())
        if (e.checked)
            out.append(e.id);
    return out;
}
} // namespace

TEST(SortVideos, EachOrder)
{
    LibraryEnv e;
    Video *banana = withDuration(e.add(QStringLiteral("banana")), 30);
    Video *apple = withDuration(e.add(QStringLiteral("Apple")), std::nullopt);
    Video *cherry = withDuration(e.add(QStringLiteral("cherry")), 3725);
    // Two and one days back; cherry keeps the date it got when it was added, which makes it the
    // newest.
    banana->createdAt = QDateTime::currentDateTime().addDays(-2);
    apple->createdAt = QDateTime::currentDateTime().addDays(-1);
    const QList<Video *> library = {cherry, apple, banana};

    struct Case {
        LibrarySort sort;
        QList<Video *> expected;
    };
    const Case cases[] = {
        {LibrarySort::newest, {cherry, apple, banana}},
        {LibrarySort::oldest, {banana, apple, cherry}},
        {LibrarySort::title, {apple, banana, cherry}},    // lowercased before comparing
        {LibrarySort::duration, {cherry, banana, apple}}, // no duration counts as 0
    };
    for (const Case &c : cases)
        EXPECT_EQ(sortVideos(library, c.sort), c.expected) << int(c.sort);
    EXPECT_EQ(library, (QList<Video *>{cherry, apple, banana})); // the input stays
}

TEST(LibraryScreenState, FiltersBySmartCategoryFolderAndSource)
{
    ScreenEnv e;
    Video *yt =
        e.add(QStringLiteral("yt"), QStringLiteral("sound"), QStringLiteral("www.youtube.com"));
    Video *web = e.add(QStringLiteral("web"), QStringLiteral("humor"));
    Video *fav = e.add(QStringLiteral("fav"), QStringLiteral("sound"));
    fav->isFavorite = true;
    Folder *folder = e.library.createFolder(QStringLiteral("Trips"));
    // Written straight into the item, so the library has to be told with changed() afterwards.
    web->folderIds = {folder->id};
    e.library.changed();
    LibraryScreenState &s = e.open();
    // Checks the model's signals and indexes through all the filter changes below and aborts at
    // the first broken rule.
    QAbstractItemModelTester tester(s.items(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(e.shown(), idsOf({fav, web, yt}));
    e.nav.filter(SmartFilter::favorites);
    EXPECT_EQ(e.shown(), idsOf({fav}));
    e.nav.filter(QStringLiteral("sound"), {}, SmartFilter::all);
    EXPECT_EQ(e.shown(), idsOf({fav, yt}));
    e.nav.filter({}, folder->id, SmartFilter::all);
    EXPECT_EQ(e.shown(), idsOf({web}));
    EXPECT_EQ(s.title(), u"Trips");

    // The source filter is the screen's own; a smart filter clears it.
    e.nav.filter();
    // The source entries appear because the items come from two sources, YouTube and the plain
    // web.
    auto menu = own(s.filterMenu());
    EXPECT_EQ(menu->layout(), (QStringList{"all", "favorites", "unwatched", "recent", "-",
                                           "source.youtube", "source.web"}));
    EXPECT_EQ(checkedIds(*menu), QStringList{"all"});
    menu->trigger(QStringLiteral("source.youtube"));
    EXPECT_EQ(e.shown(), idsOf({yt}));
    EXPECT_EQ(s.sourceFilterName(), u"youtube");
    // Asks for a new menu to read the check marks after the change.
    menu = own(s.filterMenu());
    EXPECT_EQ(checkedIds(*menu), QStringList{"source.youtube"}); // no smart filter checked
    menu->trigger(QStringLiteral("source.youtube"));             // the checked source clears it
    EXPECT_EQ(s.sourceFilterName(), u"");
    own(s.filterMenu())->trigger(QStringLiteral("source.web"));
    own(s.filterMenu())->trigger(QStringLiteral("favorites"));
    // This is the check that proves the clearing: "fav" is itself a web item, so the list below
    // would be the same with the source filter still on.
    EXPECT_EQ(s.sourceFilterName(), u"");
    EXPECT_EQ(e.shown(), idsOf({fav}));

    // A deleted folder's filter shows the product name and nothing.
    e.nav.filter({}, folder->id, SmartFilter::all);
    e.library.deleteFolder(folder);
    // Called for its flush alone; title() and body() are read after the deletion has been taken
    // in.
    e.shown();
    EXPECT_EQ(s.title(), u"Mivora");
    EXPECT_EQ(s.body(), LibraryScreenState::Body::NoMatch);
    s.showAll();
    // Deleting the folder leaves its items in the library, so all three come back.
    EXPECT_EQ(e.shown().size(), 3);
}

TEST(LibraryScreenState, OneSourceHasNoSourceSection)
{
    ScreenEnv e;
    e.add();
    e.add();
    LibraryScreenState &s = e.open();
    // Both items come from example.com. With a single source to choose from, the separator goes as
    // well as the entries.
    EXPECT_EQ(own(s.filterMenu())->layout(),
              (QStringList{"all", "favorites", "unwatched", "recent"}));
}

TEST(LibraryScreenState, BodyTotalsAndLiveRows)
{
    ScreenEnv e;
    LibraryScreenState &s = e.open();
    EXPECT_EQ(s.body(), LibraryScreenState::Body::EmptyLibrary);
    EXPECT_FALSE(s.hasItems());

    Video *a = withDuration(e.add(QStringLiteral("a")), 59);
    e.shown();
    EXPECT_EQ(s.body(), LibraryScreenState::Body::Items);
    EXPECT_EQ(s.totals(), u"1 материал"); // under a minute: the count only
    withDuration(e.add(QStringLiteral("b")), 3600);
    e.shown();
    // 59 + 3600 seconds are one hour and no full minute, so only the hours are shown.
    EXPECT_EQ(s.totals(), u"2 материала · 1 ч");

    // While the filter stays, the shown rows follow the library without a reset.
    QSignalSpy resets(s.items(), &QAbstractItemModel::modelReset);
    e.nav.filter(SmartFilter::unwatched);
    e.shown();
    EXPECT_EQ(resets.count(), 1); // a new filter is a new layout
    // The item drops out of the "unwatched" filter and the new one comes in, both as row changes:
    // a reset here would make a view rebuild all its rows.
    a->isWatched = true;
    e.library.changed(a);
    EXPECT_EQ(e.shown().size(), 1);
    e.add();
    EXPECT_EQ(e.shown().size(), 2);
    EXPECT_EQ(resets.count(), 1);
}

TEST(LibraryScreenState, MoreMenuStoresViewAndSort)
{
    ScreenEnv e;
    LibraryScreenState &s = e.open();
    QSignalSpy importAsked(&s, &LibraryScreenState::importRequested);
    QSignalSpy orderAsked(&s, &LibraryScreenState::categoryOrderRequested);
    auto menu = own(s.moreMenu());
    EXPECT_EQ(menu->layout(),
              (QStringList{"select", "-", "grid", "list", "-", "newest", "oldest", "title",
                           "duration", "-", "categoryOrder", "import", "settings"}));
    // The defaults of a fresh preferences file: one mark in the view group and one in the sort
    // group.
    EXPECT_EQ(checkedIds(*menu), (QStringList{"grid", "newest"}));
    EXPECT_TRUE(menu->entry(QStringLiteral("grid"))->checkable);

    menu->trigger(QStringLiteral("list"));
    menu->trigger(QStringLiteral("duration"));
    EXPECT_EQ(e.prefs.view(), LibraryView::list);
    EXPECT_EQ(s.view(), LibraryScreenState::View::List);
    EXPECT_EQ(checkedIds(*own(s.moreMenu())), (QStringList{"list", "duration"}));
    // Import and category order are only asked for by signal, while "select" switches the
    // navigation to selection mode directly.
    menu->trigger(QStringLiteral("import"));
    menu->trigger(QStringLiteral("categoryOrder"));
    menu->trigger(QStringLiteral("select"));
    EXPECT_EQ(importAsked.count(), 1);
    EXPECT_EQ(orderAsked.count(), 1);
    EXPECT_TRUE(e.nav.selecting());
}

TEST(LibraryScreenState, ChipsPinAndHide)
{
    ScreenEnv e;
    e.add({}, QStringLiteral("humor"));
    e.add({}, QStringLiteral("humor"));
    e.add({}, QStringLiteral("food"));
    LibraryScreenState &s = e.open();
    // "sound" is pinned by default but has no items: no chip until it has one.
    EXPECT_EQ(e.chipKeys(), (QStringList{"*", "humor", "food", "arrange"}));
    Video *music = e.add({}, QStringLiteral("sound"));
    EXPECT_EQ(e.chipKeys(), (QStringList{"*", "sound", "humor", "food", "arrange"}));

    auto menu = own(s.chipMenu(QStringLiteral("food")));
    EXPECT_EQ(menu->layout(), (QStringList{"pin", "hide", "categoryOrder"}));
    menu->trigger(QStringLiteral("pin"));
    // A newly pinned category goes in front of those already pinned, and the chips follow that
    // order.
    EXPECT_EQ(e.prefs.pinnedCategories(), (QStringList{"food", "sound"}));
    EXPECT_EQ(e.chipKeys(), (QStringList{"*", "food", "sound", "humor", "arrange"}));
    EXPECT_EQ(own(s.chipMenu(QStringLiteral("food")))->layout().first(), u"unpin");
    own(s.chipMenu(QStringLiteral("food")))->trigger(QStringLiteral("unpin"));
    EXPECT_EQ(e.prefs.pinnedCategories(), QStringList{"sound"});

    // "sound" stays pinned, but without its only item it has no chip; hiding the other two then
    // leaves just the fixed chips.
    e.library.deleteItems({music->id});
    own(s.chipMenu(QStringLiteral("humor")))->trigger(QStringLiteral("hide"));
    own(s.chipMenu(QStringLiteral("food")))->trigger(QStringLiteral("hide"));
    EXPECT_EQ(e.chipKeys(), (QStringList{"*", "arrange"}));

    // Tapping a chip filters; tapping the active one again shows everything.
    e.prefs.setHiddenCategories({});
    // Flushes so that the index below counts in the current row: 0 is "*", 1 is "humor".
    e.chipKeys();
    s.activateChip(1);
    EXPECT_EQ(e.nav.category(), u"humor");
    e.chipKeys();
    EXPECT_TRUE(s.chips()->chips()[1].active);
    EXPECT_FALSE(s.chips()->chips()[0].active);
    s.activateChip(1);
    EXPECT_EQ(e.nav.category(), u"");
}

TEST(LibraryScreenState, SelectionActions)
{
    ScreenEnv e;
    Video *a = e.add(QStringLiteral("a"), QStringLiteral("humor"));
    Video *b = e.add(QStringLiteral("b"), QStringLiteral("food"));
    Video *c = e.add(QStringLiteral("c"), QStringLiteral("food"));
    LibraryScreenState &s = e.open();
    e.nav.startSelection();
    EXPECT_EQ(s.selectionTitle(), u"Выберите видео");
    EXPECT_EQ(s.selectionMenu(), nullptr); // nothing selected: no menu

    // "Select all" takes only the shown items; again, it empties the whole selection.
    e.nav.toggle(a->id);
    e.nav.filter(QStringLiteral("food"), {}, SmartFilter::all);
    e.shown();
    s.toggleAllShown();
    // "a" was selected before the filter hid it and keeps its place; the shown items follow in
    // list order, "c" before "b" as the newer one.
    EXPECT_EQ(e.nav.selected(), idsOf({a, c, b}));
    EXPECT_EQ(s.selectionTitle(), u"Выбрано: 3");
    s.toggleAllShown();
    EXPECT_TRUE(e.nav.selected().isEmpty());

    // Selected against the list order on purpose: the checks below expect "c" before "a", and "a"
    // is not even shown under the food filter.
    e.nav.toggle(c->id);
    e.nav.toggle(a->id);
    auto menu = own(s.selectionMenu());
    EXPECT_EQ(menu->layout(), (QStringList{"favorite", "watched", "folder", "category", "-",
                                           "nearby", "sendToMivora", "copyLinks", "-", "delete"}));
    EXPECT_TRUE(menu->entry(QStringLiteral("delete"))->emphasised);
    // Created after the selection was made, so it sees only what the menu entry does.
    QSignalSpy changes(&e.library, &Library::libraryChanged);
    menu->trigger(QStringLiteral("favorite"));
    EXPECT_EQ(changes.count(), 1); // one change for all of them
    EXPECT_TRUE(a->isFavorite && c->isFavorite && !b->isFavorite);

    QSignalSpy notices(&s, &LibraryScreenState::noticeRequested);
    menu->trigger(QStringLiteral("copyLinks"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c->url + u'\n' + a->url); // selection order
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), u"Ссылка скопирована");
    EXPECT_TRUE(e.nav.selecting()); // these actions leave selection mode on

    // The other entries go to the shared item actions with the selection in its order.
    QSignalSpy folders(&e.actions, &VideoActions::folderPickerRequested);
    QSignalSpy asked(&e.actions, &VideoActions::deleteRequested);
    menu->trigger(QStringLiteral("folder"));
    ASSERT_EQ(folders.count(), 1);
    // The ids travel with the signal, in the order they were selected.
    EXPECT_EQ(folders[0][0].toStringList(), idsOf({c, a}));
    menu->trigger(QStringLiteral("delete"));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][0].toStringList(), idsOf({c, a}));
    EXPECT_EQ(asked[0][1].toString(), u"Удалить 2?");
    // Cancelling still ends selection mode.
    e.actions.finishDelete(idsOf({c, a}), false);
    EXPECT_FALSE(e.nav.selecting());
    EXPECT_EQ(e.library.count(), 3);
}

TEST(LibraryScreenState, OpenTogglesWhileSelecting)
{
    ScreenEnv e;
    Video *a = e.add(QStringLiteral("a"));
    Video *b = e.add(QStringLiteral("b"));
    LibraryScreenState &s = e.open();
    // Flushes first, because opening an item takes the shown list as the queue.
    e.shown();
    QSignalSpy detail(&e.actions, &VideoActions::detailRequested);
    // The flag chooses the target: true puts the item in the side pane, false asks for the detail
    // page by signal.
    s.open(a->id, true);
    EXPECT_EQ(e.nav.pane(), a->id);
    EXPECT_EQ(e.nav.queue(), idsOf({b, a}));
    s.open(b->id, false);
    ASSERT_EQ(detail.count(), 1);
    EXPECT_EQ(detail[0][0].toString(), b->id);
    e.nav.startSelection();
    // In selection mode the same call only toggles the item, and the pane keeps showing "a".
    s.open(b->id, true);
    EXPECT_EQ(e.nav.selected(), idsOf({b}));
    EXPECT_EQ(e.nav.pane(), a->id);
}

TEST(LibraryScreenState, ImportFromFile)
{
    ScreenEnv e;
    LibraryScreenState &s = e.open();
    QSignalSpy notices(&s, &LibraryScreenState::noticeRequested);
    const QString path = e.dir.filePath(QStringLiteral("links.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("https://example.com/one and https://example.com/two");
    // Closing writes the buffered text to disk; importFile() opens the path on its own and could
    // otherwise find the file empty.
    f.close();
    s.importFile(QUrl::fromLocalFile(path));
    // The links are picked out of running text: the word between them adds no item.
    EXPECT_EQ(e.library.count(), 2);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), u"Добавлено 2 видео");
    s.importFile(QUrl::fromLocalFile(e.dir.filePath(QStringLiteral("missing.json"))));
    EXPECT_EQ(notices.count(), 2); // a file that cannot be read says so
    // The second argument of a notice is its icon; here it marks the failure.
    EXPECT_EQ(notices[1][1].toString(), u"exclamationmark.circle");
}

TEST(LibraryScreenState, RuleJoinsShowUnderTheirFolderFilter)
{
    ScreenEnv e;
    Video *a = e.add(QStringLiteral("a"));
    Video *b = e.add(QStringLiteral("b"));
    Folder *folder = e.library.createFolder(QStringLiteral("Trips"));
    LibraryScreenState &s = e.open();
    EXPECT_EQ(e.shown(), idsOf({b, a}));
    e.nav.filter({}, folder->id, SmartFilter::all);
    EXPECT_TRUE(e.shown().isEmpty());
    EXPECT_EQ(s.body(), LibraryScreenState::Body::NoMatch);

    a->folderIds.append(folder->id);
    // The folder ids were changed without a call to changed(), so this report alone has to bring
    // the item into the filtered list.
    e.library.joinedFolders({a->id});
    EXPECT_EQ(e.shown(), idsOf({a}));
    EXPECT_EQ(s.body(), LibraryScreenState::Body::Items);
    // Without the folder filter the list is the whole library again.
    e.nav.filter(SmartFilter::all);
    // A join while no folder is filtered must neither drop nor reorder rows.
    b->folderIds.append(folder->id);
    e.library.joinedFolders({b->id});
    EXPECT_EQ(e.shown(), idsOf({b, a}));
}
