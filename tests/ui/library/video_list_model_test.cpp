/*
 * Checks how a list model over library videos turns changes into narrow Qt model signals, and how
 * the library reports inserts, updates and removals apart from each other. The model tests build a
 * LibraryEnv, add videos and pass an order to setItems, then edit the library or the navigation
 * and read the model's signals through spies. Where later signals are counted one by one, the spy
 * is made after that first setItems, which would otherwise add its own. Records are edited through
 * plain pointers, so the model hears of an edit when the library is told.
 */
#include "library_test_env.h"
#include "ui/cards/card_rules.h"
#include "ui/library/video_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Keeps the order of the list, so comparing the result checks positions as well as membership. It
// reads through the pointers, so the videos must still exist.
QStringList ids(const QList<Video *> &items)
{
    QStringList out;
    for (const Video *v : items)
        out.append(v->id);
    return out;
}
} // namespace

TEST(VideoListModel, FollowsNewListsWithoutResetting)
{
    LibraryEnv e;
    QList<Video *> v;
    for (int i = 0; i < 6; ++i)
        v.append(e.add(QStringLiteral("t%1").arg(i)));
    VideoListModel model(&e.library, &e.nav);
    // The tester checks the model's consistency as its signals arrive. In fatal mode a wrong row
    // range ends the run at that signal, even if the final list would compare equal.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);

    // Each step is applied on top of the one before it, so the order of this table matters: a
    // remark describes the difference from the previous row, not from an empty list.
    const QList<QList<Video *>> steps = {
        {v[0], v[1], v[2]},             // from empty: one insert
        {v[0], v[2]},                   // one removed
        {v[3], v[0], v[4], v[2], v[5]}, // inserted around the staying rows
        {v[0], v[3], v[4], v[2], v[5]}, // one moved
        {v[5], v[2], v[4], v[3], v[0]}, // reversed: moves, still no reset
        {},
    };
    for (const auto &step : steps) {
        model.setItems(step);
        EXPECT_EQ(model.ids(), ids(step));
        // Looks up each row both ways, since inserts, removals and moves shift the rows behind
        // them. In the third step v[2] goes from row 1 to row 3, and a stale index would show
        // here.
        for (int r = 0; r < model.rowCount(); ++r)
            EXPECT_EQ(model.indexOf(model.idAt(r)), r);
    }
    EXPECT_EQ(resets.count(), 0);
    // The kinds of signal are required but not their number, so the model may group rows as it
    // likes.
    EXPECT_GT(inserts.count(), 0);
    EXPECT_GT(removes.count(), 0);
    EXPECT_GT(moves.count(), 0);

    // A whole new order of a long list is one reset, not hundreds of moves.
    QList<Video *> many;
    for (int i = 0; i < 40; ++i)
        many.append(e.add());
    model.setItems(many);
    std::reverse(many.begin(), many.end());
    model.setItems(many);
    EXPECT_EQ(model.ids(), ids(many));
    // Counted since the start of the test: filling the emptied list and reversing it may cost one
    // reset together.
    EXPECT_EQ(resets.count(), 1);
}

TEST(VideoListModel, FollowsTheLibrarysItemChanges)
{
    LibraryEnv e;
    Video *a = e.add(QStringLiteral("A"));
    Video *b = e.add(QStringLiteral("B"));
    Video *c = e.add(QStringLiteral("C"));
    VideoListModel model(&e.library, &e.nav);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems({c, b, a});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // The field is written directly, which signals nothing by itself; the call to changed() below
    // is what reaches the model.
    b->title = QStringLiteral("B2");
    e.library.changed(b);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(model.data(model.index(1), VideoListModel::DisplayTitleRole).toString(), u"B2");
    // The card's texts follow in the same change.
    EXPECT_TRUE(model.data(model.index(1), VideoListModel::FaceRole)
                    .value<CardFace>()
                    .title.endsWith(u"B2"));

    // Removed items leave at once: their records no longer exist.
    e.library.deleteItems({a->id, c->id});
    // The deleted items stood on both sides of b, so b moves from row 1 to row 0.
    EXPECT_EQ(model.ids(), QStringList{b->id});
    EXPECT_EQ(resets.count(), 0);

    // A change that may touch any item repaints every row.
    changed.clear();
    e.library.changed();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
}

