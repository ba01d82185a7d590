/*
 * Drives the navigation state (tab, filter, open pane and selection) through its operations and
 * checks both the resulting fields and the navChanged signal that screens listen to. Each test
 * makes its own Nav, but inside a test the calls build on each other, so their order is part of
 * the check. The smart filters are tested apart from it: their names must survive a round trip,
 * and their rule is run against a fixed time.
 */
#include "data/video.h"
#include "ui/nav.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Takes plain Latin-1 literals, which suffices for the short ids used here. The order is kept,
// since selections and queues are compared in order.
QStringList ids(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out.append(QString::fromLatin1(s));
    return out;
}
} // namespace

TEST(Nav, StartsOnTheWholeLibrary)
{
    Nav nav;
    EXPECT_EQ(nav.tab(), AppTab::Library);
    EXPECT_EQ(nav.smartName(), u"all");
    EXPECT_TRUE(nav.category().isEmpty());
    EXPECT_TRUE(nav.folderId().isEmpty());
    EXPECT_TRUE(nav.pane().isEmpty());
    EXPECT_FALSE(nav.selecting());
    EXPECT_EQ(nav.selectedCount(), 0);
}

// Every operation notifies exactly once, so screens rebuild once per user action.
TEST(Nav, EachOperationChangesItsFieldsAndNotifiesOnce)
{
    Nav nav;
    QSignalSpy spy(&nav, &Nav::navChanged);
    // Splits a step into the call and its checks, so the signal count can be read between them.
    struct Step {
        const char *what;
        std::function<void()> run;
        std::function<void()> check;
    };
    // The steps share one Nav and cannot be reordered freely. The folder filter has to bring the
    // library tab back because the step before it left the tab on folders, and "toggle removes"
    // leaves c because two earlier steps selected a and then c.
    const std::vector<Step> steps = {
        {"filter by category", [&] { nav.filter(QStringLiteral("editing")); },
         [&] {
             EXPECT_EQ(nav.category(), u"editing");
             EXPECT_EQ(nav.smart(), SmartFilter::all);
         }},
        {"go keeps the filter", [&] { nav.go(AppTab::Folders); },
         [&] {
             EXPECT_EQ(nav.tab(), AppTab::Folders);
             EXPECT_EQ(nav.category(), u"editing");
         }},
        {"filter by folder replaces the category and shows the library",
         [&] { nav.filter(QString(), QStringLiteral("F1"), QStringLiteral("unwatched")); },
         [&] {
             EXPECT_EQ(nav.tab(), AppTab::Library);
             EXPECT_TRUE(nav.category().isEmpty());
             EXPECT_EQ(nav.folderId(), u"F1");
             EXPECT_EQ(nav.smartName(), u"unwatched");
         }},
        {"smart filter through the enum", [&] { nav.filter(SmartFilter::favorites); },
         [&] {
             EXPECT_EQ(nav.smartName(), u"favorites");
             EXPECT_TRUE(nav.folderId().isEmpty());
         }},
        {"filter without arguments resets", [&] { nav.filter(); },
         [&] { EXPECT_EQ(nav.smart(), SmartFilter::all); }},
        {"open pane",
         [&] {
             nav.openPane(QStringLiteral("b"), ids({"a", "b", "c"}));
         },
         [&] {
             EXPECT_EQ(nav.pane(), u"b");
             EXPECT_EQ(nav.queue(), ids({"a", "b", "c"}));
         }},
        {"close pane", [&] { nav.closePane(); }, [&] { EXPECT_TRUE(nav.pane().isEmpty()); }},
        {"start selection with an item", [&] { nav.startSelection(QStringLiteral("a")); },
         [&] {
             EXPECT_TRUE(nav.selecting());
             EXPECT_EQ(nav.selected(), ids({"a"}));
         }},
        {"toggle adds", [&] { nav.toggle(QStringLiteral("c")); },
         [&] {
             EXPECT_EQ(nav.selected(), ids({"a", "c"}));
         }},
        {"toggle removes", [&] { nav.toggle(QStringLiteral("a")); },
         [&] {
             EXPECT_EQ(nav.selected(), ids({"c"}));
             EXPECT_FALSE(nav.isSelected(QStringLiteral("a")));
         }},
        {"end selection empties it", [&] { nav.endSelection(); },
         [&] {
             EXPECT_FALSE(nav.selecting());
             EXPECT_EQ(nav.selectedCount(), 0);
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared before each run, so a count of 1 catches a missing signal as well as a doubled
        // one, whatever earlier steps sent.
        spy.clear();
        step.run();
        EXPECT_EQ(spy.count(), 1);
        step.check();
    }
}

// QML passes tabs as numbers and smart filters as names; neither need be valid.
TEST(Nav, UnknownValuesFromQml)
{
    Nav nav;
    // Set before the spy exists, so it is not counted, and it gives the refused tabs a category
    // they could wrongly clear.
    nav.filter(QStringLiteral("sound"));
    QSignalSpy spy(&nav, &Nav::navChanged);
    for (int tab : {-1, 3}) {
        nav.go(AppTab(tab));
        nav.pressTab(AppTab(tab));
    }
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(nav.tab(), AppTab::Library);
    EXPECT_EQ(nav.category(), u"sound");
    // Unlike a bad tab, an unknown filter name is not refused: it falls back to all, and the rest
    // of the call still applies, so the category is emptied.
    nav.filter(QString(), QString(), QStringLiteral("starred"));
    EXPECT_EQ(nav.smart(), SmartFilter::all);
    EXPECT_TRUE(nav.category().isEmpty());
}

TEST(Nav, ToggleAll)
{
    Nav nav;
    nav.startSelection(QStringLiteral("x")); // selected outside the visible list
    // Since a and b are missing, this adds. The x already selected keeps its first place and is
    // not added again.
    nav.toggleAll(ids({"a", "x", "b"}));
    EXPECT_EQ(nav.selected(), ids({"x", "a", "b"})); // added once each, in order

    // Everything in the list is selected: the whole selection goes, "x" included.
    nav.toggle(QStringLiteral("y"));
    // The selection is now x, a, b, y. Both listed ids are in it, so this call clears, and that
    // takes x and y too although they are not in the list.
    nav.toggleAll(ids({"a", "b"}));
    EXPECT_EQ(nav.selectedCount(), 0);
    // Emptying the selection this way does not leave selection mode; endSelection does that.
    EXPECT_TRUE(nav.selecting());

    nav.toggleAll(ids({"a"}));
    nav.toggleAll(ids({"a", "b"})); // only partly selected: adds
    EXPECT_EQ(nav.selected(), ids({"a", "b"}));
}

TEST(Nav, NamesRoundTrip)
{
    for (SmartFilter f :
         {SmartFilter::all, SmartFilter::favorites, SmartFilter::unwatched, SmartFilter::recent})
        EXPECT_EQ(SmartFilters::fromName(SmartFilters::name(f)), f);
    EXPECT_EQ(SmartFilters::title(SmartFilter::unwatched), u"Не просмотрено");
    EXPECT_EQ(SmartFilters::icon(SmartFilter::recent), u"clock");
}

namespace {
struct MatchCase {
    const char *name;
    SmartFilter filter;
    // In milliseconds. A negative age puts the creation time after now.
    qint64 ageMs; // now - createdAt
    bool favorite;
    bool watched;
    bool expected;
};

class SmartFilterMatches : public ::testing::TestWithParam<MatchCase> {};

// 64-bit on purpose: 400 * day is 34,560,000,000 ms, far beyond a 32-bit int.
constexpr qint64 hour = 3600 * 1000;
constexpr qint64 day = 24 * hour;
} // namespace

TEST_P(SmartFilterMatches, Rule)
{
    const MatchCase &c = GetParam();
    // A fixed time passed into the rule, so the cases at the edge of seven days don't depend on
    // when the test runs.
    const QDateTime now =
        QDateTime::fromString(QStringLiteral("2025-04-05T12:00:00Z"), Qt::ISODate);
    Video v(QStringLiteral("https://example.com/v"), std::nullopt,
            {.createdAt = now.addMSecs(-c.ageMs)});
    v.isFavorite = c.favorite;
    v.isWatched = c.watched;
    EXPECT_EQ(SmartFilters::matches(c.filter, v, now), c.expected);
}

// The recent filter takes ages strictly below seven days: 7 * day - 1 passes and 7 * day does not.
// A future date has a negative age and therefore passes too. The name of a case becomes part of
// the test name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmartFilterMatches,
    ::testing::Values(
        MatchCase{"AllAlways", SmartFilter::all, 400 * day, false, true, true},
        MatchCase{"Favorite", SmartFilter::favorites, 0, true, false, true},
        MatchCase{"NotFavorite", SmartFilter::favorites, 0, false, false, false},
        MatchCase{"Unwatched", SmartFilter::unwatched, 0, false, false, true},
        MatchCase{"Watched", SmartFilter::unwatched, 0, false, true, false},
        MatchCase{"SixDays23Hours", SmartFilter::recent, 6 * day + 23 * hour, false, false, true},
        MatchCase{"JustUnderSevenDays", SmartFilter::recent, 7 * day - 1, false, false, true},
        MatchCase{"ExactlySevenDays", SmartFilter::recent, 7 * day, false, false, false},
        MatchCase{"Future", SmartFilter::recent, -30 * day, false, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

// The tab bar: a tap on another tab keeps the filter; a second tap on the library tab
// returns to all items.
TEST(Nav, PressTab)
{
    Nav nav;
    nav.filter(QStringLiteral("sound"));
    nav.pressTab(AppTab::Folders);
    EXPECT_EQ(nav.tab(), AppTab::Folders);
    EXPECT_EQ(nav.category(), u"sound");
    // This tap comes from the folders tab, so it just switches back and keeps the category. The
    // next one finds the library tab already open, and that is what resets the filter.
    nav.pressTab(AppTab::Library);
    EXPECT_EQ(nav.category(), u"sound");
    nav.pressTab(AppTab::Library);
    EXPECT_TRUE(nav.category().isEmpty());
}
