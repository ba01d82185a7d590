/*
 * Checks the folders part of the interface against a real library object: which items a collection
 * reference lists, how overview rows and tiles are counted, how list models announce changes, and
 * what the page, screen, menu and folder editor do. Most tests write straight to the items they
 * added, announce that with changed() or joinedFolders(), and then read the state under test.
 * Pages, overview and rule jobs catch up later, so a test calls flush(), waits for a signal or
 * polls before reading them. Expected lists run from the item added last to the one added first,
 * unless a sort is set.
 */
#include "core/fmt.h"
#include "data/turn_budget.h"
#include "ui/actions/video_actions.h"
#include "ui/folders/collection_ref.h"
#include "ui/folders/folder_editor_state.h"
#include "ui/folders/folder_rules_job.h"
#include "ui/folders/folders_overview.h"
#include "ui/folders/folders_screen_state.h"
#include "ui/library/library_test_env.h"
#include "ui/sidebar_model.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// Stands outside the unnamed namespace on purpose: GoogleTest finds PrintTo through the namespace
// of the argument's type, and QString lives in the global one. Inside the namespace below it would
// not be found that way, and failures would print the string in a less readable form.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Reads the literal's bytes as UTF-8, which the Cyrillic texts need. It also turns the plain char
// pointers of the case tables into QString for comparison.
QString ru(const char *s)
{
    return QString::fromUtf8(s);
}

// Comparing ids instead of pointers makes a failed check print something readable, and keeps the
// order part of the comparison. The items must still be alive, as each pointer is followed.
QStringList idsOf(const QList<Video *> &items)
{
    QStringList out;
    for (const Video *v : items)
        out.append(v->id);
    return out;
}

// Turns one role of all rows into text, so that two models can be compared with a single ==.
// Counts become strings too, which is enough to tell whether they are equal.
QStringList column(const SidebarModel &model, int role)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.append(model.data(model.index(i), role).toString());
    return out;
}

// Runs the background rule job to its end.
void finishRules(Library &library)
{
    // The newest job: a finished one may still wait for its deferred delete.
    const auto jobs = library.findChildren<FolderRulesJob *>();
    // A failed ASSERT leaves just this helper; the calling test carries on with its next line.
    ASSERT_FALSE(jobs.isEmpty());
    FolderRulesJob *job = jobs.last();
    // The spy sees only what is emitted after this line. Call the helper right after the save,
    // with no event loop run in between: had the job already finished, the wait would run out
    // after five seconds.
    QSignalSpy done(job, &FolderRulesJob::finished);
    ASSERT_TRUE(done.wait(5000));
}

// Adds the folders screen to the library fixture. Members are built in the order they are
// declared, after the base, so actions must stay above screen, which is handed a reference to it.
// The empty function given to actions means that a request to open a URL does nothing here.
struct FoldersEnv : LibraryEnv {
    VideoActions actions{library, nav, [](const QUrl &) {}};
    FoldersScreenState screen{library, prefs, nav, actions};

    // The category "sound" is what makes an item music for the collections tested here.
    Video *music(const QString &title) { return add(title, QStringLiteral("sound")); }
};

// --- Collection references ---