TEST(VideoListModel, ChangedRowsGoInRunsOrOneSpan)
{
    LibraryEnv e;
    QList<Video *> v;
    for (int i = 0; i < 40; ++i)
        v.append(e.add());
    // In the library but never passed to setItems, so it has no row to repaint.
    Video *unlisted = e.add();
    VideoListModel model(&e.library, &e.nav);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems(v);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    using Spans = QList<std::pair<int, int>>;
    // Evenly spaced rows: every(2, 3) gives 0, 2, 4. With a step of 2 no two rows touch, so none
    // can join into a run.
    const auto every = [](int step, int count) {
        QList<int> rows;
        for (int i = 0; i < count; ++i)
            rows.append(i * step);
        return rows;
    };
    const int runs = int(VideoListModel::maxChangedRuns);
    Spans eachAlone;
    for (int i = 0; i < runs; ++i)
        eachAlone.append({2 * i, 2 * i});
    // The rows come unsorted and may repeat: 9, 5, 3, 4, 4 becomes the runs 3 to 5 and 9 to 9. At
    // the limit each run is still signalled alone; one more run gives a single span from the first
    // row to the last. That span ends at row 2 * runs, so the limit must stay below 20 for the 40
    // videos here.
    const struct {
        QList<int> rows; // -1: an item the list does not show
        Spans expected;
    } cases[] = {
        {{3}, {{3, 3}}},
        {{9, 5, 3, 4, 4}, {{3, 5}, {9, 9}}},
        {{-1, 7}, {{7, 7}}},
        {{-1}, {}},
        {{38, 39, 0}, {{0, 0}, {38, 39}}},
        {every(2, runs), eachAlone},
        {every(2, runs + 1), {{0, 2 * runs}}},
    };
    for (const auto &c : cases) {
        QList<Video *> edited;
        for (const int r : c.rows)
            edited.append(r < 0 ? unlisted : v[r]);
        changed.clear();
        e.library.changed(edited);
        Spans got;
        for (const auto &args : changed)
            got.append({args[0].toModelIndex().row(), args[1].toModelIndex().row()});
        EXPECT_EQ(got, c.expected) << "rows " << c.rows.size();
    }

    // Joining a folder by its rules shows nowhere on a card.
    Folder *f = e.library.createFolder(QStringLiteral("F"));
    // Drops whatever creating the folder signalled, so the count below belongs to the join alone.
    changed.clear();
    v[4]->folderIds.append(f->id);
    e.library.joinedFolders({v[4]->id});
    EXPECT_EQ(changed.count(), 0);
}

TEST(VideoListModel, MarksFollowTheNavigation)
{
    LibraryEnv e;
    Video *a = e.add();
    Video *b = e.add();
    Video *c = e.add();
    VideoListModel model(&e.library, &e.nav);
    model.setItems({c, b, a});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Spreads the signalled spans into single rows and empties the spy, so each call covers the
    // time since the last one. Repeats are kept: a row signalled twice fails the comparison.
    const auto rowsChanged = [&] {
        QList<int> rows;
        for (const auto &args : changed)
            for (int r = args[0].toModelIndex().row(); r <= args[1].toModelIndex().row(); ++r)
                rows.append(r);
        std::sort(rows.begin(), rows.end());
        changed.clear();
        return rows;
    };

    e.nav.startSelection(b->id); // selection mode flips: every row
    EXPECT_EQ(rowsChanged(), (QList<int>{0, 1, 2}));
    EXPECT_TRUE(model.data(model.index(1), VideoListModel::SelectedRole).toBool());
    EXPECT_TRUE(model.data(model.index(0), VideoListModel::SelectingRole).toBool());

    e.nav.toggle(a->id); // only the toggled row
    EXPECT_EQ(rowsChanged(), (QList<int>{2}));
    e.nav.openPane(c->id, {}); // only the pane's row
    EXPECT_EQ(rowsChanged(), (QList<int>{0}));
    EXPECT_TRUE(model.data(model.index(0), VideoListModel::ActiveRole).toBool());
    EXPECT_FALSE(model.data(model.index(1), VideoListModel::ActiveRole).toBool());
}

TEST(Library, PreciseChangeSignals)
{
    LibraryEnv e;
    QSignalSpy inserted(&e.library, &Library::itemsInserted);
    QSignalSpy updated(&e.library, &Library::itemsUpdated);
    QSignalSpy removed(&e.library, &Library::itemsRemoved);
    QSignalSpy notified(&e.library, &Library::libraryChanged);

    Video *a = e.add();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][0].toStringList(), QStringList{a->id});
    EXPECT_EQ(updated.count(), 0); // a new item is not also an update

    Video *b = nullptr;
    {
        // Signals wait until the batch goes out of scope, so the checks stand after the block. The
        // first add and the whole batch make the two notifications; the double change of a is
        // reported once.
        Library::Batch batch(e.library);
        b = e.add();
        a->isWatched = true;
        e.library.changed(a);
        e.library.changed(a);
    }
    EXPECT_EQ(notified.count(), 2);
    EXPECT_EQ(inserted.last()[0].toStringList(), QStringList{b->id});
    EXPECT_EQ(updated.last()[0].toStringList(), QStringList{a->id});

    // A copy, because the record that holds the id is gone after the deletion.
    const QString gone = a->id;
    e.library.deleteItems({gone});
    EXPECT_EQ(removed.last()[0].toStringList(), QStringList{gone});
    EXPECT_EQ(updated.count(), 1); // deleting is not an update of the rest
}
