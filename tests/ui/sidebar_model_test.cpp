/*
 * Checks the sidebar's rows against a real library, preferences and Nav, without a window. Changes
 * to these three reach the model, which updates its rows and reports them by row signals;
 * activating a row goes the other way and changes Nav. Small readers turn the model into lists of
 * keys, titles or counts, and a mirror follows the signals as a view would. The last tests are
 * about when counts are taken: at once for a small library, on a later turn after a change made in
 * a queued job, and bit by bit for a large library.
 */
#include "core/category.h"
#include "core/l10n.h"
#include "data/library.h"
#include "data/prefs.h"
#include "data/turn_budget.h"
#include "ui/nav.h"
#include "ui/ordered_categories.h"
#include "ui/sidebar_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// gtest finds this through the namespace of QString, the global one, so it must stay outside the
// unnamed namespace to be used in failure messages.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {
// A loaded empty library and fresh preferences in one temporary folder.
struct Env {
    // Declared first because the library and the preferences build their paths from it; it is also
    // destroyed last, after both.
    QTemporaryDir dir;
    Library library{dir.filePath(QStringLiteral("mivora-library.json"))};
    // An ini file in the temporary folder keeps the test away from the user's own settings.
    Prefs prefs{std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")),
                                            QSettings::IniFormat)};
    Nav nav;
    Env() { library.load(); }

    // Adds n items of the category; each link is new.
    void add(const QString &category, int n = 1)
    {
        for (int i = 0; i < n; ++i)
            library.add(QUrl(QStringLiteral("https://example.com/%1/%2").arg(category).arg(next++)),
                        {.category = category});
    }
    // Runs on across calls: add("ai") and then add("humor", 3) give links ending in ai/0, humor/1,
    // humor/2 and humor/3.
    int next = 0;
};

// Reads the literals as UTF-8, which the Russian titles need.
QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *s : items)
        out.append(QString::fromUtf8(s));
    return out;
}

// Values come back as text, so a count of 5 reads "5" and a role without data reads as an empty
// string.
QStringList column(const SidebarModel &model, int role)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out.append(model.data(model.index(r), role).toString());
    return out;
}

QStringList keys(const SidebarModel &model)
{
    return column(model, SidebarModel::KeyRole);
}

// Gives keys in row order. More than one row can be lit, so the result is a list.
QStringList highlighted(const SidebarModel &model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.data(model.index(r), SidebarModel::HighlightedRole).toBool())
            out.append(model.data(model.index(r), SidebarModel::KeyRole).toString());
    return out;
}

// A missing row gives an invalid QVariant, which turns into 0 or an empty string. A count of 0
// read this way can therefore mean that the row does not exist.
QVariant value(const SidebarModel &model, const QString &key, int role)
{
    const int row = int(keys(model).indexOf(key));
    return row < 0 ? QVariant() : model.data(model.index(row), role);
}

QString text(const SidebarModel &model, const QString &key, int role)
{
    return value(model, key, role).toString();
}
} // namespace

TEST(OrderedCategories, PinnedThenByCountThenHidden)
{
    Env e;
    // The counts are chosen to give one tie: Weddings 4, humor 3, food 2, and travel and ai with 1
    // each.
    e.add(QStringLiteral("ai"), 1);
    e.add(QStringLiteral("humor"), 3);
    e.add(QStringLiteral("travel"), 1);
    e.add(QStringLiteral("food"), 2);
    e.add(QStringLiteral("custom:Weddings"), 4);

    // Default pins are ["sound"], which has no items: not shown. Equal counts keep the
    // order of the counts, where the newer "travel" comes first.
    EXPECT_EQ(orderedCategories(e.library, e.prefs),
              list({"custom:Weddings", "humor", "food", "travel", "ai"}));

    // Pins keep their own order and ignore counts: "ai" and "travel" lead with one item each. The
    // empty "sound" is skipped and the second "ai" adds nothing; the rest follow by count.
    e.prefs.setPinnedCategories(list({"ai", "sound", "travel", "ai"}));
    EXPECT_EQ(orderedCategories(e.library, e.prefs),
              list({"ai", "travel", "custom:Weddings", "humor", "food"}));

    // Hiding beats pinning: "ai" is pinned and still goes.
    e.prefs.setHiddenCategories(list({"ai", "humor"}));
    EXPECT_EQ(orderedCategories(e.library, e.prefs), list({"travel", "custom:Weddings", "food"}));
    // With true as the last argument the hidden categories return to their usual places, not to
    // the end.
    EXPECT_EQ(orderedCategories(e.library, e.prefs, true),
              list({"ai", "travel", "custom:Weddings", "humor", "food"}));
}

