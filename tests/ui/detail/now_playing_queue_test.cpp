/*
 * Checks the play order of the music screen apart from any player. arrange() sets the order and
 * the current item, go() and ended() move through it, and the item that becomes current is marked
 * watched. Clock and random source are handed in, so times and shuffles repeat from run to run.
 */
#include "../library/library_test_env.h"
#include "ui/detail/now_playing_queue.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

struct QueueEnv : LibraryEnv {
    QStringList ids;
    // A fixed seed, declared before the queue whose random function draws from it.
    QRandomGenerator rng{3};
    NowPlayingQueue queue{library, [] { return QDateTime(QDate(2026, 12, 15), QTime(21, 50)); },
                          [this](int n) { return int(rng.bounded(n)); }};
    QueueEnv()
    {
        // Prepending puts the item added last first, so ids[0] is "t5" and ids[5] is "t0".
        for (int i = 0; i < 6; ++i)
            ids.prepend(add(QStringLiteral("t%1").arg(i))->id);
    }
};

} // namespace

TEST(NowPlayingQueue, ShuffleAlwaysStartsWithTheStartItem)
{
    QueueEnv e;
    // One round could put the start item first by chance, one time in six; twenty rounds make that
    // negligible.
    for (int round = 0; round < 20; ++round) {
        e.queue.arrange(e.ids, e.ids[3], true);
        EXPECT_EQ(e.queue.index(), 0);
        EXPECT_EQ(e.queue.currentId(), e.ids[3]);
        QStringList sorted = e.queue.order();
        sorted.sort();
        QStringList all = e.ids;
        all.sort();
        EXPECT_EQ(sorted, all); // every item once
    }
    EXPECT_TRUE(e.library.byId(e.ids[3])->isWatched);
    // Being in the queue is not enough; this item was never the current one.
    EXPECT_FALSE(e.library.byId(e.ids[4])->isWatched);
}

TEST(NowPlayingQueue, EndOfAnItem)
{
    QueueEnv e;
    e.queue.arrange(e.ids, e.ids[4], false);
    EXPECT_EQ(e.queue.positionText(), u"5 из 6");
    EXPECT_EQ(e.queue.ended(), NowPlayingQueue::End::next);
    EXPECT_EQ(e.queue.currentId(), e.ids[5]);
    EXPECT_TRUE(e.library.byId(e.ids[5])->isWatched);
    EXPECT_EQ(e.queue.ended(), NowPlayingQueue::End::stop); // no wrapping
    EXPECT_EQ(e.queue.currentId(), e.ids[5]);
    e.queue.toggleRepeat();
    EXPECT_EQ(e.queue.ended(), NowPlayingQueue::End::replay);
    // Repeat concerns the end of an item and does not let a step run past the last one.
    EXPECT_FALSE(e.queue.go(1));
    // From position 5 to 0, the farthest step back that still fits.
    EXPECT_TRUE(e.queue.go(-5));
    EXPECT_FALSE(e.queue.go(-1));
}

TEST(NowPlayingQueue, ShuffleOffKeepsTheCurrentItemAtItsQueuePosition)
{
    QueueEnv e;
    e.queue.arrange(e.ids, e.ids[0], true);
    ASSERT_TRUE(e.queue.go(2));
    const QString playing = e.queue.currentId();
    e.queue.toggleShuffle();
    EXPECT_FALSE(e.queue.shuffle());
    EXPECT_EQ(e.queue.order(), e.ids);
    EXPECT_EQ(e.queue.currentId(), playing);
    EXPECT_EQ(e.queue.index(), e.ids.indexOf(playing));
    e.queue.toggleShuffle();
    // Shuffling again brings the current item to the front instead of restoring its earlier
    // shuffled place.
    EXPECT_EQ(e.queue.index(), 0);
    EXPECT_EQ(e.queue.currentId(), playing);
}

TEST(NowPlayingQueue, MomentAndSleepTexts)
{
    // Trailing white space is dropped, and a line break is added only when text remains. Seconds
    // are cut, not rounded: 83.7 gives 1:23 and 0.4 gives 0:00.
    const struct {
        const char *note;
        double at;
        const char *result;
    } cases[] = {
        {"свет ", 83.7, "свет\n1:23 — "},
        {"", 0.4, "0:00 — "},
        {"  \n", 61, "1:01 — "},
        {"a\nb\n\n", 3600, "a\nb\n1:00:00 — "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(NowPlayingQueue::noteWithMoment(QString::fromUtf8(c.note), c.at),
                  QString::fromUtf8(c.result));
    }
    EXPECT_EQ(NowPlayingQueue::sleepLabel(std::nullopt), u"Таймер сна");
    // 21:50 plus 15 minutes is 22:05.
    EXPECT_EQ(NowPlayingQueue::sleepLabel(QTime(21, 50).addSecs(15 * 60)), u"Выключится в 22:05");
    EXPECT_EQ(NowPlayingQueue::sleepLabel(QTime(9, 5)), u"Выключится в 9:05");

    QueueEnv e;
    e.queue.arrange(e.ids, e.ids[1], false);
    EXPECT_EQ(e.queue.markMoment(83.7), u"Момент 1:23 добавлен в заметку");
    EXPECT_EQ(e.library.byId(e.ids[1])->note, u"1:23 — ");
}
