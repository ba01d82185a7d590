/*
 * Checks the sizes and menu positions the interface derives from the window, against literal
 * numbers. Menu placement is a table test: one parameterised body calls menuPlacement() for each
 * PlacementCase and compares the result, so a new situation needs only a new row. The plain tests
 * after it cover content width, the top edge for a real height, and the height estimated from
 * script entries. Changing a margin, gap or row height means recomputing these numbers.
 */
#include "ui/geometry.h"

#include <QJSEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

TEST(Geometry, WideFromNineHundred)
{
    EXPECT_FALSE(Geometry::isWide(899));
    EXPECT_TRUE(Geometry::isWide(900));
}

// 40 % of 900 is 360, raised to the lower limit of 380; 40 % of 1600 is 640, cut to the upper
// limit of 560, which the share reaches exactly at 1400.
TEST(Geometry, PaneIsFortyPercentWithinLimits)
{
    EXPECT_DOUBLE_EQ(Geometry::paneWidth(900), 380);
    EXPECT_DOUBLE_EQ(Geometry::paneWidth(1000), 400);
    EXPECT_DOUBLE_EQ(Geometry::paneWidth(1400), 560);
    EXPECT_DOUBLE_EQ(Geometry::paneWidth(1600), 560);
}

TEST(Geometry, SheetsBecomeCardsAtSevenHundred)
{
    EXPECT_FALSE(Geometry::sheetIsCard(699));
    EXPECT_TRUE(Geometry::sheetIsCard(700));
}

// The inset case takes the smaller of two limits: 88 % of 1000 is 880, but insets of 100 and 50
// leave 850. The bottom sheet gets 90 % of the height, or 94 % with the flag set.
TEST(Geometry, SheetHeightLimits)
{
    EXPECT_DOUBLE_EQ(Geometry::cardMaxWidthFor(1200), 540);
    EXPECT_DOUBLE_EQ(Geometry::cardMaxHeight(1000), 880);
    // A tall safe-area inset leaves less than 88 %.
    EXPECT_DOUBLE_EQ(Geometry::cardMaxHeight(1000, 100, 50), 850);
    EXPECT_DOUBLE_EQ(Geometry::bottomSheetMaxHeight(1000), 900);
    EXPECT_DOUBLE_EQ(Geometry::bottomSheetMaxHeight(1000, true), 940);
}

using O = QQuickItem::TransformOrigin;

