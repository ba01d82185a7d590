/*
 * Checks the state behind the music screen, which ties the play order, the player controller and
 * the library together. Player reports enter as JSON through report(), user actions as method
 * calls; the effects are read from signals, scripts, notices and the videos themselves. The clock,
 * the random source, link opening and copying are replaced, so nothing leaves the test and times
 * are predictable. start() comes before whatever needs a current item.
 */
#include "../library/library_test_env.h"
#include "ui/detail/detail_item.h"
#include "ui/detail/now_playing_state.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixed time the sleep timer texts count from: 15 minutes later is 22:05, 30 minutes later
// 22:20.
const QDateTime evening(QDate(2026, 12, 15), QTime(21, 50));

// Five YouTube items in queue order, a state over them, and what it opened, copied and said.
struct NowPlayingEnv : LibraryEnv {
    QStringList ids;
    QList<QUrl> opened;
    QStringList copied;
    QRandomGenerator rng{7};
    // Built in the constructor body, once the items exist. It is declared after the lists and the
    // generator its functions write to and draw from, so it is destroyed before them.
    std::unique_ptr<NowPlayingState> state;
    std::unique_ptr<QSignalSpy> notices;

    NowPlayingEnv()
    {
        for (int i = 0; i < 5; ++i)
            ids.append(youtube(i)->id);
        state = std::make_unique<NowPlayingState>(
            library, nullptr,
            NowPlayingState::Seams{.clock = [] { return evening; },
                                   .random = [this](int n) { return int(rng.bounded(n)); },
                                   .openUrl = [this](const QUrl &u) { opened.append(u); },
                                   .copyText = [this](const QString &t) { copied.append(t); }});
        // Created after the state it listens to and, as the later member, destroyed before it.
        notices = std::make_unique<QSignalSpy>(state.get(), &NowPlayingState::noticeRequested);
    }

    // The letter completes an id of eleven characters, the length of YouTube video ids: 0 gives
    // np_video_0a, 1 gives np_video_0b.
    Video *youtube(int n)
    {
        Video *v = library
                       .add(QUrl(QStringLiteral("https://www.youtube.com/watch?v=np_video_0%1")
                                     .arg(QChar(u'a' + n))))
                       .video;
        v->title = QStringLiteral("Song %1").arg(n);
        return v;
    }
    PlayerController &player() { return *state->controller(); }
    void report(const char *json) { player().handle(QString::fromLatin1(json)); }
    // The notice signal carries its text first and its icon second. Without a notice the result is
    // an empty string.
    QString lastNotice() const
    {
        return notices->isEmpty() ? QString() : notices->last()[0].toString();
    }
    QString lastNoticeIcon() const
    {
        return notices->isEmpty() ? QString() : notices->last()[1].toString();
    }
};

// The menu functions hand over a raw pointer that the caller has to delete.
std::unique_ptr<MenuModel> own(MenuModel *m)
{
    return std::unique_ptr<MenuModel>(m);
}

} // namespace

