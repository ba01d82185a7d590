/*
 * Checks paging through a queue of items and the plain rules the detail view is laid out by. The
 * pager keeps a queue and an index: go() and open() may ask the view to animate, and pageChanged()
 * is the view's report that a page has settled, which moves the index. With true as the third
 * constructor argument it works as a pane and passes the settled item on to the navigation. The
 * DetailRules tests need no pager and feed values straight to functions.
 */
#include "../library/library_test_env.h"
#include "data/video.h"
#include "ui/detail/detail_pager.h"
#include "ui/detail/detail_rules.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Keeps the order given, which matters because queues are compared by position.
QStringList idsOf(std::initializer_list<const Video *> items)
{
    QStringList out;
    for (const Video *v : items)
        out.append(v->id);
    return out;
}

struct PagerEnv : LibraryEnv {
    Video *a = add(QStringLiteral("a"));
    Video *b = add(QStringLiteral("b"));
    Video *c = add(QStringLiteral("c"));
    Video *d = add(QStringLiteral("d"));
};

} // namespace

TEST(DetailPager, StartPutsAnItemOutsideTheQueueFirst)
{
    PagerEnv e;
    DetailPager p(e.library, &e.nav, false);
    p.start(e.c->id, idsOf({e.a, e.b, e.c}));
    EXPECT_EQ(p.index(), 2);
    // d is not in the queue given, so it is put in front and a and b move up by one.
    p.start(e.d->id, idsOf({e.a, e.b}));
    EXPECT_EQ(p.queue(), idsOf({e.d, e.a, e.b}));
    EXPECT_EQ(p.index(), 0);
    EXPECT_TRUE(p.isHero(0));
    EXPECT_FALSE(p.isHero(1));
    DetailPager pane(e.library, &e.nav, true);
    pane.start(e.d->id, {});
    EXPECT_FALSE(pane.isHero(0)); // no flying thumbnail into the pane
}

TEST(DetailPager, PagingStopsAtTheEndsAndThePaneFollows)
{
    PagerEnv e;
    DetailPager p(e.library, &e.nav, true);
    p.start(e.a->id, idsOf({e.a, e.b}));
    QSignalSpy moves(&p, &DetailPager::animateTo);
    EXPECT_FALSE(p.go(-1));
    EXPECT_TRUE(p.go(1));
    // The refused step back sent nothing, so the one signal belongs to the step forward.
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves[0][0].toInt(), 1);
    // Plays the part of the view answering animateTo. After it the navigation holds b together
    // with the unchanged queue.
    p.pageChanged(1);
    EXPECT_EQ(e.nav.pane(), e.b->id);
    EXPECT_EQ(e.nav.queue(), idsOf({e.a, e.b}));
    EXPECT_FALSE(p.go(1));
    p.close();
    EXPECT_EQ(e.nav.pane(), u"");
}

TEST(DetailPager, OpeningAnItemWhileShown)
{
    PagerEnv e;
    DetailPager p(e.library, &e.nav, true);
    // Positions are a 0, b 1, c 2 and d 3; the distances below are measured on them.
    const QStringList queue = idsOf({e.a, e.b, e.c, e.d});
    p.start(e.b->id, queue);
    p.pageChanged(2); // swiped to c; the pane now says c
    using O = DetailPager::Opened;
    EXPECT_EQ(p.open(e.c->id, queue), O::unchanged); // the echo
    EXPECT_EQ(p.open(e.c->id, queue), O::unchanged); // the same again
    EXPECT_EQ(p.open(e.d->id, queue), O::animated);  // next to the shown one
    EXPECT_EQ(p.index(), 2);                         // until the view settles
    // The index is still 2, since no page change followed the animated move to d. From 2 to 0 is
    // two steps, so the pager restarts and takes the new index at once.
    EXPECT_EQ(p.open(e.a->id, queue), O::restarted); // two away
    EXPECT_EQ(p.index(), 0);
    EXPECT_EQ(p.openedId(), e.a->id);
}

TEST(DetailPager, DeletionKeepsTheShownItemOrFallsBackToTheFirst)
{
    PagerEnv e;
    DetailPager p(e.library, &e.nav, false);
    QSignalSpy closed(&p, &DetailPager::closeRequested);
    p.start(e.c->id, idsOf({e.a, e.b, e.c, e.d}));
    // a stood before the shown item, so c moves from position 2 to 1 and the index has to follow
    // it.
    e.library.deleteItems({e.a->id});
    EXPECT_EQ(p.queue(), idsOf({e.b, e.c, e.d}));
    EXPECT_EQ(p.currentId(), e.c->id);
    e.library.deleteItems({e.c->id});
    EXPECT_EQ(p.index(), 0);
    EXPECT_EQ(closed.count(), 0);
    // Both remaining items go in one call, and the close request comes once, not once per item.
    e.library.deleteItems({e.b->id, e.d->id});
    EXPECT_TRUE(p.queue().isEmpty());
    EXPECT_EQ(closed.count(), 1);
}