TEST(SidebarModel, RowsOfAnEmptyLibrary)
{
    Env e;
    SidebarModel model(e.library, e.prefs, e.nav);
    // These six rows need no items. There are no categories or folders yet, so their section
    // labels are missing too.
    EXPECT_EQ(keys(model),
              list({"library", "folders", "search", "section:media", "music", "favorites"}));
    const auto entry = int(SidebarModel::RowKind::Entry);
    const auto section = int(SidebarModel::RowKind::Section);
    QList<int> kinds;
    for (int r = 0; r < model.rowCount(); ++r)
        kinds.append(model.data(model.index(r), SidebarModel::KindRole).toInt());
    EXPECT_EQ(kinds, QList<int>({entry, entry, entry, section, entry, entry}));
    EXPECT_EQ(column(model, SidebarModel::TitleRole),
              list({"Библиотека", "Папки", "Поиск", "Медиатека", "Музыка", "Избранное"}));
    EXPECT_EQ(column(model, SidebarModel::IconRole),
              list({"tray.fill", "folder.fill", "magnifyingglass", "", "music.note", "heart"}));
    // The library shows a real 0, while -1 stands for no count at all.
    EXPECT_EQ(value(model, QStringLiteral("library"), SidebarModel::CountRole), 0);
    // No music yet: the entry stays, without a count.
    EXPECT_EQ(value(model, QStringLiteral("music"), SidebarModel::CountRole), -1);
    EXPECT_EQ(model.roleNames().value(SidebarModel::HighlightedRole), "highlighted");
}

TEST(SidebarModel, CategoriesAndFolders)
{
    Env e;
    e.add(QStringLiteral("sound"), 2);
    e.add(QStringLiteral("editing"), 1);
    e.add(QStringLiteral("custom:Weddings"), 2);
    // A stored key the app does not know has no title or icon to show.
    Video *odd = e.library.add(QUrl(QStringLiteral("https://example.com/odd"))).video;
    // Writing through the pointer tells nobody, so changed() has to follow.
    odd->categoryName = QStringLiteral("bogus");
    e.library.changed(odd);
    Folder *trips = e.library.createFolder(QStringLiteral("Trips"), QStringLiteral("airplane"));
    Folder *empty = e.library.createFolder(QStringLiteral("Empty"));
    Video *first = e.library.videos()[0].get();
    Video *second = e.library.videos()[1].get();
    // Again written directly; the changed() below reports both folder edits at once.
    first->folderIds = {trips->id, trips->id}; // listed twice, still one item
    second->folderIds = {trips->id};
    e.library.changed();

    SidebarModel model(e.library, e.prefs, e.nav);
    // Weddings with two items stands before editing with one. "sound" has its music row and
    // "bogus" is unknown, so neither gets a category row. Folders keep the order in which they
    // were created here, and an empty one is still listed.
    EXPECT_EQ(keys(model),
              (list({"library", "folders", "search", "section:media", "music", "favorites",
                     "section:categories", "category:custom:Weddings", "category:editing",
                     "section:folders"})
               << QStringLiteral("folder:") + trips->id << QStringLiteral("folder:") + empty->id));
    // The item with the unknown category still counts: 2 + 1 + 2 + 1 = 6.
    EXPECT_EQ(value(model, QStringLiteral("library"), SidebarModel::CountRole), 6);
    EXPECT_EQ(value(model, QStringLiteral("music"), SidebarModel::CountRole), 2);
    EXPECT_EQ(text(model, QStringLiteral("category:custom:Weddings"), SidebarModel::TitleRole),
              u"Weddings");
    EXPECT_EQ(text(model, QStringLiteral("category:editing"), SidebarModel::IconRole),
              CategoryInfo::of(QStringLiteral("editing"))->icon);
    EXPECT_EQ(value(model, QStringLiteral("category:editing"), SidebarModel::CountRole), 1);
    EXPECT_EQ(text(model, QStringLiteral("folder:") + trips->id, SidebarModel::IconRole),
              u"airplane");
    EXPECT_EQ(value(model, QStringLiteral("folder:") + trips->id, SidebarModel::CountRole), 2);
    // An empty folder shows 0, unlike the music row, which drops its count.
    EXPECT_EQ(value(model, QStringLiteral("folder:") + empty->id, SidebarModel::CountRole), 0);
}