TEST(NowPlayingState, ShowsTheCurrentItemAndStartsEveryItemAfresh)
{
    NowPlayingEnv e;
    e.library.byId(e.ids[2])->author = QStringLiteral("Artist");
    // Listens before start(), so that the signal for the first item is counted as well.
    QSignalSpy items(e.state.get(), &NowPlayingState::itemChanged);
    e.state->start(e.ids + QStringList{QStringLiteral("gone"), e.ids[0]}, e.ids[2], false);

    EXPECT_EQ(e.state->rows()->ids(), e.ids); // unknown and repeated ids left out
    EXPECT_EQ(e.state->currentIndex(), 2);
    EXPECT_EQ(e.state->title(), u"Song 2");
    EXPECT_EQ(e.state->authorLine(), u"Artist · YouTube");
    EXPECT_EQ(e.state->heading(), u"Сейчас играет");
    EXPECT_EQ(e.state->positionText(), u"3 из 5");
    EXPECT_TRUE(e.state->canPlay());
    EXPECT_TRUE(e.state->hasPrevious() && e.state->hasNext());
    EXPECT_TRUE(e.library.byId(e.ids[2])->isWatched);
    EXPECT_EQ(items.count(), 1);

    QSignalSpy playing(e.state.get(), &NowPlayingState::playingChanged);
    // State 1 means playing; the button turns to pause on this report, not on a click.
    e.report(R"({"state":1,"time":42.5})");
    EXPECT_TRUE(e.state->playing());
    EXPECT_EQ(e.state->playIcon(), u"pause.fill");
    e.report(R"({"time":43.5})");
    EXPECT_EQ(playing.count(), 1); // time reports leave the button alone

    // Shuffling keeps the item playing where it is.
    e.state->toggleShuffle();
    // The index changes from 2 to 0 while the item stays. The kept position and the unchanged
    // signal count show that its player was not loaded again.
    EXPECT_EQ(e.state->currentIndex(), 0);
    EXPECT_EQ(e.state->currentId(), e.ids[2]);
    EXPECT_EQ(e.player().position(), 43.5);
    EXPECT_EQ(items.count(), 1);
    e.state->toggleShuffle();

    // Shuffle is off again and the item back at index 2, so two steps lead to index 4, the last
    // one.
    ASSERT_TRUE(e.state->go(2));
    EXPECT_EQ(e.state->currentId(), e.ids[4]);
    // Nothing of the former item may carry over: time returns to 0 and state to -1 until the new
    // player reports.
    EXPECT_EQ(e.player().position(), 0);
    EXPECT_EQ(e.player().state(), -1);
    EXPECT_FALSE(e.state->playing());
    EXPECT_EQ(e.state->playIcon(), u"play.fill");
    EXPECT_EQ(e.state->authorLine(), u"YouTube");
    EXPECT_FALSE(e.state->hasNext());
    EXPECT_FALSE(e.state->go(1));
    // One signal for the start and one for the step that succeeded; the refused step sent none.
    EXPECT_EQ(items.count(), 2);

    e.state->jumpTo(0);
    EXPECT_EQ(e.state->currentId(), e.ids[0]);
    EXPECT_FALSE(e.state->hasPrevious());
    EXPECT_EQ(e.state->positionText(), u"1 из 5");
    // The rows run from 0 to 4, so 9 is ignored and not pulled to the nearest row.
    e.state->jumpTo(9);
    EXPECT_EQ(e.state->currentIndex(), 0);

    // An edit of the item shows at once, without loading its player again.
    QSignalSpy changes(e.state.get(), &NowPlayingState::changed);
    // Taken after the jump, so only a load caused by the edits would change the count.
    const qsizetype loads = items.count();
    e.library.byId(e.ids[0])->title = QStringLiteral("Renamed");
    e.library.changed(e.library.byId(e.ids[0]));
    e.state->markMoment();
    // One signal for the renamed title and one for the note that markMoment() writes.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(e.state->title(), u"Renamed");
    EXPECT_EQ(items.count(), loads);
    EXPECT_EQ(e.state->playerUrl(), e.library.byId(e.ids[0])->url);
}

TEST(NowPlayingState, TheEndOfAnItemGoesOnRepeatsOrStops)
{
    NowPlayingEnv e;
    e.state->start(e.ids, e.ids[3], false);
    e.player().setAttached(true);
    QSignalSpy scripts(&e.player(), &PlayerController::scriptRequested);
    QSignalSpy seeked(e.state.get(), &NowPlayingState::seeked);

    e.report(R"({"state":1,"time":200})");
    // State 0 reports the end. The next item becomes current with a fresh player, so no script is
    // needed to move on.
    e.report(R"({"state":0})");
    EXPECT_EQ(e.state->currentId(), e.ids[4]);
    EXPECT_EQ(e.player().state(), -1);
    EXPECT_TRUE(scripts.isEmpty());

    // The last item stays, stopped.
    e.report(R"({"state":1})");
    e.report(R"({"state":0})");
    EXPECT_EQ(e.state->currentId(), e.ids[4]);
    // Without repeat the ended state stays as reported, and nothing is sent to the player.
    EXPECT_EQ(e.player().state(), 0);
    EXPECT_FALSE(e.state->playing());
    EXPECT_TRUE(scripts.isEmpty());

    e.state->toggleRepeat();
    EXPECT_TRUE(e.state->repeat());
    e.report(R"({"state":1})");
    // With repeat on, the same item is kept and its player is sent back to the start with a single
    // seek.
    e.report(R"({"state":0})");
    EXPECT_EQ(e.state->currentId(), e.ids[4]);
    ASSERT_EQ(scripts.count(), 1);
    EXPECT_EQ(scripts.last()[0].toString(), u"seek(0)");
    // The jump is announced too, so that others who follow the position learn of it.
    ASSERT_EQ(seeked.count(), 1);
    EXPECT_EQ(seeked.last()[0].toDouble(), 0.0);
}