TEST(DetailRules, HeroBox)
{
    using DetailRules::HeroBox;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The three values are ratio, height limit and width limit, with -1 for no width limit. A
    // square in a height of 800 may take half of it, 400.
    EXPECT_EQ(DetailRules::heroBox(1.0, 800), (HeroBox{1.0, 400, -1}));
    // An upright item may be taller: 0.62 * 800 = 496. Its width is then held to 0.5625 * 496 =
    // 279.
    EXPECT_EQ(DetailRules::heroBox(0.5625, 800), (HeroBox{0.5625, 496, 0.5625 * 496}));
    EXPECT_EQ(DetailRules::heroBox(3.0, 800), (HeroBox{16.0 / 9.0, 400, -1}));
    // 0.3 is raised to the lowest ratio, 0.5, so the width limit is 0.5 * 620 = 310.
    EXPECT_EQ(DetailRules::heroBox(0.3, 1000), (HeroBox{0.5, 620, 310}));
    // Comparisons with NaN are false, so clamping by comparison alone may let it through; the wide
    // ratio is expected instead.
    EXPECT_EQ(DetailRules::heroBox(nan, 800), (HeroBox{16.0 / 9.0, 400, -1}));
}

TEST(DetailRules, HeroSizeInColumn)
{
    using DetailRules::heroBox;
    using DetailRules::heroSize;
    // A wide column: the height limit decides; a narrow one: the column does.
    EXPECT_EQ(heroSize(heroBox(16.0 / 9.0, 800), 1000), QSizeF(400 * 16.0 / 9.0, 400));
    // 320 / (16 / 9) = 180, which is below the limit of 400, so the column decides.
    EXPECT_EQ(heroSize(heroBox(16.0 / 9.0, 800), 320), QSizeF(320, 180));
    // An upright item is held to its own width even in a wide column.
    EXPECT_EQ(heroSize(heroBox(0.5, 1000), 900), QSizeF(310, 620));
    // A column not laid out yet gives an empty box rather than a negative one.
    EXPECT_EQ(heroSize(heroBox(1.0, 800), -5), QSizeF(0, 0));
}

TEST(DetailRules, PlayStep)
{
    using DetailRules::PlayStep;
    // at is the second asked for, and -1 means none was given. 0 is a real second and must seek.
    const struct {
        bool canPlay, playing;
        int at;
        PlayStep step;
    } cases[] = {
        {false, false, -1, PlayStep::External},
        {false, false, 42, PlayStep::External},
        {true, false, -1, PlayStep::Start},
        {true, false, 42, PlayStep::Start},
        {true, true, 42, PlayStep::Seek},
        {true, true, 0, PlayStep::Seek},
        // Play again without a second restarts the player rather than seeking nowhere.
        {true, true, -1, PlayStep::Start},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetailRules::playStep(c.canPlay, c.playing, c.at), c.step)
            << c.canPlay << c.playing << c.at;
}

TEST(DetailRules, LongDescription)
{
    // The first text sits on both limits: 52 + 4 * 51 = 256 letters plus 4 line breaks is 260
    // characters. One character more, or a fifth line break as in the six short lines, makes a
    // text long.
    const struct {
        const char *name;
        QString text;
        bool longText;
    } cases[] = {
        {"260 on five lines", QString(QStringLiteral("x").repeated(52)) + u'\n' +
                                  QStringLiteral("x").repeated(51) + u'\n' +
                                  QStringLiteral("x").repeated(51) + u'\n' +
                                  QStringLiteral("x").repeated(51) + u'\n' +
                                  QStringLiteral("x").repeated(51),
         false},
        {"261 characters", QStringLiteral("y").repeated(261), true},
        {"six short lines", QStringLiteral("a\nb\nc\nd\ne\nf"), true},
        {"spaces around do not count", QStringLiteral("  ") + QStringLiteral("z").repeated(260) + QStringLiteral("\n\n"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetailRules::isLongDescription(c.text), c.longText);
    }
}

TEST(DetailRules, TagsAndSuggestions)
{
    EXPECT_EQ(DetailRules::splitTags(QStringLiteral("свет, горы  закат")),
              (QStringList{"свет", "горы", "закат"}));
    EXPECT_TRUE(DetailRules::splitTags(QStringLiteral(" ,, ")).isEmpty());

    LibraryEnv e;
    Video *v = e.add(QStringLiteral("v"));
    v->tags = {QStringLiteral("свет")};
    v->suggestedTags = {QStringLiteral("свет"), QStringLiteral("горы"), QStringLiteral("горы")};
    // "свет" is already a tag, and the repeated "горы" is offered once.
    EXPECT_EQ(DetailRules::freshSuggestions(*v), QStringList{QStringLiteral("горы")});
}