TEST(SidebarModel, SectionLabelsOnlyWhenSomethingFollows)
{
    Env e;
    e.add(QStringLiteral("sound")); // has its own entry, not a category row
    e.add(QStringLiteral("travel"));
    // Hides the only category that would have a row, so the label would stand over nothing.
    e.prefs.setHiddenCategories(list({"travel"}));
    SidebarModel model(e.library, e.prefs, e.nav);
    EXPECT_FALSE(keys(model).contains(u"section:categories"));
    EXPECT_FALSE(keys(model).contains(u"section:folders"));
    EXPECT_EQ(value(model, QStringLiteral("music"), SidebarModel::CountRole), 1);
}

namespace {
// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The function moves Nav, and the keys expected to be lit are given in row order.
struct HighlightCase {
    const char *name;
    std::function<void(Nav &)> go;
    QStringList expected;
};
class SidebarHighlight : public ::testing::TestWithParam<HighlightCase> {};
} // namespace

TEST_P(SidebarHighlight, Rule)
{
    Env e;
    e.add(QStringLiteral("sound"));
    e.add(QStringLiteral("editing"));
    e.library.createFolder(QStringLiteral("Trips"));
    // The cases are built before any test runs and need an id they can name, so the generated one
    // is replaced. This comes before the model is built, since the write itself signals nothing.
    e.library.folders()[0]->id = QStringLiteral("F1");
    SidebarModel model(e.library, e.prefs, e.nav);
    // Nav moves after the model exists, so the rows have to follow a change and not just start out
    // right.
    GetParam().go(e.nav);
    EXPECT_EQ(highlighted(model), GetParam().expected);
}

