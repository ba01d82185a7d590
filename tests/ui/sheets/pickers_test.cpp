/*
 * Checks the list models behind three sheets: putting items into folders, choosing a category, and
 * arranging pinned and hidden categories. The tests share a pattern: fill a LibraryEnv, build a
 * model on its library (the arranging model also takes the preferences), act on the model or the
 * library, then compare role values, stored state and signal counts. Text lists are read through
 * column() and value(), so booleans and numbers are often compared as strings. In many tests a
 * QAbstractItemModelTester in fatal mode watches the model, so an inconsistent row signal stops
 * the run. The last test drives CategoryArrangeRows alone, without a library.
 */
#include "core/category.h"
#include "ui/library/library_test_env.h"
#include "ui/sheets/category_arrange_model.h"
#include "ui/sheets/category_picker_model.h"
#include "ui/sheets/folder_picker_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

// gtest finds this overload by argument-dependent lookup, which for QString searches the global
// namespace. Moved into the unnamed namespace below, it would no longer be found, and failures
// would show gtest's generic output instead of readable text.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *s : items)
        out.append(QString::fromUtf8(s));
    return out;
}

// Reads one role from top to bottom as text. QVariant::toString() turns a bool into "true" or
// "false" and an int into its digits, which is why later tests count "true" entries or compare
// slots with "0" and "-1".
QStringList column(const QAbstractItemModel &model, int role)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out.append(model.data(model.index(r, 0), role).toString());
    return out;
}

// Looks a row up by its key, so a check doesn't depend on where the row stands. A key that is not
// in the model gives an invalid QVariant, which toBool() also reads as false.
QVariant value(const QAbstractItemModel &model, int keyRole, const QString &key, int role)
{
    const int row = int(column(model, keyRole).indexOf(key));
    return row < 0 ? QVariant() : model.data(model.index(row, 0), role);
}

// Items whose updatedAt lies in the past, so that a touch shows.
void age(const QList<Video *> &items)
{
    // One day back is far more than the 60 seconds the toggle test allows, so an item passes there
    // only if the toggle itself wrote a new time.
    for (Video *v : items)
        v->updatedAt = QDateTime::currentDateTimeUtc().addDays(-1);
}

// --- Folder picker ---

struct FolderPickerTest : ::testing::Test {
    // Member order matters here: the folders and items are created in env, the model is built on
    // env.library, and the tester watches the model. Destruction runs in reverse, so the tester
    // goes before the model and the model before the library it refers to.
    LibraryEnv env;
    Folder *refs = env.library.createFolder(QStringLiteral("Референсы"), QStringLiteral("star"));
    Folder *moves = env.library.createFolder(QStringLiteral("Переходы"));
    Video *a = env.add(QStringLiteral("A"));
    Video *b = env.add(QStringLiteral("B"));
    FolderPickerModel model{env.library};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    bool checked(int row) const
    {
        return model.data(model.index(row), FolderPickerModel::CheckedRole).toBool();
    }
};

TEST_F(FolderPickerTest, RowsAreTheFoldersInLibraryOrderWithTheirSymbols)
{
    model.setIds({a->id});
    EXPECT_TRUE(model.hasFolders());
    EXPECT_EQ(column(model, FolderPickerModel::NameRole), list({"Референсы", "Переходы"}));
    // The second folder was created without a symbol and reports "folder"; the first keeps the
    // "star" it was given.
    EXPECT_EQ(column(model, FolderPickerModel::SymbolRole), list({"star", "folder"}));
    EXPECT_EQ(column(model, FolderPickerModel::FolderIdRole), QStringList({refs->id, moves->id}));
}