TEST(CollectionRefTest, EachKindPicksItsItemsInLibraryOrder)
{
    // Items are added in the order song, custom, fav, old, six days, and the expected lists below
    // run the other way round.
    FoldersEnv env;
    Folder *folder = env.library.createFolder(QStringLiteral("F"));
    Video *song = env.music(QStringLiteral("song"));
    Video *customSound = env.music(QStringLiteral("custom"));
    // A custom category whose name resembles the built-in one: the item must be listed under its
    // own category and stay out of music.
    env.library.setCategory(customSound, QStringLiteral("custom:Sound"));
    Video *fav = env.add(QStringLiteral("fav"), QStringLiteral("editing"));
    fav->isFavorite = true;
    // Everything except old is marked as watched in this test, which leaves old as the one item
    // the unwatched group may list.
    fav->isWatched = true;
    fav->folderIds = {folder->id};
    Video *old = env.add(QStringLiteral("old"), QStringLiteral("editing"));
    // Moves the date but not the place in the library: old was added after fav, so the editing
    // category still lists old first although its date is earlier.
    old->createdAt = QDateTime::currentDateTime().addDays(-8);
    Video *sixDays = env.add(QStringLiteral("six days"));
    // Six days, 23 hours and 59 minutes ago: just inside the limit of seven days. The spare minute
    // keeps the item recent while the test itself takes time.
    sixDays->createdAt = QDateTime::currentDateTime().addDays(-7).addSecs(60);
    sixDays->isWatched = true;
    song->isWatched = true;
    customSound->isWatched = true;
    // The fields above were written directly on the items, so the library is told once, before any
    // collection is read.
    env.library.changed();

    const struct {
        const char *name;
        CollectionRef ref;
        QList<Video *> expected; // newest first
    } cases[] = {
        {"favorites", CollectionRef::ofSmart(SmartFilter::favorites), {fav}},
        {"unwatched", CollectionRef::ofSmart(SmartFilter::unwatched), {old}},
        // Seven whole days are no longer recent.
        {"recent", CollectionRef::ofSmart(SmartFilter::recent), {sixDays, fav, customSound, song}},
        {"folder", CollectionRef::ofFolder(folder->id), {fav}},
        {"music without custom categories", CollectionRef::music(), {song}},
        {"category", CollectionRef::ofCategory(QStringLiteral("editing")), {old, fav}},
        {"custom category",
         CollectionRef::ofCategory(QStringLiteral("custom:Sound")),
         {customSound}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(idsOf(c.ref.videos(env.library)), idsOf(c.expected)) << c.name;
}

TEST(CollectionRefTest, TitlesAndIconsIncludingMissingGroups)
{
    // A reference can outlive its group. A missing folder then shows a general title and icon,
    // while an unknown category has an empty title but still an icon.
    FoldersEnv env;
    Folder *folder = env.library.createFolder(QStringLiteral("Свет"), QStringLiteral("lightbulb"));
    const struct {
        CollectionRef ref;
        const char *title;
        const char *icon;
    } cases[] = {
        {CollectionRef::ofSmart(SmartFilter::favorites), "Избранное", "heart"},
        {CollectionRef::ofFolder(folder->id), "Свет", "lightbulb"},
        {CollectionRef::ofFolder(QStringLiteral("gone")), "Папка", "folder.fill"},
        {CollectionRef::music(), "Музыка", "music.note"},
        {CollectionRef::ofCategory(QStringLiteral("no-such-category")), "", "sparkles"},
    };
    for (const auto &c : cases) {
        // The token in the message tells which case failed, as the table has no names.
        EXPECT_EQ(c.ref.title(env.library), ru(c.title)) << c.ref.token().toStdString();
        EXPECT_EQ(c.ref.icon(env.library), ru(c.icon)) << c.ref.token().toStdString();
    }
}

TEST(CollectionRefTest, TokensRoundTripAndNonsenseIsNone)
{
    // The last reference has colons inside its id. Its token is "category:custom:a:b", so parsing
    // must split at the first colon and keep "custom:a:b" whole.
    for (const CollectionRef &ref :
         {CollectionRef::ofSmart(SmartFilter::recent), CollectionRef::music(),
          CollectionRef::ofFolder(QStringLiteral("A-1")),
          CollectionRef::ofCategory(QStringLiteral("custom:a:b"))})
        EXPECT_EQ(CollectionRef::fromToken(ref.token()), ref) << ref.token().toStdString();
    // A known prefix with nothing behind it, such as "folder:", is refused just like an unknown
    // filter name, so a caller gets no reference with an empty id.
    for (const char *bad : {"", "smart:nope", "folder:", "category:", "Music", "x"})
        EXPECT_FALSE(CollectionRef::fromToken(ru(bad)).has_value()) << bad;
}

// --- Overview ---

TEST(FoldersOverviewTest, RowsCountWhatTheirCollectionsList)
{
    FoldersEnv env;
    Folder *empty = env.library.createFolder(QStringLiteral("Empty"), QStringLiteral("star"));
    Folder *full = env.library.createFolder(QStringLiteral("Full"));
    // Of the items 0 to 4, the odd ones (1 and 3) are music and the rest are videos; 0 and 1 are
    // favourites. All five are in Full, and item 0 also names a folder that does not exist, which
    // must not make it count twice.
    for (int i = 0; i < 5; ++i) {
        Video *v = i % 2 ? env.music(QString::number(i)) : env.add(QString::number(i));
        v->isFavorite = i < 2;
        v->folderIds = {full->id};
        if (i == 0)
            v->folderIds.append(QStringLiteral("deleted-folder"));
    }
    Video *loose = env.add(QStringLiteral("loose"));
    // Filed under a missing folder and nowhere else, so it belongs to the sixth item that the
    // subtitle leaves out.
    loose->folderIds = {QStringLiteral("deleted-folder")};
    env.library.changed();

    const auto content =
        FoldersOverview::build(env.library, env.prefs, QDateTime::currentDateTime());
    EXPECT_TRUE(content.hasFolders);
    // Items in a folder that no longer exists do not count as filed.
    EXPECT_EQ(content.subtitle, Fmt::folders(2) + QStringLiteral(" · ") + Fmt::videos(5));
    // Three smart groups, music and two folders. This is an ASSERT because the fixed indexes
    // further down would otherwise reach past the end.
    ASSERT_EQ(content.rows.size(), 6u);
    QStringList titles;
    for (const auto &row : content.rows) {
        titles.append(row.title);
        // Goes back from the row's token to a collection, the same way the row is opened, and
        // compares the row with what that collection really lists.
        const auto ref = CollectionRef::fromToken(row.ref);
        ASSERT_TRUE(ref);
        const QList<Video *> listed = ref->videos(env.library);
        EXPECT_EQ(row.count, listed.size()) << row.ref.toStdString();
        // The preview holds the first three listed items, or fewer when the group is smaller. The
        // size is asserted first so that the loop below may index both lists.
        ASSERT_EQ(row.preview.size(), std::min<qsizetype>(3, listed.size()));
        for (int i = 0; i < row.preview.size(); ++i)
            EXPECT_EQ(row.preview[i].toMap().value(QStringLiteral("videoId")).toString(),
                      listed[i]->id);
    }
    EXPECT_EQ(titles, QStringList({ru("Избранное"), ru("Не просмотрено"), ru("Недавние"),
                                   ru("Музыка"), QStringLiteral("Empty"), QStringLiteral("Full")}));
    // The music row words its count as links, here for items 1 and 3.
    EXPECT_EQ(content.rows[3].subtitle, Fmt::links(2));
    EXPECT_EQ(content.rows[4].folderId, empty->id);
    EXPECT_EQ(content.rows[4].icon, QStringLiteral("star"));
    EXPECT_TRUE(content.rows[4].preview.isEmpty());
    // The gaps before music and before the first folder.
    QList<qreal> gaps;
    // Music is row 3 and the first folder is row 4, hence 10 at those two places and 0 elsewhere,
    // also above the second folder.
    for (const auto &row : content.rows)
        gaps.append(row.gapAbove);
    EXPECT_EQ(gaps, QList<qreal>({0, 0, 0, 10, 10, 0}));
}

TEST(FoldersOverviewTest, CategoryTilesIncludeHiddenOnesPinnedFirst)
{
    FoldersEnv env;
    env.add(QStringLiteral("a"), QStringLiteral("editing"));
    env.add(QStringLiteral("b"), QStringLiteral("editing"));
    env.add(QStringLiteral("c"), QStringLiteral("sound"));
    env.add(QStringLiteral("d"), QStringLiteral("custom:Свадьбы"));
    // Hiding a category does not remove its tile here. Pinning must win over size as well: the
    // pinned category has one item and still comes before editing with two.
    env.prefs.setHiddenCategories({QStringLiteral("editing")});
    env.prefs.setPinnedCategories({QStringLiteral("custom:Свадьбы")});

    const auto content =
        FoldersOverview::build(env.library, env.prefs, QDateTime::currentDateTime());
    // No folder was created; the tiles come from the categories of the items alone.
    EXPECT_FALSE(content.hasFolders);
    QStringList refs;
    for (const auto &tile : content.tiles)
        refs.append(tile.ref);
    EXPECT_EQ(refs, QStringList({ru("category:custom:Свадьбы"), QStringLiteral("category:editing"),
                                 QStringLiteral("category:sound")}));
    EXPECT_EQ(content.tiles[1].count, 2);
    EXPECT_EQ(content.tiles[1].subtitle, Fmt::items(2));
    EXPECT_EQ(content.tiles[1].preview.size(), 2);
}

TEST(FoldersOverviewTest, GridColumnsFollowTheWindowWidth)
{
    // The pairs sit on both sides of each step: 559 still gives two columns and 560 three, 1099
    // three and 1100 four. Beyond that the number stays at four.
    const std::pair<qreal, int> cases[] = {{320, 2},  {559, 2},  {560, 3},
                                           {1099, 3}, {1100, 4}, {2400, 4}};
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(FoldersOverview::columns(width), columns) << width;
}

TEST(FoldersOverviewTest, ReadyWhenFirstShownThenFollowsChangesInTheBackground)
{
    FoldersEnv env;
    FoldersOverview &overview = *env.screen.overview();
    // Activation fills the rows before it returns, as no event loop has run when they are read.
    // The four rows are the three smart groups and music.
    overview.setActive(true);
    EXPECT_EQ(overview.rows()->count(), 4);
    // The overview is hidden from here on and must still follow the library.
    overview.setActive(false);
    // Attached after the first fill, so that the rows inserted or reset by it are not counted.
    QSignalSpy inserted(overview.rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(overview.rows(), &QAbstractItemModel::modelReset);
    env.library.createFolder(QStringLiteral("New"));
    // Walked later, not inside the change.
    EXPECT_EQ(overview.rows()->count(), 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overview.rows()->count() == 5; }, 5000));
    // A new folder is a new row, not a new list.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    env.library.createFolder(QStringLiteral("Newer"));
    // flush() brings the pending change in at once, without the event loop turning. A caller that
    // must read current rows can rely on it instead of waiting.
    overview.flush();
    EXPECT_EQ(overview.rows()->count(), 6);
}

TEST(FoldersOverviewTest, APreferenceChangeReordersTheLastCountsWithoutAWalk)
{
    FoldersEnv env;
    env.add(QStringLiteral("a"), QStringLiteral("editing"));
    env.add(QStringLiteral("b"), QStringLiteral("sound"));
    FoldersOverview &overview = *env.screen.overview();
    overview.setActive(true);
    // Reads the tiles anew at each call, so the same helper serves before and after a change.
    const auto refs = [&] {
        QStringList out;
        for (const auto &tile : overview.tiles()->rows())
            out.append(tile.ref);
        return out;
    };
    const QStringList before = refs();
    // Each category has one item, so the test takes whatever order it finds and pins the second
    // tile, rather than assuming which one that is.
    ASSERT_EQ(before.size(), 2);
    // Preferences take the bare category id, not the token, so the pin below cuts the prefix off:
    // "category:sound" becomes "sound".
    QSignalSpy changed(&overview, &FoldersOverview::changed);
    // Shown at once, from the counts already made.
    env.prefs.setPinnedCategories({before[1].mid(QStringLiteral("category:").size())});
    EXPECT_EQ(refs(), QStringList({before[1], before[0]}));
    env.prefs.addRecentSearch(QStringLiteral("закат"));
    // One announcement for the pin and one for the recent search, both made before the event loop
    // has run.
    EXPECT_EQ(changed.count(), 2);
    // No walk follows (it would announce its content once more).
    QTest::qWait(200);
    // Still two after 200 ms of running the event loop.
    EXPECT_EQ(changed.count(), 2);
    // A change of the library is still walked, and in the order the preferences give.
    env.add(QStringLiteral("c"), QStringLiteral("editing"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The size is tested before the two tiles are indexed, since && stops at the first
            // false part. The sum is three once the new item is counted, in whichever tile it
            // lands.
            const auto &tiles = overview.tiles()->rows();
            return tiles.size() == 2 && tiles[0].count + tiles[1].count == 3;
        },
        5000));
    // The pinned tile stays first even if the other one now has more items.
    EXPECT_EQ(refs()[0], before[1]);
}