// Favorites lights its own row and the library's. A category, a folder or music lights its row
// alone, and a filter without a row, such as unwatched, leaves the library lit. On another tab
// only that tab's row is lit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SidebarHighlight,
    ::testing::Values(
        HighlightCase{"Start", [](Nav &) {}, list({"library"})},
        HighlightCase{"Favorites", [](Nav &n) { n.filter(SmartFilter::favorites); },
                      list({"library", "favorites"})},
        HighlightCase{"Unwatched", [](Nav &n) { n.filter(SmartFilter::unwatched); },
                      list({"library"})},
        HighlightCase{"Music", [](Nav &n) { n.filter(QStringLiteral("sound")); }, list({"music"})},
        HighlightCase{"Category", [](Nav &n) { n.filter(QStringLiteral("editing")); },
                      list({"category:editing"})},
        HighlightCase{"Folder", [](Nav &n) { n.filter(QString(), QStringLiteral("F1")); },
                      list({"folder:F1"})},
        HighlightCase{"FoldersTab", [](Nav &n) { n.go(AppTab::Folders); }, list({"folders"})},
        HighlightCase{"SearchOverAFilter",
                      [](Nav &n) {
                          // A filter set before leaving the library must not keep its rows lit
                          // under Search.
                          n.filter(SmartFilter::favorites);
                          n.go(AppTab::Search);
                      },
                      list({"search"})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SidebarModel, ActivateRunsTheRowsTap)
{
    Env e;
    e.add(QStringLiteral("editing"));
    e.library.createFolder(QStringLiteral("Trips"));
    e.library.folders()[0]->id = QStringLiteral("F1");
    SidebarModel model(e.library, e.prefs, e.nav);
    // Looks the row up by key on each call, so the steps do not depend on row numbers. The ASSERT
    // leaves only the lambda.
    auto activate = [&](const char *key) {
        const int row = int(keys(model).indexOf(QString::fromLatin1(key)));
        ASSERT_GE(row, 0) << key;
        model.activate(row);
    };
    activate("category:editing");
    EXPECT_EQ(e.nav.category(), u"editing");
    activate("folders");
    EXPECT_EQ(e.nav.tab(), AppTab::Folders);
    // Switching the tab leaves the filter as it was; only the filter rows and the library row
    // change it.
    EXPECT_EQ(e.nav.category(), u"editing");
    activate("favorites");
    EXPECT_EQ(e.nav.tab(), AppTab::Library);
    // Filters replace each other: favorites clears the category, and music below sets the category
    // "sound" and puts the smart filter back to all.
    EXPECT_EQ(e.nav.smart(), SmartFilter::favorites);
    EXPECT_TRUE(e.nav.category().isEmpty());
    activate("music");
    EXPECT_EQ(e.nav.category(), u"sound");
    EXPECT_EQ(e.nav.smart(), SmartFilter::all);
    activate("folder:F1");
    EXPECT_EQ(e.nav.folderId(), u"F1");
    activate("search");
    EXPECT_EQ(e.nav.tab(), AppTab::Search);
    // The library row also drops the folder filter, so it shows everything again.
    activate("library");
    EXPECT_EQ(e.nav.tab(), AppTab::Library);
    EXPECT_TRUE(e.nav.folderId().isEmpty());

    // A label and the rows just outside both ends, -1 and rowCount(), must be ignored without even
    // a navChanged.
    QSignalSpy spy(&e.nav, &Nav::navChanged);
    activate("section:media");
    model.activate(-1);
    model.activate(model.rowCount());
    EXPECT_EQ(spy.count(), 0);
}

namespace {
// What a view holds when it follows only the model's row signals: a row is read when it is
// inserted or reported changed, never otherwise.
class Mirror {
public:
    // Reads the rows once, then only where a signal points, so a change the model fails to report
    // stays visible as an old row. The connections last as long as the model, not the mirror, so
    // the model must not signal after the mirror is gone.
    explicit Mirror(SidebarModel &model) : _model(model)
    {
        for (int r = 0; r < model.rowCount(); ++r)
            _rows.append(read(r));
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex &, int first, int last) {
                             // Goes upwards so that each index exists when it is used: for rows 8
                             // to 9, the insert at 8 makes room for the one at 9.
                             for (int r = first; r <= last; ++r)
                                 _rows.insert(r, read(r));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex &, int first, int last) {
                             // Both ends are included, hence the + 1: first 6 and last 8 remove
                             // three rows.
                             _rows.remove(first, last - first + 1);
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             for (int r = from.row(); r <= to.row(); ++r)
                                 _rows[r] = read(r);
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] {
            _rows.clear();
            for (int r = 0; r < _model.rowCount(); ++r)
                _rows.append(read(r));
        });
    }
    // One line per row, for readable failures.
    QString rows() const { return joined(_rows); }
    static QString joined(const QList<QStringList> &rows)
    {
        QStringList lines;
        for (const QStringList &row : rows)
            lines.append(row.join(u'|'));
        return lines.join(u'\n');
    }
    // Takes each role the model names, so a change in any of them alters the line.
    QStringList read(int r) const
    {
        QStringList row;
        for (int role : _model.roleNames().keys())
            row.append(_model.data(_model.index(r), role).toString());
        return row;
    }

private:
    SidebarModel &_model;
    QList<QStringList> _rows;
};