struct PlacementCase {
    const char *name;
    QSizeF window;
    // A rectangle, a point, or an invalid variant, which places the menu from the window's centre.
    QVariant anchor;
    int items;
    int separators;
    qreal bottomInset;
    bool upwards;
    bool alignRight;
    qreal x;
    qreal top; // the top for the estimated height
    qreal bottom;
    qreal maxHeight;
    int origin;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlacementCase; without it a failure prints the raw bytes of the struct.
void PrintTo(const PlacementCase &c, std::ostream *os)
{
    *os << c.name;
}

class MenuPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(MenuPlacementTest, Places)
{
    const PlacementCase &c = GetParam();
    const MenuPlacement p =
        Geometry::menuPlacement(c.anchor, c.window, c.items, c.separators, 0, c.bottomInset);
    EXPECT_EQ(p.upwards, c.upwards);
    EXPECT_EQ(p.alignRight, c.alignRight);
    EXPECT_DOUBLE_EQ(p.x, c.x);
    EXPECT_DOUBLE_EQ(p.y, c.top);
    EXPECT_DOUBLE_EQ(p.bottom, c.bottom);
    EXPECT_DOUBLE_EQ(p.maxHeight, c.maxHeight);
    EXPECT_EQ(p.origin, c.origin);
    EXPECT_DOUBLE_EQ(p.width, 260);
    EXPECT_LE(p.x + p.width, c.window.width() - 12);
}

// Downwards in this window, an anchor ending at y 90 and a gap of 8 put the top at 98, and 600 -
// 12 - 98 leaves a maximum height of 490. Upwards from an anchor at y 500, the bottom is 492 and
// the maximum 492 - 12 = 480.
const QSizeF window(800, 600);
QVariant rect(qreal x, qreal y, qreal w, qreal h)
{
    return QVariant::fromValue(QRectF(x, y, w, h));
}
QVariant point(qreal x, qreal y)
{
    return QVariant::fromValue(QPointF(x, y));
}

// Four items are estimated at 46 * 4 + 12 = 196 high.
INSTANTIATE_TEST_SUITE_P(
    Geometry, MenuPlacementTest,
    ::testing::Values(
        PlacementCase{"upperLeftOpensDown", window, rect(100, 50, 40, 40), 4, 0, 0, false, false,
                      100, 98, 294, 490, O::TopLeft},
        PlacementCase{"lowerPartOpensUp", window, rect(100, 500, 40, 40), 4, 0, 0, true, false, 100,
                      296, 492, 480, O::BottomLeft},
        // 430 + 8 + 150 is not below 600 - 12: a menu that would touch the margin opens up.
        PlacementCase{"exactFitOpensUp", window, rect(100, 400, 40, 30), 3, 0, 0, true, false, 100,
                      242, 392, 380, O::BottomLeft},
        PlacementCase{"justFitsOpensDown", window, rect(100, 400, 40, 29), 3, 0, 0, false, false,
                      100, 437, 587, 151, O::TopLeft},
        PlacementCase{"bottomInsetCounts", window, rect(100, 370, 40, 30), 3, 0, 40, true, false,
                      100, 212, 362, 350, O::BottomLeft},
        PlacementCase{"nearRightEdgeAlignsRightAndKeepsMargin", window, rect(760, 50, 30, 30), 4, 0,
                      0, false, true, 528, 88, 284, 500, O::TopRight},
        PlacementCase{"rightHalfAlignsRightEdges", window, rect(600, 50, 100, 30), 4, 0, 0, false,
                      true, 440, 88, 284, 500, O::TopRight},
        PlacementCase{"clickNearLeftEdge", window, point(3, 560), 2, 1, 0, true, false, 12, 439,
                      552, 540, O::BottomLeft},
        PlacementCase{"noAnchorUsesCentre", window, QVariant(), 3, 0, 0, false, false, 400, 308,
                      458, 280, O::TopLeft},
        PlacementCase{"tallWindowCapsAt640", QSizeF(800, 1400), rect(100, 10, 40, 30), 14, 0, 0,
                      false, false, 100, 48, 688, 640, O::TopLeft},
        // Twenty entries in a small window: cut to the minimum of 120 and scrolled; the box
        // slides down to stay inside the window instead of starting above it.
        PlacementCase{"tinyWindowManyEntries", QSizeF(400, 300), point(150, 170), 20, 0, 0, true,
                      false, 128, 12, 162, 150, O::BottomLeft},
        // Fitting on neither side, a menu opens to the side with more room.
        PlacementCase{"tooTallOpensToTheRoomierSide", QSizeF(400, 300), point(150, 130), 20, 0, 0,
                      false, false, 128, 138, 288, 150, O::TopLeft}),
    [](const auto &info) { return std::string(info.param.name); });

// The width is the content width rounded up, from 260 to the window less two margins of 12. Rows
// of 301.4 in a window of 600 give 302; aligned to the anchor's right edge at 590 the menu would
// start at 288, but the right margin moves it to 600 - 12 - 302 = 286.
TEST(Geometry, AMenuGrowsForItsWidestRowAsFarAsTheWindowAllows)
{
    struct Case {
        qreal windowWidth, contentWidth, anchorRight, width, x;
    };
    // Anchors at the right align the menu's right edge with theirs.
    const Case cases[] = {
        {600, 0, 590, 260, 328},   // no measure: the usual width
        {600, 200, 590, 260, 328}, // narrower rows never shrink it
        {600, 301.4, 590, 302, 286},
        {300, 301.4, 290, 276, 12}, // a narrow window caps it at its margins
    };
    for (const Case &c : cases) {
        const MenuPlacement p =
            Geometry::menuPlacement(rect(c.anchorRight - 40, 100, 40, 40),
                                    QSizeF(c.windowWidth, 900), 4, 0, 0, 0, c.contentWidth);
        EXPECT_DOUBLE_EQ(p.width, c.width) << c.windowWidth << " " << c.contentWidth;
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.windowWidth << " " << c.contentWidth;
    }
}

// topFor() turns a real height into a top edge: an upward menu subtracts it from its fixed bottom
// of 492, so 100 gives 392, while a downward one keeps its top of 98.
TEST(Geometry, UpwardMenuKeepsItsBottomForAnyHeight)
{
    const MenuPlacement p = Geometry::menuPlacement(rect(100, 500, 40, 40), window, 4, 0);
    ASSERT_TRUE(p.upwards);
    EXPECT_DOUBLE_EQ(p.topFor(100), 392);
    // Taller than the maximum: cut to it.
    EXPECT_DOUBLE_EQ(p.topFor(2000), 492 - 480);
    const MenuPlacement down = Geometry::menuPlacement(rect(100, 50, 40, 40), window, 4, 0);
    EXPECT_DOUBLE_EQ(down.topFor(100), 98);
}

// An entry counts as a separator when its label is missing or empty and it has no action.
TEST(Geometry, CountsSeparatorsOfScriptEntries)
{
    QJSEngine js;
    const QJSValue entries = js.evaluate(
        QStringLiteral("[{label: 'Open', action: function() {}}, {label: ''}, {}, "
                       "{label: '', action: function() {}}, {label: 'Delete', emphasised: true}]"));
    ASSERT_FALSE(entries.isError());
    EXPECT_FALSE(Geometry::isSeparator(entries.property(0)));
    EXPECT_TRUE(Geometry::isSeparator(entries.property(1)));
    EXPECT_TRUE(Geometry::isSeparator(entries.property(2)));
    // An action makes a row of an unlabelled entry.
    EXPECT_FALSE(Geometry::isSeparator(entries.property(3)));

    const MenuPlacement p = Geometry::placeMenu(QVariant(), window, entries);
    // Three rows, two separators and the fixed 12: 138 + 18 + 12 = 168.
    EXPECT_DOUBLE_EQ(p.estimatedHeight, 46 * 3 + 9 * 2 + 12);
}

} // namespace