// The model compares the refs of the old and the new rows. The checks tie it to small steps where
// that is possible and to a full reset where it is not, because a reset makes a view rebuild what
// it shows.
TEST(GroupListModelTest, GroupsThatComeOrGoAreRowsInsertedOrRemoved)
{
    // Only ref and title are filled in; the other fields keep their defaults and so are equal in
    // both lists.
    const auto rowsOf = [](const QStringList &refs) {
        std::vector<GroupListModel::Row> rows;
        for (const QString &ref : refs)
            rows.push_back({.ref = ref, .title = ref});
        return rows;
    };
    const auto refsOf = [](const GroupListModel &model) {
        QStringList out;
        for (const auto &r : model.rows())
            out.append(r.ref);
        return out;
    };
    // The numbers are counts of signals, not of rows.
    struct Case {
        QStringList before, after;
        int inserted, removed, resets;
    };
    // In the third case b goes (one removal), while x at the front and y at the end are apart and
    // so need two insertions. In the fourth the same refs come back in another order, which
    // insertions and removals of strangers cannot express, so the model resets.
    const Case cases[] = {
        {{"a", "b", "c"}, {"a", "x", "b", "c"}, 1, 0, 0},
        {{"a", "b", "c"}, {"a", "c"}, 0, 1, 0},
        {{"a", "b", "c"}, {"x", "a", "c", "y"}, 2, 1, 0},
        {{"a", "b", "c"}, {"c", "b", "a"}, 0, 0, 1},
        // Empty cells of the grid share a ref: laid out again.
        {{"a", "", ""}, {"a", "", "", "b"}, 0, 0, 1},
    };
    for (const Case &c : cases) {
        GroupListModel model;
        model.setRows(rowsOf(c.before));
        // The spies come after the first setRows(), whose own signals would otherwise be counted.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setRows(rowsOf(c.after));
        const std::string name = c.after.join(',').toStdString();
        // Whatever way the model chose, the final rows must equal the list that was given.
        EXPECT_EQ(refsOf(model), c.after) << name;
        EXPECT_EQ(inserted.count(), c.inserted) << name;
        EXPECT_EQ(removed.count(), c.removed) << name;
        EXPECT_EQ(reset.count(), c.resets) << name;
    }
}