TEST(NowPlayingState, ShuffledStartPlaysTheStartItemFirst)
{
    NowPlayingEnv e;
    e.state->start(e.ids, e.ids[3], true);
    EXPECT_EQ(e.state->currentIndex(), 0);
    EXPECT_EQ(e.state->currentId(), e.ids[3]);
    // The shown rows follow the shuffled order, not the order handed to start().
    EXPECT_EQ(e.state->rows()->idAt(0), e.ids[3]);
    EXPECT_TRUE(e.state->shuffle());
    e.state->toggleShuffle();
    EXPECT_EQ(e.state->rows()->ids(), e.ids);
    // Back in queue order the item stands at index 3, shown counting from one as 4.
    EXPECT_EQ(e.state->positionText(), u"4 из 5");
}

TEST(NowPlayingState, MomentsTakeTheWholeSecondOrZeroWithoutAPlayer)
{
    NowPlayingEnv e;
    // Not a YouTube item, so it cannot be played here; in the queue it comes last, at index 5.
    Video *page = e.add(QStringLiteral("A page"));
    e.library.byId(e.ids[0])->note = QStringLiteral("свет ");
    e.state->start(e.ids + QStringList{page->id}, e.ids[0], false);
    // 83.7 is cut to 83 whole seconds, which the note shows as 1:23 and the link as t=83s.
    e.report(R"({"time":83.7})");

    e.state->markMoment();
    EXPECT_EQ(e.library.byId(e.ids[0])->note, u"свет\n1:23 — ");
    EXPECT_EQ(e.lastNotice(), u"Момент 1:23 добавлен в заметку");
    EXPECT_EQ(e.lastNoticeIcon(), u"bookmark");

    e.state->copyMomentLink();
    ASSERT_EQ(e.copied.size(), 1);
    // The address already has a query, so the second is joined with & rather than a question mark.
    EXPECT_EQ(e.copied.last(), u"https://www.youtube.com/watch?v=np_video_0a&t=83s");
    EXPECT_EQ(e.lastNotice(), u"Ссылка на момент скопирована");
    EXPECT_EQ(e.lastNoticeIcon(), u"link");

    // Before any report the moment is at 0:00 and the link is the plain one.
    e.state->go(1);
    e.state->markMoment();
    // The 83.7 seconds belonged to the former item; the step to the next one set the time back to
    // zero.
    EXPECT_EQ(e.library.byId(e.ids[1])->note, u"0:00 — ");
    e.state->copyMomentLink();
    EXPECT_EQ(e.copied.last(), e.library.byId(e.ids[1])->url);

    // An item that cannot play here: no player, no second, an inert play button.
    e.state->jumpTo(5);
    EXPECT_FALSE(e.state->canPlay());
    EXPECT_TRUE(e.state->playerUrl().isEmpty());
    e.player().setAttached(true);
    QSignalSpy scripts(&e.player(), &PlayerController::scriptRequested);
    // A time reported while the item has no player must not count: the moment below is still 0:00.
    e.report(R"({"time":50})");
    e.state->togglePlay();
    EXPECT_TRUE(scripts.isEmpty());
    e.state->markMoment();
    EXPECT_EQ(page->note, u"0:00 — ");
    e.state->copyMomentLink();
    // Without a second the link is the item's own address.
    EXPECT_EQ(e.copied.last(), page->url);
}