TEST_F(FolderPickerTest, ARowIsCheckedOnlyWhenEveryItemIsInTheFolder)
{
    // The field is written directly, past the library's own methods, so changed() has to follow to
    // tell the library about it.
    a->folderIds = {refs->id};
    env.library.changed(a);
    model.setIds({a->id, b->id});
    // Only one of the two items is in the folder, and a partial match counts as unchecked. With
    // the selection cut down to that one item the same row becomes checked.
    EXPECT_FALSE(checked(0));
    model.setIds({a->id});
    EXPECT_TRUE(checked(0));
    EXPECT_FALSE(checked(1));
    // Unknown ids are no items; no items check nothing.
    model.setIds({a->id, QStringLiteral("GONE")});
    // The unknown id is left out of the question. If it counted as an item outside the folder,
    // this row would be unchecked.
    EXPECT_TRUE(checked(0));
    model.setIds({});
    EXPECT_FALSE(checked(0));
}

TEST_F(FolderPickerTest, TogglePutsAllItemsInThenTakesThemAllOutWithOneChangeEach)
{
    a->folderIds = {refs->id};
    env.library.changed(a);
    model.setIds({a->id, b->id});
    // Created after the setup, so the change made above is not counted and the numbers below
    // belong to the toggles alone.
    QSignalSpy changes(&env.library, &Library::libraryChanged);

    age({a, b});
    // The row is unchecked because b is missing, so this toggle means "put in". a must keep a
    // single copy of the folder id, and both items together may cause one libraryChanged, not one
    // each.
    model.toggle(0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(a->folderIds, QStringList{refs->id});
    EXPECT_EQ(b->folderIds, QStringList{refs->id});
    EXPECT_TRUE(checked(0));
    // Both are touched, also the one that already was in the folder.
    for (Video *v : {a, b})
        EXPECT_GT(v->updatedAt, QDateTime::currentDateTimeUtc().addSecs(-60))
            << v->title.toStdString();

    // Now both items are in the folder and the row is checked, so the same call takes them out.
    // The signal count goes from 1 to 2, again one for the pair.
    model.toggle(0);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(a->folderIds.isEmpty());
    EXPECT_TRUE(b->folderIds.isEmpty());
    EXPECT_FALSE(checked(0));
}

TEST_F(FolderPickerTest, TakingOutRemovesOnlyTheFirstOccurrence)
{
    // A folder id can occur twice in an item's list. One toggle turns refs, moves, refs into
    // moves, refs: the first copy goes, while the order of the rest and the later copy stay.
    a->folderIds = {refs->id, moves->id, refs->id};
    env.library.changed(a);
    model.setIds({a->id});
    model.toggle(0);
    EXPECT_EQ(a->folderIds, QStringList({moves->id, refs->id}));
}

TEST_F(FolderPickerTest, ToggleOutOfRangeOrWithoutItemsChangesNothing)
{
    QSignalSpy changes(&env.library, &Library::libraryChanged);
    model.setIds({a->id});
    model.toggle(-1);
    // With two folders the valid rows are 0 and 1, so 2 is the first one past the end.
    model.toggle(2);
    // The row used next is valid, but the selection resolves to no items, so there is nothing to
    // put in and no change may be signalled.
    model.setIds({QStringLiteral("GONE")});
    model.toggle(0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(a->folderIds.isEmpty());
}

TEST_F(FolderPickerTest, LibraryChangesUpdateChecksInPlaceAndNewFoldersAddRows)
{
    model.setIds({a->id});
    // Both spies start after setIds(), so they see just what the library change causes. A reset
    // would make a view rebuild its rows, where a dataChanged on the one affected row is enough.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy updates(&model, &QAbstractItemModel::dataChanged);

    // Another screen puts the item into a folder.
    env.library.toggleFolder(a, moves);
    EXPECT_TRUE(checked(1));
    EXPECT_EQ(resets.count(), 0);
    // An ASSERT rather than an EXPECT, because the next line indexes into the first recorded
    // signal.
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates[0][0].toModelIndex().row(), 1);

    env.library.createFolder(QStringLiteral("Третья"));
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(FolderPickerTest, NewFolderHoldsEveryItemAndBlankNamesDoNothing)
{
    // Two items are selected, so the single signal expected further down covers the new folder and
    // both memberships together.
    model.setIds({a->id, b->id});
    QSignalSpy changes(&env.library, &Library::libraryChanged);

    for (const char *blank : {"", "   "})
        EXPECT_EQ(model.createAndAdd(QString::fromUtf8(blank)), QString()) << blank;
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(env.library.folders().size(), 2u);

    // The name is trimmed before it is stored, and the returned id is that of the new folder.
    // Blank input returned an empty string above and created nothing.
    const QString id = model.createAndAdd(QStringLiteral("  Свадьбы "));
    EXPECT_EQ(changes.count(), 1);
    const Folder *made = env.library.folder(id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, QStringLiteral("Свадьбы"));
    EXPECT_EQ(a->folderIds, QStringList{id});
    EXPECT_EQ(b->folderIds, QStringList{id});
    ASSERT_EQ(model.rowCount(), 3);
    // The new folder is appended after the two existing ones, so its row is 2, and it is already
    // checked because both selected items were put in.
    EXPECT_TRUE(checked(2));
}

TEST(FolderPicker, HasFoldersFollowsTheLibrary)
{
    LibraryEnv env;
    FolderPickerModel model(env.library);
    QSignalSpy spy(&model, &FolderPickerModel::hasFoldersChanged);
    EXPECT_FALSE(model.hasFolders());
    Folder *f = env.library.createFolder(QStringLiteral("Одна"));
    EXPECT_TRUE(model.hasFolders());
    env.library.deleteFolder(f);
    EXPECT_FALSE(model.hasFolders());
    // One signal for going from no folders to one, and one for going back.
    EXPECT_EQ(spy.count(), 2);
}

// --- Category picker ---

TEST(CategoryPicker, BuiltInsInOrderThenCustomNamesWithCountsAndTheCurrentMark)
{
    LibraryEnv env;
    env.add({}, QStringLiteral("sound"));
    env.add({}, QStringLiteral("sound"));
    env.add({}, QStringLiteral("custom:Свадьбы"));
    env.add({}, QStringLiteral("custom:Афиши"));
    CategoryPickerModel model(env.library);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The expected keys are built from ItemCategories::all(), so the built-in part follows the
    // program's own order. Афиши comes before Свадьбы although its item was added later, which
    // shows the sorting.
    QStringList expected;
    for (ItemCategory c : ItemCategories::all())
        expected << ItemCategories::name(c);
    // Custom names sorted, after every built-in one.
    expected << QStringLiteral("custom:Афиши") << QStringLiteral("custom:Свадьбы");
    EXPECT_EQ(column(model, CategoryPickerModel::KeyRole), expected);

    const int k = CategoryPickerModel::KeyRole;
    EXPECT_EQ(value(model, k, "sound", CategoryPickerModel::TitleRole), QStringLiteral("Музыка"));
    EXPECT_EQ(value(model, k, "sound", CategoryPickerModel::CountRole), 2);
    // A built-in category is listed even when no item uses it, with a count of 0. Custom rows come
    // from the items themselves.
    EXPECT_EQ(value(model, k, "editing", CategoryPickerModel::CountRole), 0);
    EXPECT_EQ(value(model, k, "custom:Свадьбы", CategoryPickerModel::TitleRole),
              QStringLiteral("Свадьбы"));
    EXPECT_EQ(value(model, k, "custom:Свадьбы", CategoryPickerModel::IconRole),
              CategoryInfo::customIcon());
    EXPECT_EQ(value(model, k, "custom:Свадьбы", CategoryPickerModel::CountRole), 1);
    // Only the first custom row opens the custom section.
    EXPECT_EQ(column(model, CategoryPickerModel::FirstCustomRole).count(QStringLiteral("true")), 1);
    EXPECT_TRUE(value(model, k, "custom:Афиши", CategoryPickerModel::FirstCustomRole).toBool());
    EXPECT_TRUE(value(model, k, "custom:Афиши", CategoryPickerModel::CustomRole).toBool());
    EXPECT_FALSE(value(model, k, "other", CategoryPickerModel::CustomRole).toBool());

    struct Case {
        const char *current;
        int row;
    };
    // The row numbers follow from the order above: 24 built-in categories take rows 0 to 23, Афиши
    // is row 24 and Свадьбы row 25. An empty key, a custom name no item has and "Sound" in the
    // wrong case match no row and give -1, and then no row may carry the mark.
    for (const Case &c : {Case{"sound", 4}, Case{"custom:Свадьбы", 25}, Case{"", -1},
                          Case{"custom:Нет такой", -1}, Case{"Sound", -1}}) {
        model.setCurrent(QString::fromUtf8(c.current));
        EXPECT_EQ(model.currentRow(), c.row) << c.current;
        const QStringList marks = column(model, CategoryPickerModel::CurrentRole);
        EXPECT_EQ(marks.count(QStringLiteral("true")), c.row < 0 ? 0 : 1) << c.current;
        if (c.row >= 0) {
            EXPECT_EQ(marks[c.row], QStringLiteral("true")) << c.current;
            EXPECT_EQ(model.keyAt(c.row), QString::fromUtf8(c.current));
        }
    }
    // One before the first row and one past the last both give an empty key.
    EXPECT_EQ(model.keyAt(-1), QString());
    EXPECT_EQ(model.keyAt(model.rowCount()), QString());
}

TEST(CategoryPicker, FollowsTheLibraryWhileOpen)
{
    LibraryEnv env;
    Video *v = env.add({}, QStringLiteral("sound"));
    CategoryPickerModel model(env.library);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The chosen key has no row yet, as no item uses that custom category. The model has to
    // remember the key and not just a row number, since the row turns up later.
    model.setCurrent(QStringLiteral("custom:Свадьбы"));
    EXPECT_EQ(model.currentRow(), -1);

    // Moving the only sound item creates the custom row right after the built-in ones, at index
    // ItemCategoryCount. The remembered key now finds it, while the sound row stays with a count
    // of 0.
    env.library.setCategory(v, QStringLiteral("custom:Свадьбы"));
    EXPECT_EQ(model.rowCount(), ItemCategoryCount + 1);
    EXPECT_EQ(model.currentRow(), ItemCategoryCount);
    EXPECT_EQ(value(model, CategoryPickerModel::KeyRole, "sound", CategoryPickerModel::CountRole),
              0);
}

TEST(CategoryPicker, NewCategoryKeyIsThePrefixAndTheTrimmedText)
{
    // Pairs of typed text and expected key. Text that is blank after trimming gives an empty key,
    // not the bare prefix, so a caller can tell that there is nothing to create.
    const std::pair<const char *, const char *> cases[] = {
        {"Свадьбы", "custom:Свадьбы"},
        {"  Wedding films ", "custom:Wedding films"},
        // A name equal to a built-in title or name is still a custom category.
        {"Музыка", "custom:Музыка"},
        {"sound", "custom:sound"},
        {"", ""},
        {" \t ", ""},
    };
    for (const auto &[text, key] : cases)
        EXPECT_EQ(CategoryPickerModel::newCategoryKey(QString::fromUtf8(text)),
                  QString::fromUtf8(key))
            << text;
}

// --- Category arrangement ---

struct ArrangeTest : ::testing::Test {
    // The library and the preferences both live in this environment. Tests that store pins or
    // hidden keys first do so before building the model, so that its first rows already reflect
    // them.
    LibraryEnv env;

    void add(const char *category, int n)
    {
        for (int i = 0; i < n; ++i)
            env.add({}, QString::fromUtf8(category));
    }
    static QStringList keys(CategoryArrangeRows *rows)
    {
        return column(*rows, CategoryArrangeRows::KeyRole);
    }
};

TEST_F(ArrangeTest, NothingStoredPinsSoundEvenWithoutItems)
{
    CategoryArrangeModel model(env.library, env.prefs);
    // With no stored list, sound is pinned by default, and it is shown with a count of 0.
    // Categories without items do not appear among the others.
    EXPECT_EQ(keys(model.pinned()), list({"sound"}));
    EXPECT_TRUE(keys(model.others()).isEmpty());
    const QModelIndex row = model.pinned()->index(0);
    EXPECT_EQ(row.data(CategoryArrangeRows::TitleRole), QStringLiteral("Музыка"));
    EXPECT_EQ(row.data(CategoryArrangeRows::CountRole), 0);
    EXPECT_TRUE(row.data(CategoryArrangeRows::ShownRole).toBool());
    // The icon tells the present state, pinned, while the tooltip names what a tap would do,
    // unpin. The eye icon and its tooltip are split the same way.
    EXPECT_EQ(row.data(CategoryArrangeRows::PinIconRole), QStringLiteral("pin.fill"));
    EXPECT_EQ(row.data(CategoryArrangeRows::PinTooltipRole), QStringLiteral("Открепить"));
}

TEST_F(ArrangeTest, UnpinningTheLastStoresAnEmptyListAndSoundStaysOut)
{
    CategoryArrangeModel model(env.library, env.prefs);
    model.togglePin(QStringLiteral("sound"));
    // The key must exist although its list is empty. A missing key means "never arranged" and
    // brings the default sound pin, so storing nothing here would pin sound again.
    EXPECT_TRUE(env.prefs.store().contains(QStringLiteral("categories.pinned")));
    EXPECT_TRUE(env.prefs.pinnedCategories().isEmpty());
    EXPECT_EQ(model.pinned()->rowCount(), 0);

    // Later changes, even music arriving, do not bring it back among the pinned.
    add("sound", 1);
    // A change of another kind, made once sound has an item, must not restore the default pin.
    // Hidden and unpinned, sound is still listed among the others.
    model.toggleHidden(QStringLiteral("sound"));
    EXPECT_TRUE(env.prefs.pinnedCategories().isEmpty());
    EXPECT_EQ(keys(model.others()), list({"sound"}));
}

TEST_F(ArrangeTest, PinnedKeysWithoutItemsDropOutAtTheFirstChange)
{
    add("travel", 1);
    add("color", 2);
    // Four kinds of key: editing is a category without items, sound has no items but is kept
    // anyway, travel has one, and nosuch belongs to no item at all.
    env.prefs.setPinnedCategories(list({"editing", "sound", "travel", "nosuch"}));
    CategoryArrangeModel model(env.library, env.prefs);
    EXPECT_EQ(keys(model.pinned()), list({"sound", "travel"}));
    EXPECT_EQ(keys(model.others()), list({"color"}));
    // Only showing stores nothing.
    EXPECT_EQ(env.prefs.pinnedCategories(), list({"editing", "sound", "travel", "nosuch"}));

    // The first pin change writes back the shown list instead of the stored one: editing and
    // nosuch drop out, and color is appended at the end.
    model.togglePin(QStringLiteral("color"));
    EXPECT_EQ(env.prefs.pinnedCategories(), list({"sound", "travel", "color"}));
    EXPECT_EQ(keys(model.pinned()), list({"sound", "travel", "color"}));
    EXPECT_TRUE(keys(model.others()).isEmpty());
    EXPECT_EQ(model.others()->rowCount(), 0);

    // Unpinned, it goes back among the others, by count.
    add("food", 2);
    model.togglePin(QStringLiteral("travel"));
    EXPECT_EQ(env.prefs.pinnedCategories(), list({"sound", "color"}));
    // food has 2 items and travel 1, so the unpinned travel lands behind food instead of returning
    // to an earlier place.
    EXPECT_EQ(keys(model.others()), list({"food", "travel"}));
    EXPECT_EQ(model.others()->index(1).data(CategoryArrangeRows::PinIconRole),
              QStringLiteral("pin"));
    EXPECT_EQ(model.others()->index(1).data(CategoryArrangeRows::PinTooltipRole),
              QStringLiteral("Закрепить"));
}

TEST_F(ArrangeTest, OthersFollowTheBarOrderWithHiddenOnesDimmedNotDropped)
{
    add("travel", 1);
    add("food", 3);
    add("color", 2);
    env.prefs.setHiddenCategories(list({"food"}));
    CategoryArrangeModel model(env.library, env.prefs);
    CategoryArrangeRows *others = model.others();
    // Ordered by count: food 3, color 2, travel 1. Hiding food neither moves it nor removes it, so
    // it can be shown again from here.
    EXPECT_EQ(keys(others), list({"food", "color", "travel"}));
    EXPECT_TRUE(others->index(0).data(CategoryArrangeRows::HiddenRole).toBool());
    EXPECT_EQ(others->index(0).data(CategoryArrangeRows::EyeIconRole), QStringLiteral("eye.slash"));
    EXPECT_EQ(others->index(0).data(CategoryArrangeRows::EyeTooltipRole),
              QStringLiteral("Показать"));
    EXPECT_EQ(others->index(0).data(CategoryArrangeRows::CountRole), 3);
    EXPECT_FALSE(others->index(1).data(CategoryArrangeRows::HiddenRole).toBool());
    EXPECT_EQ(others->index(1).data(CategoryArrangeRows::EyeIconRole), QStringLiteral("eye"));
    EXPECT_EQ(others->index(1).data(CategoryArrangeRows::EyeTooltipRole), QStringLiteral("Скрыть"));
}

TEST_F(ArrangeTest, HideAndShowStoreTheHiddenSetOnly)
{
    add("travel", 1);
    env.prefs.setPinnedCategories(list({"editing", "sound"}));
    CategoryArrangeModel model(env.library, env.prefs);
    QSignalSpy updates(model.others(), &QAbstractItemModel::dataChanged);

    model.toggleHidden(QStringLiteral("travel"));
    model.toggleHidden(QStringLiteral("sound"));
    // Keys are stored in the order they were hidden, and pinned and unpinned categories share this
    // one list.
    EXPECT_EQ(env.prefs.hiddenCategories(), list({"travel", "sound"}));
    EXPECT_TRUE(model.others()->index(0).data(CategoryArrangeRows::HiddenRole).toBool());
    EXPECT_TRUE(model.pinned()->index(0).data(CategoryArrangeRows::HiddenRole).toBool());
    EXPECT_GE(updates.count(), 1);
    // The pinned list is left as stored.
    EXPECT_EQ(env.prefs.pinnedCategories(), list({"editing", "sound"}));

    model.toggleHidden(QStringLiteral("travel"));
    EXPECT_EQ(env.prefs.hiddenCategories(), list({"sound"}));
    EXPECT_FALSE(model.others()->index(0).data(CategoryArrangeRows::HiddenRole).toBool());
}

TEST_F(ArrangeTest, MovingAPinnedRowStoresTheNewOrderAndMovesTheRow)
{
    add("travel", 1);
    add("color", 1);
    env.prefs.setPinnedCategories(list({"sound", "travel", "color"}));
    CategoryArrangeModel model(env.library, env.prefs);
    QAbstractItemModelTester tester(model.pinned(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(model.pinned(), &QAbstractItemModel::modelReset);
    QSignalSpy moves(model.pinned(), &QAbstractItemModel::rowsMoved);

    struct Case {
        int from, to;
        QStringList stored;
    };
    // The cases run in turn on one model, so each starts from the list the one before it left. The
    // target is the index the row has after the move: 0 to 2 turns sound, travel, color into
    // travel, color, sound, and 2 to 0 undoes that.
    const Case cases[] = {
        {0, 2, list({"travel", "color", "sound"})},
        {2, 0, list({"sound", "travel", "color"})},
        {1, 2, list({"sound", "color", "travel"})},
        // Out of range or in place: nothing changes.
        {0, 3, list({"sound", "color", "travel"})},
        {-1, 0, list({"sound", "color", "travel"})},
        {1, 1, list({"sound", "color", "travel"})},
    };
    for (const Case &c : cases) {
        model.movePinned(c.from, c.to);
        EXPECT_EQ(env.prefs.pinnedCategories(), c.stored) << c.from << "->" << c.to;
        EXPECT_EQ(keys(model.pinned()), c.stored) << c.from << "->" << c.to;
        const QStringList slotColumn = column(*model.pinned(), CategoryArrangeRows::SlotRole);
        // Slots are numbered again after each move, so they read 0, 1, 2 whatever the keys are.
        EXPECT_EQ(slotColumn, list({"0", "1", "2"}));
    }
    EXPECT_EQ(resets.count(), 0);
    // The first three cases really move a row, so at least three moves are signalled, and none of
    // them may be replaced by a reset.
    EXPECT_GE(moves.count(), 3);
}

TEST_F(ArrangeTest, KeysWithoutCategoryShowNothingAndMovesCountShownRows)
{
    // A category stored by a newer version of the program.
    Video *v = env.add();
    // The name matches no category the program knows, but an item carries it. That is why the key
    // stays among the pinned rows below, where the itemless nosuch was dropped.
    v->categoryName = QStringLiteral("holography");
    env.library.changed(v);
    add("travel", 1);
    env.prefs.setPinnedCategories(list({"sound", "holography", "travel"}));
    CategoryArrangeModel model(env.library, env.prefs);

    CategoryArrangeRows *pinned = model.pinned();
    EXPECT_EQ(keys(pinned), list({"sound", "holography", "travel"}));
    EXPECT_EQ(pinned->shownCount(), 2);
    EXPECT_FALSE(pinned->index(1).data(CategoryArrangeRows::ShownRole).toBool());
    // The unknown key keeps its row but has no slot. Shown rows are numbered without a gap, so
    // travel is at row 2 with slot 1.
    EXPECT_EQ(column(*pinned, CategoryArrangeRows::SlotRole), list({"0", "-1", "1"}));

    // The second shown row to the front.
    model.movePinned(1, 0);
    // movePinned() counts shown rows, so 1 means travel at row 2, not holography at row 1. The
    // unknown key survives the move and stays behind sound.
    EXPECT_EQ(env.prefs.pinnedCategories(), list({"travel", "sound", "holography"}));
}

// The rows follow any new state with removes, moves and inserts that a view can replay.
TEST(CategoryArrangeRows, FollowsAnyNewOrderRowByRow)
{
    const auto upper = [](const QStringList &keys) {
        QStringList out;
        for (const QString &k : keys)
            out.append(k.toUpper());
        return out;
    };
    const auto rowsOf = [](const QStringList &keys) {
        // The title is derived from the key, so a row that ended up with another row's contents
        // shows in the title check even when the keys are in order.
        std::vector<CategoryArrangeRows::Row> rows;
        for (const QString &k : keys)
            rows.push_back({.key = k, .title = k.toUpper(), .shown = true});
        return rows;
    };
    // Between them the pairs need plain reordering, filling from empty, clearing, and all steps at
    // once: from a, b, c, d to d, x, b the rows a and c go, x comes in, and d and b change order.
    const std::pair<QStringList, QStringList> cases[] = {
        {list({"a", "b", "c"}), list({"c", "a", "b"})},
        {list({"a", "b", "c"}), list({"b", "c", "a"})},
        {list({"a", "b", "c", "d"}), list({"d", "x", "b"})},
        {list({"a"}), list({"x", "y", "a", "z"})},
        {list({"a", "b"}), {}},
        {{}, list({"a", "b"})},
    };
    for (const auto &[before, after] : cases) {
        CategoryArrangeRows model;
        model.setRows(rowsOf(before));
        // Attached after the first setRows(), so the starting rows are the state it compares
        // against and the second call is the one under test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRows(rowsOf(after));
        EXPECT_EQ(column(model, CategoryArrangeRows::KeyRole), after)
            << before.join(',').toStdString();
        EXPECT_EQ(column(model, CategoryArrangeRows::TitleRole), upper(after));
        EXPECT_EQ(resets.count(), 0);
    }
}

} // namespace