TEST(GroupListModelTest, ARowUpdatedInPlaceTellsOnlyTheRolesThatChanged)
{
    using Row = GroupListModel::Row;
    // The preview is a list of maps, as the interface reads it, so telling whether it changed
    // means comparing contents.
    const QVariantList oneItem{QVariantMap{{QStringLiteral("videoId"), QStringLiteral("v1")}}};
    const Row base{.ref = QStringLiteral("f"),
                   .title = QStringLiteral("Mixes"),
                   .subtitle = QStringLiteral("1"),
                   .count = 1,
                   .preview = oneItem};
    // Edits a copy, so base stays the same starting point for all cases.
    const auto with = [&](const std::function<void(Row &)> &edit) {
        Row r = base;
        edit(r);
        return r;
    };
    struct Case {
        const char *name;
        Row after;
        QList<int> roles; // none: no dataChanged at all
    };
    const Case cases[] = {
        {"same", base, {}},
        {"count",
         with([](Row &r) {
             // Two fields change together and must be told in a single signal that names both
             // roles.
             r.count = 2;
             r.subtitle = QStringLiteral("2");
         }),
         {GroupListModel::SubtitleRole, GroupListModel::CountRole}},
        {"title",
         with([](Row &r) { r.title = QStringLiteral("Other"); }),
         {GroupListModel::TitleRole, Qt::DisplayRole}},
        // An equal preview made anew is not a change.
        {"equal preview",
         with([](Row &r) {
             r.preview = {QVariantMap{{QStringLiteral("videoId"), QStringLiteral("v1")}}};
         }),
         {}},
        {"preview",
         with([](Row &r) { r.preview.append(r.preview.front()); }),
         {GroupListModel::PreviewRole}},
    };
    for (const Case &c : cases) {
        GroupListModel model;
        model.setRows({base});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setRows({c.after});
        // An empty role list means that the row is equal, and then not even a signal without roles
        // may come.
        if (c.roles.isEmpty()) {
            EXPECT_EQ(changed.count(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(changed.count(), 1) << c.name;
        // The third argument of dataChanged holds the roles. Lists compare in order, so the table
        // must name them in the order the model reports them. A new title is reported twice, as
        // the title role and as the display role.
        EXPECT_EQ(changed[0][2].value<QList<int>>(), c.roles) << c.name;
        EXPECT_EQ(model.rows().front(), c.after) << c.name;
    }
}

// --- Collection page ---

TEST(CollectionStateTest, ListenPlaysOnlyTheMusicOfAFolder)
{
    // The song lies between two videos of the same folder, so a queue made of the whole folder, or
    // of the neighbours of the song, would be noticed.
    FoldersEnv env;
    Folder *folder = env.library.createFolder(QStringLiteral("Mix"));
    Video *a = env.add(QStringLiteral("video a"));
    Video *song = env.music(QStringLiteral("song"));
    Video *b = env.add(QStringLiteral("video b"));
    for (Video *v : {a, song, b})
        v->folderIds = {folder->id};
    env.library.changed();
    CollectionState &page = *env.screen.collection();
    env.screen.open(CollectionRef::ofFolder(folder->id));
    EXPECT_TRUE(page.canListen());
    EXPECT_EQ(page.folderId(), folder->id);
    page.listen(true);
    EXPECT_EQ(env.nav.pane(), song->id);
    EXPECT_EQ(env.nav.queue(), QStringList({song->id}));

    // Without music the pill is gone.
    song->folderIds.clear();
    // Naming the item is enough for the open page to learn of it; flush() then makes the page take
    // the change in before it is read.
    env.library.changed(song);
    page.flush();
    EXPECT_FALSE(page.canListen());
}

TEST(CollectionStateTest, OpeningAnItemQueuesTheListedItemsInTheStoredOrder)
{
    // The third item is no favourite, so it may appear neither on the page nor in the queue.
    FoldersEnv env;
    Video *older = env.add(QStringLiteral("b"));
    older->isFavorite = true;
    Video *newer = env.add(QStringLiteral("a"));
    newer->isFavorite = true;
    env.add(QStringLiteral("not a favourite"));
    env.library.changed();
    env.prefs.setSort(LibrarySort::title);
    env.screen.open(CollectionRef::ofSmart(SmartFilter::favorites));
    CollectionState &page = *env.screen.collection();
    EXPECT_EQ(page.items()->ids(), QStringList({newer->id, older->id}));
    // Opens the second listed item. The pane shows that item, but the queue still begins with the
    // first, so one can also go back from it.
    page.open(older->id, true);
    EXPECT_EQ(env.nav.pane(), older->id);
    EXPECT_EQ(env.nav.queue(), QStringList({newer->id, older->id}));
    EXPECT_EQ(page.totals(), Fmt::items(2));
}

TEST(CollectionStateTest, AFolderDeletedWhileOpenStaysOpenAndEmpty)
{
    FoldersEnv env;
    Folder *folder = env.library.createFolder(QStringLiteral("Soon gone"), QStringLiteral("star"));
    Video *v = env.add(QStringLiteral("kept"));
    v->folderIds = {folder->id};
    v->duration = 90;
    env.library.changed(v);
    env.screen.open(CollectionRef::ofFolder(folder->id));
    CollectionState &page = *env.screen.collection();
    EXPECT_EQ(page.title(), QStringLiteral("Soon gone"));
    // The totals join the number of items with the duration, here one item of 90 seconds.
    EXPECT_EQ(page.totals(), Fmt::items(1) + QStringLiteral(" · ") + Fmt::longDuration(90));

    // The caller owns the menu, and this temporary is destroyed at the end of the statement.
    // Triggering "delete" does not delete anything yet; finishDelete() with true does.
    std::unique_ptr<MenuModel>(env.screen.folderMenu(folder->id))
        ->trigger(QStringLiteral("delete"));
    env.screen.finishDelete(folder->id, true);
    page.flush();
    EXPECT_TRUE(env.screen.isOpen());
    // The reference still names the deleted folder, so the page falls back to the general folder
    // title and icon.
    EXPECT_EQ(page.title(), ru("Папка"));
    EXPECT_EQ(page.icon(), QStringLiteral("folder.fill"));
    EXPECT_FALSE(page.hasItems());
    // With no folder behind the page, folderId() is empty, and the empty text is the general one
    // instead of the hint on how to fill a folder.
    EXPECT_TRUE(page.folderId().isEmpty());
    EXPECT_EQ(page.emptyText(), ru("Здесь появятся подходящие видео."));
}

TEST(CollectionStateTest, RuleJoinsShowInAFolderAndEditsEverywhere)
{
    FoldersEnv env;
    Folder *folder = env.library.createFolder(QStringLiteral("Refs"));
    Video *a = env.add(QStringLiteral("a"));
    Video *b = env.add(QStringLiteral("b"));
    CollectionState &page = *env.screen.collection();
    env.screen.open(CollectionRef::ofFolder(folder->id));
    EXPECT_FALSE(page.hasItems());
    // A join is written to the item and then announced with joinedFolders(), not with changed().
    // An open folder page has to follow that signal as well.
    a->folderIds.append(folder->id);
    env.library.joinedFolders({a->id});
    page.flush();
    EXPECT_EQ(idsOf(page.items()->items()), QStringList{a->id});

    // A smart group follows an edit that comes with a join.
    env.screen.open(CollectionRef::ofSmart(SmartFilter::unwatched));
    EXPECT_EQ(idsOf(page.items()->items()), QStringList({b->id, a->id}));
    {
        // The batch puts the edit of b and its join into one announcement. The braces matter: the
        // batch must end before flush(), so that the page has something to take in.
        Library::Batch batch(env.library);
        b->isWatched = true;
        env.library.changed(b);
        b->folderIds.append(folder->id);
        env.library.joinedFolders({b->id});
    }
    page.flush();
    // Being watched takes b out of the group. Treating the whole batch as a mere join would leave
    // it listed.
    EXPECT_EQ(idsOf(page.items()->items()), QStringList{a->id});
}

TEST(CollectionStateTest, EmptyTextsDependOnTheGroup)
{
    FoldersEnv env;
    Folder *folder = env.library.createFolder(QStringLiteral("Empty"));
    env.screen.open(CollectionRef::ofFolder(folder->id));
    CollectionState &page = *env.screen.collection();
    // A folder can be filled by hand, so its text says how; a smart group fills itself and gets
    // the general text.
    EXPECT_EQ(page.emptyText(), ru("Добавьте видео в эту папку из карточки или при сохранении."));
    env.screen.open(CollectionRef::ofSmart(SmartFilter::favorites));
    EXPECT_EQ(page.emptyText(), ru("Здесь появятся подходящие видео."));
    EXPECT_TRUE(page.folderId().isEmpty());
}

// --- Folders screen ---

TEST(FoldersScreenTest, BackReturnsToTheOverviewOnce)
{
    FoldersEnv env;
    // Counts real changes only. The expected two are the opening of the favourites and the one
    // successful back(); refused calls must add nothing.
    QSignalSpy spy(&env.screen, &FoldersScreenState::openChanged);
    EXPECT_FALSE(env.screen.back());
    env.screen.open(QStringLiteral("smart:favorites"));
    // Leaving the tab and coming back keeps the open group.
    env.nav.go(AppTab::Library);
    env.nav.go(AppTab::Folders);
    EXPECT_EQ(env.screen.openRef(), QStringLiteral("smart:favorites"));
    env.screen.open(QStringLiteral("no such group"));
    // A token that cannot be parsed is ignored, and the group already open stays.
    EXPECT_EQ(env.screen.openRef(), QStringLiteral("smart:favorites"));
    EXPECT_TRUE(env.screen.back());
    EXPECT_FALSE(env.screen.isOpen());
    EXPECT_FALSE(env.screen.back());
    EXPECT_EQ(spy.count(), 2);
}

TEST(FoldersScreenTest, FolderMenuEntries)
{
    FoldersEnv env;
    Folder *folder = env.library.createFolder(QStringLiteral("Refs"));
    // An unknown folder gives no menu at all, so callers must check for null.
    EXPECT_EQ(env.screen.folderMenu(QStringLiteral("missing")), nullptr);
    std::unique_ptr<MenuModel> menu(env.screen.folderMenu(folder->id));
    ASSERT_TRUE(menu);
    // The dash stands for the separator that sets deletion apart from the other entries.
    EXPECT_EQ(menu->layout(),
              QStringList({QStringLiteral("edit"), QStringLiteral("nearby"),
                           QStringLiteral("sendToMivora"), QStringLiteral("exportBookmarks"),
                           QStringLiteral("-"), QStringLiteral("delete")}));
    EXPECT_EQ(menu->entry(QStringLiteral("exportBookmarks"))->label, ru("Экспортировать закладки"));
    EXPECT_TRUE(menu->entry(QStringLiteral("delete"))->emphasised);
    EXPECT_EQ(menu->entry(QStringLiteral("delete"))->label, ru("Удалить папку"));

    QSignalSpy edit(&env.screen, &FoldersScreenState::editRequested);
    menu->trigger(QStringLiteral("edit"));
    ASSERT_EQ(edit.count(), 1);
    EXPECT_EQ(edit.at(0).at(0).toString(), folder->id);

    // Sending an empty folder says so; a full one hands its items on.
    QSignalSpy notice(&env.screen, &FoldersScreenState::noticeRequested);
    QSignalSpy save(&env.actions, &VideoActions::saveFileRequested);
    QSignalSpy nearby(&env.actions, &VideoActions::nearbySendRequested);
    QSignalSpy exported(&env.screen, &FoldersScreenState::exportRequested);
    menu->trigger(QStringLiteral("sendToMivora"));
    menu->trigger(QStringLiteral("exportBookmarks"));
    // One notice for each of the two entries triggered on the empty folder, and no request is
    // passed on.
    EXPECT_EQ(notice.count(), 2);
    EXPECT_EQ(save.count(), 0);
    EXPECT_EQ(exported.count(), 0);
    Video *a = env.add(QStringLiteral("a"));
    Video *b = env.add(QStringLiteral("b"));
    env.add(QStringLiteral("outside"));
    a->folderIds = {folder->id};
    b->folderIds = {folder->id};
    env.library.changed();
    // The same menu object as before: it was made while the folder was empty, and its entries look
    // up the folder's items when triggered, not when the menu is built.
    menu->trigger(QStringLiteral("sendToMivora"));
    menu->trigger(QStringLiteral("nearby"));
    ASSERT_EQ(save.count(), 1);
    // The item outside the folder is missing, and the order is that of the folder's list, b having
    // been added after a.
    EXPECT_EQ(save.at(0).at(0).toStringList(), QStringList({b->id, a->id}));
    ASSERT_EQ(nearby.count(), 1);
    EXPECT_EQ(nearby.at(0).at(0).toStringList(), QStringList({b->id, a->id}));
    // The bookmark file is proposed under the folder's name.
    menu->trigger(QStringLiteral("exportBookmarks"));
    ASSERT_EQ(exported.count(), 1);
    EXPECT_EQ(exported.at(0).at(0).toString(), folder->id);
    EXPECT_EQ(exported.at(0).at(1).toUrl().fileName(), QStringLiteral("Refs.html"));
}

TEST(FoldersScreenTest, DeletingAFolderAsksAndKeepsItsItems)
{
    FoldersEnv env;
    Folder *doomed = env.library.createFolder(QStringLiteral("Свет"));
    Folder *other = env.library.createFolder(QStringLiteral("Other"));
    // A copy, because the id is still needed after the folder object is gone.
    const QString id = doomed->id;
    Video *v = env.add(QStringLiteral("v"));
    // In two folders, so the test can see that deleting one takes out just that id and leaves the
    // other.
    v->folderIds = {id, other->id};
    env.library.changed(v);

    QSignalSpy ask(&env.screen, &FoldersScreenState::deleteRequested);
    std::unique_ptr<MenuModel>(env.screen.folderMenu(id))->trigger(QStringLiteral("delete"));
    ASSERT_EQ(ask.count(), 1);
    // The arguments checked are the question, the explanation and the label of the confirming
    // button.
    EXPECT_EQ(ask.at(0).at(1).toString(), ru("Удалить «Свет»?"));
    EXPECT_EQ(ask.at(0).at(2).toString(), ru("Видео останутся в библиотеке."));
    EXPECT_EQ(ask.at(0).at(3).toString(), ru("Удалить"));

    // A refused question must leave both the folder and the item's list untouched.
    env.screen.finishDelete(id, false);
    EXPECT_NE(env.library.folder(id), nullptr);
    EXPECT_EQ(v->folderIds, QStringList({id, other->id}));

    env.screen.finishDelete(id, true);
    EXPECT_EQ(env.library.folder(id), nullptr);
    EXPECT_EQ(env.library.count(), 1);
    EXPECT_EQ(v->folderIds, QStringList({other->id}));
}

// --- Folder editor ---

TEST(FolderEditorTest, KeywordsFieldIsSplitTrimmedAndCleaned)
{
    // The first field splits at its commas into " переход ", "", " glitch " and "". Trimming and
    // dropping the empty parts leaves two words. Spaces do not split, so a phrase stays one
    // keyword.
    const std::pair<const char *, QStringList> cases[] = {
        {" переход ,, glitch ,", {ru("переход"), QStringLiteral("glitch")}},
        {"", {}},
        {" , ,", {}},
        {"one phrase with spaces", {QStringLiteral("one phrase with spaces")}},
    };
    for (const auto &[field, words] : cases)
        EXPECT_EQ(FolderEditorState::keywords(ru(field)), words) << field;
}

TEST(FolderEditorTest, SymbolsAreTheEighteenInOrder)
{
    // The position is checked as well as the number, so adding or moving a symbol needs a change
    // here too.
    const QStringList symbols = FolderEditorState::symbols();
    ASSERT_EQ(symbols.size(), 18);
    EXPECT_EQ(symbols.first(), QStringLiteral("folder"));
    EXPECT_EQ(symbols.last(), QStringLiteral("graduationcap"));
    EXPECT_EQ(symbols.indexOf(QStringLiteral("camera.filters")), 6);
}

TEST(FolderEditorTest, ABlankNameSavesNothing)
{
    FoldersEnv env;
    for (const char *name : {"", "   "}) {
        // An empty folder id makes the editor one for a new folder.
        FolderEditorState editor(env.library, {});
        // Goes through the Qt property by its name. If the property is renamed, setProperty()
        // would merely create a dynamic one that the editor does not read, so these strings must
        // be changed along with it.
        editor.setProperty("name", ru(name));
        editor.setProperty("words", QStringLiteral("glitch"));
        EXPECT_FALSE(editor.save()) << name;
    }
    EXPECT_TRUE(env.library.folders().empty());
    // A refused save must not start a rule job either.
    EXPECT_EQ(env.library.findChild<FolderRulesJob *>(), nullptr);
}

TEST(FolderEditorTest, ANewFolderCollectsMatchingItemsWithOneChangeAtTheEnd)
{
    FoldersEnv env;
    Video *glitch = env.add(QStringLiteral("Glitch transition tutorial"));
    // Its title lacks the keyword, so it can join through its category alone, while the first item
    // joins through its title. Meeting one of the two rules is enough; "Cooking" meets neither.
    Video *colour = env.add(QStringLiteral("Colour"), QStringLiteral("color"));
    Video *other = env.add(QStringLiteral("Cooking"));

    FolderEditorState editor(env.library, {});
    EXPECT_TRUE(editor.isNew());
    EXPECT_EQ(editor.title(), ru("Новая папка"));
    editor.setProperty("name", QStringLiteral("  Glitches "));
    editor.setProperty("symbol", QStringLiteral("flame"));
    editor.setProperty("words", QStringLiteral(" glitch ,, "));
    editor.toggleCategory(QStringLiteral("color"));
    // Attached after the items were added, so the count begins with the save.
    QSignalSpy changes(&env.library, &Library::libraryChanged);
    ASSERT_TRUE(editor.save());
    // The folder shows at once; its items follow.
    ASSERT_EQ(env.library.folders().size(), 1u);
    EXPECT_EQ(changes.count(), 1);
    const Folder &folder = *env.library.folders().front();
    EXPECT_EQ(folder.name, QStringLiteral("Glitches"));
    EXPECT_EQ(folder.symbol, QStringLiteral("flame"));
    EXPECT_EQ(folder.autoKeywords, QStringList({QStringLiteral("glitch")}));
    EXPECT_EQ(folder.autoCategories, QStringList({QStringLiteral("color")}));
    // The save returns before any item is collected; the job does that once the event loop runs.
    EXPECT_TRUE(glitch->folderIds.isEmpty());

    // These values are taken before the job runs, to show afterwards that it left them alone.
    const QDateTime touched = glitch->updatedAt;
    QSignalSpy updated(&env.library, &Library::itemsUpdated);
    QSignalSpy joinedSpy(&env.library, &Library::foldersJoined);
    const quint64 revision = env.library.itemsRevision();
    finishRules(env.library);
    // The second change covers the whole run, although two items joined.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(idsOf(env.library.videosIn(&folder)), QStringList({colour->id, glitch->id}));
    EXPECT_TRUE(other->folderIds.isEmpty());
    // The change names just the items that joined, and a rule run is no edit of them.
    EXPECT_EQ(updated.count(), 0);
    EXPECT_EQ(env.library.itemsRevision(), revision);
    ASSERT_EQ(joinedSpy.count(), 1);
    QStringList named = joinedSpy.at(0).at(0).toStringList();
    // The signal makes no promise about the order of the ids, so both lists are sorted before they
    // are compared.
    named.sort();
    QStringList joined{colour->id, glitch->id};
    joined.sort();
    EXPECT_EQ(named, joined);
    EXPECT_EQ(glitch->updatedAt, touched);
    // Saving twice does not make a second folder.
    editor.setProperty("name", QStringLiteral("Glitch"));
    ASSERT_TRUE(editor.save());
    finishRules(env.library);
    // The editor remembers the folder it made: the second save edits that one and starts another
    // rule job, which has to end too.
    EXPECT_EQ(env.library.folders().size(), 1u);
}

TEST(FolderEditorTest, EditingKeepsItemsAndHiddenCustomRules)
{
    FoldersEnv env;
    Folder *folder = env.library.createFolder(QStringLiteral("Refs"), QStringLiteral("star"));
    folder->autoKeywords = {QStringLiteral("glitch"), QStringLiteral("light")};
    // One custom category, for which the editor has no chip, beside a built-in one that it can
    // show.
    folder->autoCategories = {QStringLiteral("custom:Свадьбы"), QStringLiteral("editing")};
    Video *glitch = env.add(QStringLiteral("glitch"));
    glitch->folderIds = {folder->id};
    Video *wedding = env.add(QStringLiteral("wedding"), QStringLiteral("custom:Свадьбы"));
    env.library.changed();

    FolderEditorState editor(env.library, folder->id);
    EXPECT_FALSE(editor.isNew());
    EXPECT_EQ(editor.title(), ru("Папка"));
    EXPECT_EQ(editor.name(), QStringLiteral("Refs"));
    EXPECT_EQ(editor.symbol(), QStringLiteral("star"));
    // The stored keywords come back as a single text joined with a comma and a space, which the
    // save splits again.
    EXPECT_EQ(editor.words(), QStringLiteral("glitch, light"));
    // The chips are the built-in categories only.
    EXPECT_EQ(editor.chips().size(), int(ItemCategoryCount));
    // Afterwards the keyword "glitch" is gone, "editing" is switched off and "sound" on. The
    // custom category has no chip to switch, so the save must carry it over by itself.
    editor.setProperty("words", QStringLiteral("light"));
    editor.toggleCategory(QStringLiteral("editing"));
    editor.toggleCategory(QStringLiteral("sound"));
    ASSERT_TRUE(editor.save());
    finishRules(env.library);
    EXPECT_EQ(folder->autoKeywords, QStringList({QStringLiteral("light")}));
    EXPECT_EQ(folder->autoCategories, QStringList({ru("custom:Свадьбы"), QStringLiteral("sound")}));
    // Rules never take an item out; the kept custom rule still collects.
    EXPECT_EQ(glitch->folderIds, QStringList({folder->id}));
    EXPECT_EQ(wedding->folderIds, QStringList({folder->id}));
}

TEST(FolderRulesJobTest, SkipsRemovedItemsAndDeletedFolders)
{
    FoldersEnv env;
    QList<Video *> items;
    for (int i = 0; i < 3000; ++i)
        items.append(env.add(QStringLiteral("glitch %1").arg(i)));
    Folder *keep = env.library.createFolder(QStringLiteral("Keep"));
    keep->autoKeywords = {QStringLiteral("glitch")};
    Folder *gone = env.library.createFolder(QStringLiteral("Gone"));
    gone->autoKeywords = {QStringLiteral("glitch")};
    const QString goneId = gone->id;

    // start() returns before items are filed; the work needs the event loop. Nothing runs that
    // loop before the wait below, so the spy cannot miss the end.
    FolderRulesJob *job = FolderRulesJob::start(env.library);
    QSignalSpy done(job, &FolderRulesJob::finished);
    // Before any slice has run: the folder and some items go away.
    env.library.deleteFolder(gone);
    // Copied first, because the item's pointer may no longer be used once it is deleted.
    const QString removedId = items.first()->id;
    env.library.deleteItems({removedId});
    ASSERT_TRUE(done.wait(10000));
    // The signal carries the number of items that joined: 3000 less the one deleted.
    EXPECT_EQ(done.at(0).at(0).toInt(), 2999);
    // Holds just the id of the folder that was kept. ASSERT stops at the first wrong item instead
    // of reporting thousands.
    for (const auto &v : env.library.videos())
        ASSERT_EQ(v->folderIds, QStringList({keep->id})) << v->id.toStdString();
}

// What one save sets going (the rule job, the sidebar's count, the overview's walk) runs side
// by side in turns that fit a few dozen items, while items and folders come and go: each
// still ends with what a fresh count finds.
TEST(FolderRulesJobTest, JobsSharingTinyTurnsEndRightThroughChangesMidWay)
{
    // The turn length is shared with whatever runs later, so a destructor puts the default back,
    // also when an ASSERT leaves the test early. Declared before the fixture, it is destroyed
    // after it.
    struct TinyTurns {
        TinyTurns() { TurnBudget::here().setTurnMs(0); }
        ~TinyTurns() { TurnBudget::here().setTurnMs(TurnBudget::defaultTurnMs); }
    } tiny;
    FoldersEnv env;
    // Odd numbers are glitches, 1000 in all, and every third item is in travel, so the category
    // counts are mixed with the keyword matches.
    for (int i = 0; i < 2000; ++i)
        env.add((i % 2 ? QStringLiteral("glitch %1") : QStringLiteral("calm %1")).arg(i),
                i % 3 ? QStringLiteral("editing") : QStringLiteral("travel"));
    SidebarModel sidebar(env.library, env.prefs, env.nav);
    FoldersOverview &overview = *env.screen.overview();
    overview.setActive(true);

    FolderEditorState editor(env.library, {});
    editor.setProperty("name", QStringLiteral("Glitches"));
    editor.setProperty("words", QStringLiteral("glitch"));
    ASSERT_TRUE(editor.save());
    // save() does not hand out its job, so it is looked up among the library's children, the
    // newest being last.
    const auto jobs = env.library.findChildren<FolderRulesJob *>();
    ASSERT_FALSE(jobs.isEmpty());
    QSignalSpy done(jobs.last(), &FolderRulesJob::finished);
    // Lets the event loop go round briefly, so that the deletions below fall while the counting
    // and filing may be under way.
    QTest::qWait(0);
    const Video *glitch = env.library.videos().front().get();
    ASSERT_TRUE(glitch->title.startsWith(QStringLiteral("glitch")));
    // The list starts with the newest item, number 1999. Index 1500 is then number 499, also odd,
    // so two glitches go and 998 remain.
    env.library.deleteItems({glitch->id, env.library.videos()[1500]->id});
    QTest::qWait(0);
    env.library.createFolder(QStringLiteral("Later"));
    ASSERT_TRUE(done.wait(10000));

    int glitches = 0;
    for (const auto &v : env.library.videos())
        glitches += v->title.startsWith(QStringLiteral("glitch"));
    // The job may have handled a deleted item before it went, but its result must match the
    // glitches that are left.
    EXPECT_EQ(done.at(0).at(0).toInt(), glitches);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A model made now counts the library as it stands, and serves as the measure for the
            // one that lived through the changes. It is rebuilt at each poll, since the older
            // models may still be catching up.
            SidebarModel fresh(env.library, env.prefs, env.nav);
            return column(sidebar, SidebarModel::CountRole) ==
                       column(fresh, SidebarModel::CountRole) &&
                   overview.rows()->rows() ==
                       FoldersOverview::build(env.library, env.prefs, QDateTime::currentDateTime())
                           .rows;
        },
        10000));
    SidebarModel fresh(env.library, env.prefs, env.nav);
    EXPECT_EQ(column(sidebar, SidebarModel::KeyRole), column(fresh, SidebarModel::KeyRole));
    // Row 4 is the first folder, after the three smart groups and music: the one the editor saved.
    EXPECT_EQ(overview.rows()->rows()[4].count, glitches);
}

} // namespace