TEST(NowPlayingState, MoreMenuOpensOnTheSiteAtTheSecondAndCopiesTheLink)
{
    NowPlayingEnv e;
    e.state->start(e.ids, e.ids[1], false);
    Video *v = e.library.byId(e.ids[1]);
    // A time long past, so that a fresh opening mark would stand out as a difference.
    const QDateTime marked(QDate(2020, 1, 1), QTime(8, 0));
    v->lastOpenedAt = marked;
    e.report(R"({"time":83.7})");

    auto menu = own(e.state->moreMenu());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->layout(), (QStringList{"openExternal", "copyLink"}));
    EXPECT_EQ(menu->entry("openExternal")->label, u"Открыть в YouTube");
    EXPECT_EQ(menu->entry("openExternal")->icon, u"arrow.up.right");
    EXPECT_EQ(menu->entry("copyLink")->label, u"Скопировать ссылку");

    menu->trigger(QStringLiteral("openExternal"));
    ASSERT_EQ(e.opened.size(), 1);
    // The link goes on from the second reached here; the replaced openUrl records it instead of
    // opening a browser.
    EXPECT_EQ(e.opened.last().toString(), u"https://www.youtube.com/watch?v=np_video_0b&t=83s");
    EXPECT_EQ(v->lastOpenedAt, marked); // not marked again

    menu->trigger(QStringLiteral("copyLink"));
    // Unlike the moment link, this one is the plain address, although the player stands at 83.7
    // seconds.
    EXPECT_EQ(e.copied.last(), v->url);
    EXPECT_EQ(e.lastNotice(), u"Ссылка скопирована");
}

TEST(NowPlayingState, SleepTimerShowsWhenItFiresAndClosesTheScreen)
{
    NowPlayingEnv e;
    // A minute lasts 10 ms here, so 15 minutes take 150 ms and 30 take 300 ms. The texts still
    // count real minutes from the fixed clock.
    e.state->setMinuteLength(10);
    e.state->start(e.ids, e.ids[0], false);
    QSignalSpy closes(e.state.get(), &NowPlayingState::closeRequested);
    EXPECT_EQ(e.state->sleepText(), u"Таймер сна");

    auto idle = own(e.state->sleepMenu());
    EXPECT_EQ(idle->title(), u"Таймер сна");
    EXPECT_EQ(idle->layout(), (QStringList{"sleep15", "sleep30", "sleep45", "sleep60"}));
    EXPECT_EQ(idle->entry("sleep45")->label, u"Через 45 мин");

    idle->trigger(QStringLiteral("sleep15"));
    EXPECT_EQ(e.state->sleepText(), u"Выключится в 22:05");
    EXPECT_EQ(e.lastNotice(), u"Музыка выключится через 15 мин");
    EXPECT_EQ(e.lastNoticeIcon(), u"timer");

    // A new choice replaces the running timer.
    auto running = own(e.state->sleepMenu());
    // The first four entries are the durations again; the separator and the off entry are there
    // only while a timer runs.
    EXPECT_EQ(running->layout().mid(4), (QStringList{"-", "sleepOff"}));
    running->trigger(QStringLiteral("sleep30"));
    EXPECT_EQ(e.state->sleepText(), u"Выключится в 22:20");
    QTest::qWait(200); // past the first timer's 150 ms
    EXPECT_EQ(closes.count(), 0);
    // wait() needs a signal that comes after it starts. The second timer needs 300 ms and only
    // about 200 have gone by, so it is still to come.
    EXPECT_TRUE(closes.wait(2000));
    // Gives a timer that fires twice the time to be noticed by the count below.
    QTest::qWait(50);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_FALSE(e.state->sleeping());
    EXPECT_EQ(e.state->sleepText(), u"Таймер сна");

    // Turned off, it never fires and says nothing.
    e.state->setSleepTimer(15);
    // Counted after the timer was set, so that only a notice from turning it off could change the
    // number.
    const qsizetype said = e.notices->count();
    // The temporary owner lives to the end of the whole statement, so the menu still exists while
    // its entry runs.
    own(e.state->sleepMenu())->trigger(QStringLiteral("sleepOff"));
    EXPECT_EQ(e.notices->count(), said);
    EXPECT_EQ(e.state->sleepText(), u"Таймер сна");
    // Longer than the 150 ms that the cancelled timer would have needed.
    QTest::qWait(250);
    EXPECT_EQ(closes.count(), 1);
}