QString rowsOf(const SidebarModel &model, const Mirror &reader)
{
    QList<QStringList> rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows.append(reader.read(r));
    return Mirror::joined(rows);
}
} // namespace

// Changes reach views as precise row signals, never as a reset: a view that follows the
// signals holds the same rows as a model built afresh.
TEST(SidebarModel, UpdatesInPlace)
{
    Env e;
    e.add(QStringLiteral("editing"), 2);
    SidebarModel model(e.library, e.prefs, e.nav);
    // Checks the model's signals and indexes against Qt's rules on each change and aborts on the
    // first breach. It has to exist before the changes begin.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Mirror view(model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    auto matchesFresh = [&] {
        SidebarModel fresh(e.library, e.prefs, e.nav);
        EXPECT_EQ(view.rows(), rowsOf(fresh, view));
    };
    // The reset spy is not cleared here: it counts through the whole test, and the last check
    // expects 0.
    auto clear = [&] {
        changed.clear();
        inserted.clear();
        removed.clear();
    };

    // A highlight moves: two rows change, only their highlighted role.
    e.nav.filter(QStringLiteral("editing"));
    // The library row loses the highlight and the editing row gains it. Each is reported by its
    // own signal, whose first and last index are the same.
    ASSERT_EQ(changed.count(), 2);
    for (const auto &args : changed) {
        EXPECT_EQ(args.at(0).value<QModelIndex>(), args.at(1).value<QModelIndex>());
        EXPECT_EQ(args.at(2).value<QList<int>>(), QList<int>{SidebarModel::HighlightedRole});
    }
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    matchesFresh();

    // A nav change that moves no highlight signals nothing.
    clear();
    e.nav.closePane();
    EXPECT_EQ(changed.count(), 0);

    // The first folder brings its label and its row at the end.
    clear();
    Folder *trips = e.library.createFolder(QStringLiteral("Trips"));
    ASSERT_EQ(inserted.count(), 1);
    // Before this there are eight rows, 0 to 7: six fixed ones, the categories label and editing.
    // The folders label becomes row 8 and Trips row 9, inserted together.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 8);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 9);
    EXPECT_EQ(removed.count(), 0);
    matchesFresh();

    // A category appears in the middle while counts change above and below it.
    clear();
    {
        // Joins the three adds and the folder edit into one change for the model. The block must
        // end before the checks, as the batch reports when it is destroyed.
        Library::Batch batch(e.library);
        e.add(QStringLiteral("travel"), 3);
        // This write sends no signal of its own; the end of the batch covers it.
        e.library.videos().back()->folderIds.append(trips->id);
    }
    // Only the travel row is new. The library goes from 2 to 5 and Trips from 0 to 1, while
    // editing keeps its 2 and must stay silent.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(changed.count(), 2); // the library's count and the folder's count
    matchesFresh();

    // Hiding categories removes their rows, and the label goes when none is left.
    clear();
    e.prefs.setHiddenCategories(list({"editing", "travel"}));
    // The label and both category rows lie next to each other, rows 6 to 8, so one signal removes
    // them together.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(keys(model).contains(u"section:categories"));
    matchesFresh();

    // A language switch retitles the rows in place.
    clear();
    e.prefs.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(text(model, QStringLiteral("library"), SidebarModel::TitleRole), u"Library");
    // Keys do not depend on the language, so rows keep their identity and only their data changes.
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    EXPECT_GE(changed.count(), 1);
    matchesFresh();
    // Back to Russian, in which the other tests expect their titles.
    e.prefs.setLanguage(QStringLiteral("ru"));

    EXPECT_EQ(reset.count(), 0);
}

