/*
 * Pins down the pure rules that decide how a video card looks: thumbnail cropping, badge, caption,
 * placeholder glyph, animation curves, text lines and the image source address. Each test calls
 * static CardRules functions with plain values and compares the results, so no item, window or
 * library is needed and the tests share no state beyond the constant addresses. The geometry tests
 * build on each other's idea: letterboxRect places a 4:3 picture so its bands fall outside the
 * box, and imageWindow tells which part of a picture stays visible.
 */
#include "ui/cards/card_rules.h"
#include "ui/icons.h"

#include <QRectF>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
const QString hq = QStringLiteral("https://i.ytimg.com/vi/abc/hqdefault.jpg");
const QString watch = QStringLiteral("https://www.youtube.com/watch?v=abc");
const QString shortLink = QStringLiteral("https://www.youtube.com/shorts/abc");

// Compares with a tolerance because the rectangles come from divisions such as 16/9 that doubles
// cannot hold exactly.
void expectRect(const QRectF &r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.x(), x, 1e-9);
    EXPECT_NEAR(r.y(), y, 1e-9);
    EXPECT_NEAR(r.width(), w, 1e-9);
    EXPECT_NEAR(r.height(), h, 1e-9);
}
} // namespace

TEST(CardRules, Letterboxed)
{
    struct Case {
        const char *what;
        QString thumbnail, url;
        double aspect;
        bool expected;
    };
    // The rows change one input at a time. Host and file name must both fit before bands are
    // assumed. The exception needs two things together, a shorts address and an aspect below 0.95:
    // a short at 9/16 is exempt, one at exactly 0.95 is not, and neither is a 9/16 video with an
    // ordinary address.
    const Case cases[] = {
        {"regular video, hqdefault", hq, watch, 16.0 / 9, true},
        {"sddefault", QStringLiteral("https://i.ytimg.com/vi/abc/sddefault.jpg"), watch, 16.0 / 9,
         true},
        {"maxresdefault has no bands",
         QStringLiteral("https://i.ytimg.com/vi/abc/maxresdefault.jpg"), watch, 16.0 / 9, false},
        {"another host", QStringLiteral("https://example.com/vi/abc/hqdefault.jpg"), watch,
         16.0 / 9, false},
        {"vertical short", hq, shortLink, 9.0 / 16, false},
        {"short of unknown shape", hq, shortLink, 16.0 / 9, true},
        {"vertical aspect but not a short", hq, watch, 9.0 / 16, true},
        {"short just at 0.95", hq, shortLink, 0.95, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CardRules::_isLetterboxed(c.thumbnail, c.url, c.aspect), c.expected) << c.what;
}

TEST(CardRules, LetterboxGeometry)
{
    // Wide box: the picture is the box's width, 4:3 high, centred vertically.
    expectRect(CardRules::letterboxRect(320, 180), 0, (180 - 240) / 2.0, 320, 240);
    // Narrow box: widened to the 16:9 band of the box's height.
    const double w = 300 * 16.0 / 9;
    // Here w is 533.33, so the picture is 533.33 x 400 at (-166.67, -50). Its 16:9 band is 300
    // high and starts at y = 0, filling the box, while the 50 above and below are cut off.
    expectRect(CardRules::letterboxRect(200, 300), (200 - w) / 2, (300 - 0.75 * w) / 2, w,
               0.75 * w);

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sizes that are infinite, not a number, zero or negative give a null rectangle instead of
    // spreading into the layout.
    for (auto [w2, h2] : {std::pair{inf, 100.0}, {100.0, nan}, {0.0, 100.0}, {100.0, -5.0}})
        EXPECT_TRUE(CardRules::letterboxRect(w2, h2).isNull()) << w2 << " x " << h2;
}

// The window is given in fractions of the picture, not in pixels. For 480 x 360 covering 320 x
// 180, the scale is the larger of 320/480 and 180/360, making the picture 320 x 240; 180/240 =
// 0.75 of its height is visible, starting at 0.125.
TEST(CardRules, ImageWindow)
{
    // A 4:3 picture covering a 16:9 box: full width, the middle three quarters of its height.
    expectRect(CardRules::imageWindow(320, 180, 480, 360, false), 0, 0.125, 1, 0.75);
    // A tall picture in a square box: the middle square.
    expectRect(CardRules::imageWindow(100, 100, 100, 200, false), 0, 0.25, 1, 0.5);
    // The letterboxed 480×360 picture in a 16:9 box shows exactly its 16:9 band.
    expectRect(CardRules::imageWindow(320, 180, 480, 360, true), 0, 0.125, 1, 0.75);
    // In a square box, the band's middle: 1/(16/9) of the width.
    const QRectF sq = CardRules::imageWindow(90, 90, 480, 360, true);
    // The 16:9 band must be 90 high, so it is 160 wide and the whole picture is 160 x 120. The box
    // then shows 90/160 = 0.5625 of the width and 90/120 = 0.75 of the height.
    EXPECT_NEAR(sq.width(), 9.0 / 16, 1e-9);
    EXPECT_NEAR(sq.x(), (1 - 9.0 / 16) / 2, 1e-9);
    EXPECT_NEAR(sq.height(), 0.75, 1e-9);
    // An empty box or an empty picture leaves no scale to compute, so the result is null.
    EXPECT_TRUE(CardRules::imageWindow(0, 90, 480, 360, false).isNull());
    EXPECT_TRUE(CardRules::imageWindow(90, 90, 0, 0, false).isNull());
}

TEST(CardRules, TopBadgeAndCaption)
{
    // One badge is shown at a time. Each row drops the strongest flag left, which fixes the order:
    // selected, then selecting, then favorite.
    EXPECT_EQ(CardRules::topBadge(true, true, true), CardRules::Selected);
    EXPECT_EQ(CardRules::topBadge(false, true, true), CardRules::Selecting);
    EXPECT_EQ(CardRules::topBadge(false, false, true), CardRules::Favorite);
    EXPECT_EQ(CardRules::topBadge(false, false, false), CardRules::NoBadge);

    const QString none;
    const QString title = QStringLiteral("A title");
    // The status matters only while the title is missing. Once there is a title it is shown
    // normally, even if loading failed.
    EXPECT_EQ(CardRules::caption(none, QStringLiteral("pending")), CardRules::Skeleton);
    EXPECT_EQ(CardRules::caption(none, QStringLiteral("loading")), CardRules::Skeleton);
    EXPECT_EQ(CardRules::caption(none, QStringLiteral("failed")), CardRules::FailedLine);
    EXPECT_EQ(CardRules::caption(none, QStringLiteral("ready")), CardRules::Normal);
    EXPECT_EQ(CardRules::caption(title, QStringLiteral("loading")), CardRules::Normal);
    EXPECT_EQ(CardRules::caption(title, QStringLiteral("failed")), CardRules::Normal);
}

TEST(CardRules, PlaceholderGlyph)
{
    const QString note = MivoraIcons::symbol(QStringLiteral("music.note"));
    const QString yt = MivoraIcons::source(QStringLiteral("youtube"));
    // Nothing is drawn while the status is pending or loading, whatever the other two arguments
    // are. Afterwards "sound" gives the note, and "editing" falls through to the icon of the
    // source.
    EXPECT_TRUE(CardRules::placeholderGlyph(QStringLiteral("pending"), QStringLiteral("sound"),
                                            QStringLiteral("youtube"))
                    .isEmpty());
    EXPECT_TRUE(CardRules::placeholderGlyph(QStringLiteral("loading"), QStringLiteral("editing"),
                                            QStringLiteral("youtube"))
                    .isEmpty());
    EXPECT_EQ(CardRules::placeholderGlyph(QStringLiteral("ready"), QStringLiteral("sound"),
                                          QStringLiteral("youtube")),
              note);
    EXPECT_EQ(CardRules::placeholderGlyph(QStringLiteral("failed"), QStringLiteral("editing"),
                                          QStringLiteral("youtube")),
              yt);
    // Without this, two lookups that both came back empty would satisfy the comparisons above.
    EXPECT_NE(note, yt);
}

TEST(CardRules, PopScaleAndRing)
{
    EXPECT_EQ(CardRules::popScale(0), 1);
    EXPECT_EQ(CardRules::popScale(1), 1);
    EXPECT_NEAR(CardRules::popScale(0.13), 0.85, 1e-9); // the bottom of the dip
    EXPECT_LT(CardRules::popScale(0.065), 1);
    EXPECT_GT(CardRules::popScale(0.065), 0.85);
    // The spring overshoots 1 on its way back.
    double most = 0;
    // Steps through the way back from the dip and keeps the highest value, so the test demands an
    // overshoot without fixing its size or moment.
    for (double v = 0.13; v < 1; v += 0.005)
        most = std::max(most, CardRules::popScale(v));
    EXPECT_GT(most, 1.0);
    // The curve must be close to 1 just before the end, or the card would jump when popScale(1)
    // returns exactly 1.
    EXPECT_NEAR(CardRules::popScale(0.999), 1, 0.01);

    struct Ring {
        double v, expected;
    };
    // The points fit a ramp up to 0.15, a hold to 0.6 and a ramp down to 1: 0.075/0.15 = 0.5 going
    // up and (1 - 0.8)/0.4 = 0.5 going down. Progress outside 0 to 1 gives no ring.
    for (const Ring r : {Ring{0, 0},
                         {0.075, 0.5},
                         {0.15, 1},
                         {0.4, 1},
                         {0.6, 1},
                         {0.8, 0.5},
                         {1, 0},
                         {-0.2, 0},
                         {1.3, 0}})
        EXPECT_NEAR(CardRules::ringOpacity(r.v, false, false), r.expected, 1e-9) << r.v;
    // Either flag alone gives a full ring, tried at the two ends where progress by itself would
    // give 0.
    EXPECT_EQ(CardRules::ringOpacity(0, true, false), 1);
    EXPECT_EQ(CardRules::ringOpacity(1, false, true), 1);
}

TEST(CardRules, EntranceDelay)
{
    EXPECT_EQ(CardRules::entranceDelay(-3), 0);
    EXPECT_EQ(CardRules::entranceDelay(0), 0);
    // Each place adds 28: 5 x 28 = 140. The growth stops at 12 x 28 = 336, so a card far down a
    // long list waits no longer than the twelfth, and negative places count as 0.
    EXPECT_EQ(CardRules::entranceDelay(5), 140);
    EXPECT_EQ(CardRules::entranceDelay(12), 336);
    EXPECT_EQ(CardRules::entranceDelay(500), 336);
}

TEST(CardRules, MetaLines)
{
    EXPECT_EQ(CardRules::rowMeta(QStringLiteral("Anna"), QStringLiteral("3 мар"),
                                 QStringLiteral("YouTube")),
              u"Anna · 3 мар · YouTube");
    EXPECT_EQ(CardRules::rowMeta(QString(), QStringLiteral("3 мар"), QStringLiteral("YouTube")),
              u"3 мар · YouTube");
    // The separator travels with the date, so the two parts can be drawn side by side. With no
    // author the date comes without it, and no stray dot leads the line.
    EXPECT_EQ(CardRules::cardMeta(QStringLiteral("Anna"), QStringLiteral("3 мар")),
              (QStringList{QStringLiteral("Anna"), QStringLiteral(" · 3 мар")}));
    EXPECT_EQ(CardRules::cardMeta(QString(), QStringLiteral("3 мар")),
              (QStringList{QString(), QStringLiteral("3 мар")}));
    EXPECT_EQ(CardRules::description(QStringLiteral("Anna"), QStringLiteral("3 мар"),
                                     QStringLiteral("YouTube"), QStringLiteral("1:02:05")),
              u"Anna · 3 мар · YouTube · 1:02:05");
    EXPECT_EQ(CardRules::description(QString(), QStringLiteral("3 мар"), QStringLiteral("Vimeo"),
                                     QString()),
              u"3 мар · Vimeo");
}

TEST(CardRules, FaceHoldsTheCardsTextsAsShown)
{
    struct Case {
        bool watched;
        const char16_t *author;
        const char16_t *duration;
        const char16_t *title;
        const char16_t *metaAuthor;
        const char16_t *date;
        const char16_t *description;
    };
    // An unwatched title gets a bullet and a narrow space (U+2022, U+2005) in front. The
    // description takes the bare author and date instead of the separated parts, and leaves out an
    // empty author or duration.
    const Case cases[] = {
        {true, u"Anna", u"1:02:05", u"Color", u"Anna", u" · 3 мар",
         u"Anna · 3 мар · YouTube · 1:02:05"},
        {false, u"Anna", u"", u"\u2022\u2005Color", u"Anna", u" · 3 мар",
         u"Anna · 3 мар · YouTube"},
        {false, u"", u"0:42", u"\u2022\u2005Color", u"", u"3 мар", u"3 мар · YouTube · 0:42"},
    };
    for (const Case &c : cases) {
        const CardFace f = CardRules::face(
            QStringLiteral("Color"), c.watched, QString::fromUtf16(c.author),
            QStringLiteral("3 мар"), QStringLiteral("YouTube"), QString::fromUtf16(c.duration));
        EXPECT_EQ(f.title, QString::fromUtf16(c.title));
        EXPECT_EQ(f.author, QString::fromUtf16(c.metaAuthor));
        EXPECT_EQ(f.date, QString::fromUtf16(c.date));
        EXPECT_EQ(f.description, QString::fromUtf16(c.description));
    }
}

TEST(CardRules, ThumbProviderSourceKeepsTheAddress)
{
    // Holds a space, an existing escape, a query, slashes and a fragment, each of which could be
    // changed or cut off inside another address.
    const QString url = QStringLiteral("https://img.test/a b/%41?x=1&y=/z#f");
    const QString source = CardRules::thumbProvider(url);
    // The prefix is 14 characters long, which the mid(14) below depends on.
    ASSERT_TRUE(source.startsWith(u"image://thumb/"));
    EXPECT_EQ(source, CardRules::thumbProvider(url));
    EXPECT_NE(source, CardRules::thumbProvider(url + u'x'));
    // Nothing of the address leaks into the source's own structure.
    const QString id = source.mid(14);
    EXPECT_FALSE(id.contains(u'/') || id.contains(u'?') || id.contains(u'#') || id.contains(u' '));
    // One decoding must give back the exact address. The %41 in it has to return as %41 and not as
    // "A", so the percent sign itself must have been escaped.
    EXPECT_EQ(QUrl::fromPercentEncoding(id.toUtf8()), url);
}