TEST(NowPlayingState, DeletedItemsLeaveTheOrderAndTheLastOneClosesTheScreen)
{
    NowPlayingEnv e;
    e.state->start(e.ids, e.ids[2], false);
    QSignalSpy closes(e.state.get(), &NowPlayingState::closeRequested);
    e.report(R"({"state":1,"time":12})");

    e.library.deleteItems({e.ids[0]});
    EXPECT_EQ(e.state->currentId(), e.ids[2]);
    // An item before the current one is gone, so the index drops from 2 to 1 and the text from 3
    // of 5 to 2 of 4.
    EXPECT_EQ(e.state->positionText(), u"2 из 4");
    EXPECT_EQ(e.player().position(), 12); // the same item plays on

    // The current item goes, and the one after it takes its place as a fresh start: player state
    // -1 and marked watched.
    e.library.deleteItems({e.ids[2]});
    EXPECT_EQ(e.state->currentId(), e.ids[3]);
    EXPECT_EQ(e.player().state(), -1);
    EXPECT_TRUE(e.library.byId(e.ids[3])->isWatched);
    EXPECT_EQ(e.state->rows()->ids(), (QStringList{e.ids[1], e.ids[3], e.ids[4]}));

    e.library.deleteItems({e.ids[4]});
    EXPECT_EQ(e.state->currentId(), e.ids[3]);
    EXPECT_EQ(closes.count(), 0);
    // The last two are deleted together, which asks for closing once.
    e.library.deleteItems({e.ids[1], e.ids[3]});
    EXPECT_EQ(closes.count(), 1);
    // With nothing left, the current item is null and the texts must cope with that by being
    // empty.
    EXPECT_EQ(e.state->current(), nullptr);
    EXPECT_TRUE(e.state->title().isEmpty());
}

TEST(MusicHero, PlaysTheMusicOfTheQueueInItsOrder)
{
    LibraryEnv e;
    const QString m1 = e.add(QStringLiteral("m1"), QStringLiteral("sound"))->id;
    const QString x = e.add(QStringLiteral("x"), QStringLiteral("editing"))->id;
    const QString m2 = e.add(QStringLiteral("m2"), QStringLiteral("sound"))->id;
    const QString m3 = e.add(QStringLiteral("m3"), QStringLiteral("sound"))->id;
    Video *custom = e.add(QStringLiteral("c"), QStringLiteral("sound"));
    // Its base category is "sound" like the others, but the custom one takes it out of the music.
    custom->customCategory = QStringLiteral("Mine");
    // In the first case x and the custom item drop out. In the second the unknown id is skipped
    // and the repeated m3 is kept at its first place. In {x} the start item is not music and plays
    // alone; an empty queue still gives the start item.
    const struct {
        QStringList queue;
        QString id;
        QStringList expected;
    } cases[] = {
        {{m1, x, m2, custom->id, m3}, m2, {m1, m2, m3}},
        {{x, m3, QStringLiteral("gone"), m1, m3}, m1, {m3, m1}},
        // Not in the queue: it still starts.
        {{m1, m3}, m2, {m2, m1, m3}},
        {{x}, x, {x}},
        {{}, m1, {m1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.queue.join(u',').toStdString());
        EXPECT_EQ(DetailItem::musicQueue(e.library, c.queue, c.id), c.expected);
    }

    // Building the queue and reading the texts work without navigation and search, so both are
    // null.
    DetailItem hero(e.library, nullptr, nullptr);
    hero.setVideoId(m2);
    // The member form supplies its own video id as the start item.
    EXPECT_EQ(hero.musicQueue({m1, x, m2}), (QStringList{m1, m2}));
    EXPECT_EQ(hero.displayTitle(), u"m2");
    QSignalSpy changes(&hero, &DetailItem::changed);
    Video *v = e.library.byId(m2);
    v->thumbnailUrl = QStringLiteral("https://example.com/cover.jpg");
    e.library.changed(v);
    // One library change reaches the view as exactly one signal.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(hero.thumbnailUrl(), u"https://example.com/cover.jpg");
}