// A change heard while a queued job runs (the end of a rule run) is counted on a later
// turn, not in that job's own.
TEST(SidebarModel, AChangeFromAQueuedJobIsCountedOnALaterTurn)
{
    Env e;
    e.add(QStringLiteral("editing"), 10);
    SidebarModel model(e.library, e.prefs, e.nav);
    auto count = [&] {
        return value(model, QStringLiteral("category:travel"), SidebarModel::CountRole).toInt();
    };
    // There is no travel row yet, and a missing row reads as 0.
    ASSERT_EQ(count(), 0);
    QObject owner;
    // Stays -1 if the job never runs, which the check below tells apart from a count of 0.
    int countedInside = -1;
    // Only queues the job; it runs once the wait below turns the event loop.
    TurnBudget::here().later(&owner, [&] {
        for (const auto &v : e.library.videos())
            v->categoryName = QStringLiteral("travel");
        e.library.changed();
        // Read right after the change and still inside the job, so it must give the old value.
        countedInside = count();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return count() == 10; }));
    EXPECT_EQ(countedInside, 0);
    // Outside a queued job a small library is counted at once.
    e.library.videos().front()->categoryName = QStringLiteral("editing");
    e.library.changed();
    // No wait here: one item went back to editing, so 10 - 1 = 9 must be there as soon as
    // changed() returns.
    EXPECT_EQ(count(), 9);
}

TEST(SidebarModel, CountsOfALargeLibraryFollowInSlices)
{
    Env e;
    e.add(QStringLiteral("editing"), 1000);
    Folder *trips = e.library.createFolder(QStringLiteral("Trips"));
    SidebarModel model(e.library, e.prefs, e.nav);
    model.setCountSlice(0); // a few dozen items a turn
    auto count = [&](const QString &key) {
        return value(model, key, SidebarModel::CountRole).toInt();
    };
    // The constructor counts in full, however large the library is; slices apply to later changes
    // only.
    ASSERT_EQ(count(QStringLiteral("category:editing")), 1000);

    {
        Library::Batch batch(e.library);
        for (int i = 0; i < 300; ++i)
            e.library.videos()[size_t(i)]->categoryName = QStringLiteral("travel");
        // Overlaps the travel items on purpose: items 200 to 299 get both the category and the
        // folder.
        for (int i = 200; i < 600; ++i)
            e.library.videos()[size_t(i)]->folderIds.append(trips->id);
        e.library.changed();
        e.add(QStringLiteral("editing"));
    }
    // What needs no count is there at once; the counts are still being taken.
    EXPECT_EQ(count(QStringLiteral("library")), 1001);
    // The old number stays until the new count is complete; no half-finished count may show.
    EXPECT_EQ(count(QStringLiteral("category:editing")), 1000);

    // A change in the middle of the count is not lost.
    QTest::qWait(0);
    // Both items lie in the overlap, so each deletion lowers the travel count and the folder's
    // count, whether or not they have been counted already.
    e.library.deleteItems({e.library.videos()[250]->id, e.library.videos()[260]->id});

    // Travel ends at 300 - 2 = 298, editing at 1000 - 300 + 1 = 701 and the folder at 400 - 2 =
    // 398. Only travel is waited for, so the counts must arrive together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(QStringLiteral("category:travel")) == 298; }));
    EXPECT_EQ(count(QStringLiteral("category:editing")), 701);
    EXPECT_EQ(count(QStringLiteral("folder:") + trips->id), 398);
    // A new model counts from scratch in its constructor, which makes it the reference for the
    // counts taken in slices.
    SidebarModel fresh(e.library, e.prefs, e.nav);
    EXPECT_EQ(column(model, SidebarModel::CountRole), column(fresh, SidebarModel::CountRole));
    EXPECT_EQ(keys(model), keys(fresh));
}
