/*
 * Runs SearchScreenState without a window, over a real library, preferences and search thread.
 * Answers come back through the event loop, so a test sets a query or edits the library, calls
 * settle(), and then reads the body, status text and rows. The tests cover the result list, recent
 * searches, suggested categories and tags, queries sent from other screens, and whether new rows
 * replace old ones in place.
 */
#include "core/l10n.h"
#include "data/library_search.h"
#include "ui/actions/video_actions.h"
#include "ui/library/library_test_env.h"
#include "ui/search/search_request.h"
#include "ui/search/search_screen_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The screen holds on to the objects above it and is declared last, so it is destroyed first. Keep
// that order when adding members.
struct SearchEnv : LibraryEnv {
    // The callback ignores the URL it gets, so a test never opens a link.
    VideoActions actions{library, nav, [](const QUrl &) {}};
    SearchRequest request;
    LibrarySearch search{library};
    std::unique_ptr<SearchScreenState> screen;

    // The expected texts are Russian, so the language is set here, before open() creates a screen.
    SearchEnv() { L10n::resolve(QStringLiteral("ru")); }

    // Creates the screen on demand, so a test can fill the library or leave a request first. A
    // second call destroys the earlier screen, and references to it with it.
    SearchScreenState &open()
    {
        screen = std::make_unique<SearchScreenState>(library, prefs, nav, actions, request, search);
        return *screen;
    }
    // Waits until the screen shows the answer to its current query.
    void settle()
    {
        // Lets queued work run first. Right after an edit or a new sort the body may still read
        // Results from the previous answer.
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        // answered() is reached only when the body is no longer Searching, because of the short
        // circuit. If time runs out, nothing is reported here and the caller's expectations fail
        // instead.
        while (clock.elapsed() < 5000 &&
               (screen->body() == SearchScreenState::Body::Searching || !answered())) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
    }
    // The shown rows are an answer to the current question once the search is idle.
    bool answered()
    {
        // Set by whichever answer arrives next: the lambda takes fewer arguments than the signal
        // has and looks at none of them.
        bool heard = false;
        const auto c =
            QObject::connect(&search, &LibrarySearch::answered,
                             [&](const QString &, const QList<ItemRef> &) { heard = true; });
        // Repeats the screen's own question, with the same query and sort, to learn that the
        // search has got through it.
        search.ask(screen->query(), prefs.sort());
        QElapsedTimer clock;
        clock.start();
        while (!heard && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        QObject::disconnect(c);
        // One more pass, so that work queued by the answer is done before the rows are read.
        QCoreApplication::processEvents();
        return heard;
    }
    QStringList shownTitles() const
    {
        QStringList out;
        for (const Video *v : screen->items()->items())
            out << v->title;
        return out;
    }
    // Keeps the event loop running while it waits; the timers under test would not fire during a
    // plain sleep.
    void waitMs(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
};

using Body = SearchScreenState::Body;

} // namespace

// With no items, a blank query gives EmptyLibrary, but a typed query gives NoResults.
TEST(SearchScreenState, BodyStatusAndResultsFollowTheQuery)
{
    SearchEnv e;
    SearchScreenState &s = e.open();
    EXPECT_EQ(s.body(), Body::EmptyLibrary);
    s.setQuery(QStringLiteral("горы"));
    e.settle();
    EXPECT_EQ(s.body(), Body::NoResults);
    EXPECT_EQ(s.status(), QStringLiteral("По словам ничего не нашлось"));

    Video *fir = e.add(QStringLiteral("Ёлка в горах"));
    fir->tags = {QStringLiteral("travel")};
    e.library.changed(fir);
    e.add(QStringLiteral("Монтажёр и свет"))->suggestedTags = {QStringLiteral("travel")};
    e.add(QStringLiteral("Travel diary"));
    // The call without an item announces the direct edit of suggestedTags above, which had no
    // changed() of its own.
    e.library.changed();

    struct Case {
        const char *query;
        Body body;
        QString status;
        int shown;
    };
    // An empty or space-only query shows the suggestions, while "#" or bare punctuation counts as
    // a query that finds nothing. "елка" finds "Ёлка", so neither case nor ё against е matters.
    const Case cases[] = {
        {"", Body::Suggestions, "", 0},
        {"   ", Body::Suggestions, "", 0},
        {"горах", Body::Results, "Найдено: 1", 1},
        {"елка", Body::Results, "Найдено: 1", 1},
        {"#Travel", Body::Results, "Найдено: 2", 2},
        {"#travel diary", Body::Results, "Найдено: 1", 1},
        {"#", Body::NoResults, "По словам ничего не нашлось", 0},
        {" !!! — ", Body::NoResults, "По словам ничего не нашлось", 0},
    };
    for (const Case &c : cases) {
        s.setQuery(QString::fromUtf8(c.query));
        // The suggestions need no answer from the search, so they must be in place as soon as
        // setQuery() returns.
        if (c.body != Body::Suggestions)
            e.settle();
        EXPECT_EQ(s.body(), c.body) << c.query;
        EXPECT_EQ(s.status(), c.status) << c.query;
        EXPECT_EQ(s.items()->count(), c.shown) << c.query;
    }
}

TEST(SearchScreenState, ResultsComeInTheUsersOrderAndView)
{
    SearchEnv e;
    e.add(QStringLiteral("Banana clip"));
    e.add(QStringLiteral("apple clip"));
    e.add(QStringLiteral("Cherry clip"));
    e.add(QStringLiteral("Другое"));
    SearchScreenState &s = e.open();
    s.setQuery(QStringLiteral("clip"));
    e.settle();
    // The default order is newest first, the reverse of the order in which the items were added.
    EXPECT_EQ(e.shownTitles(), (QStringList{"Cherry clip", "apple clip", "Banana clip"}));

    e.prefs.setSort(LibrarySort::title);
    e.settle();
    // Title order ignores case: by character code, "apple clip" would come after both capitalised
    // titles.
    EXPECT_EQ(e.shownTitles(), (QStringList{"apple clip", "Banana clip", "Cherry clip"}));

    // A new matching item joins the results; an edited one leaves them.
    e.add(QStringLiteral("Date clip"));
    // Index 2 is the cherry item whether or not the new "Date clip" is already shown, since that
    // one sorts after it.
    Video *cherry = e.screen->items()->at(2);
    cherry->title = QStringLiteral("Cherry");
    cherry->touch();
    e.library.changed(cherry);
    e.settle();
    EXPECT_EQ(e.shownTitles(), (QStringList{"apple clip", "Banana clip", "Date clip"}));
    EXPECT_EQ(s.status(), QStringLiteral("Найдено: 3"));

    EXPECT_EQ(s.view(), LibraryScreenState::View::Grid);
    e.prefs.setView(LibraryView::list);
    EXPECT_EQ(s.view(), LibraryScreenState::View::List);
}

TEST(SearchScreenState, RecentSearchesAfterAPauseOrOnSubmit)
{
    SearchEnv e;
    SearchScreenState &s = e.open();
    // The waits below are chosen around this 60 ms: 10 ms between keystrokes stays under it and
    // 150 ms goes well past it.
    s.setRecentDelay(60);
    // Typing restarts the wait: only what stands in the field after the pause is kept.
    for (const char *typed : {"г", "го", "гор"}) {
        s.setQuery(QString::fromUtf8(typed));
        e.waitMs(10);
    }
    e.waitMs(150);
    EXPECT_EQ(e.prefs.recentSearches(), QStringList{"гор"});
    s.setQuery(QStringLiteral("горы"));
    e.waitMs(150);
    EXPECT_EQ(e.prefs.recentSearches(), (QStringList{"горы", "гор"}));
    // A blank field is not a search.
    s.setQuery(QStringLiteral("  "));
    e.waitMs(150);
    EXPECT_EQ(e.prefs.recentSearches(), (QStringList{"горы", "гор"}));

    s.setQuery(QStringLiteral("гор"));
    s.submit();
    // Submitting keeps the query without the pause. "гор" was already stored, so it moves to the
    // front and is not listed twice.
    EXPECT_EQ(e.prefs.recentSearches(), (QStringList{"гор", "горы"}));
    e.waitMs(150); // the pause after the submit adds nothing more
    EXPECT_EQ(e.prefs.recentSearches(), (QStringList{"гор", "горы"}));

    s.setQuery({});
    // The library was empty until here; with an item in it and a blank query, the screen is
    // showing its suggestions.
    e.add(QStringLiteral("что-то"));
    QCoreApplication::processEvents();
    EXPECT_EQ(s.recent(), (QStringList{"гор", "горы"}));
    s.clearRecent();
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.recent().isEmpty());
    EXPECT_TRUE(e.prefs.recentSearches().isEmpty());
}

TEST(SearchScreenState, SuggestedCategoriesAndTags)
{
    // The first ten keys, then those without category information left out.
    QStringList ordered = {"editing", "nonsense", "custom:Свадьбы"};
    // These eight make eleven keys. The cut to ten drops "travel", then "nonsense" is removed,
    // which leaves nine; "travel" does not move up to fill the gap.
    for (const char *key :
         {"sound", "color", "transitions", "motion", "filming", "tutorials", "cinema", "travel"})
        ordered << QString::fromUtf8(key);
    const QStringList suggested = SearchScreenState::suggestedCategories(ordered);
    EXPECT_EQ(suggested.size(), 9);
    EXPECT_EQ(suggested.mid(0, 2), (QStringList{"editing", "custom:Свадьбы"}));
    EXPECT_FALSE(suggested.contains(ordered.last()));

    SearchEnv e;
    const QStringList twelve = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    Video *most = e.add(QStringLiteral("one"));
    // By the users' tags, "c" is on three items, "b" on two and the other eleven on one each. That
    // is thirteen tags for twelve places, so one of the single ones is left out.
    most->tags = twelve;
    most->tags << QStringLiteral("rare");
    Video *second = e.add(QStringLiteral("two"));
    second->tags = {QStringLiteral("b"), QStringLiteral("c")};
    second->suggestedTags = {QStringLiteral("rare"), QStringLiteral("rare2")};
    e.add(QStringLiteral("three"))->tags = {QStringLiteral("c")};
    e.library.changed();
    const QStringList tags = SearchScreenState::mostUsedTags(e.library);
    ASSERT_EQ(tags.size(), 12);
    EXPECT_EQ(tags.mid(0, 2), (QStringList{"c", "b"}));
    EXPECT_FALSE(tags.contains(QStringLiteral("rare2"))); // suggested tags are not the user's

    e.library.setCategory(most, QStringLiteral("sound"));
    e.library.setCategory(second, QStringLiteral("editing"));
    // Of the two categories in use, "editing" is hidden, so "sound" is the one that remains.
    e.prefs.setHiddenCategories({QStringLiteral("editing")});
    SearchScreenState &s = e.open();
    // The counts come from the search thread.
    QElapsedTimer clock;
    clock.start();
    // The counted signal carries category counts and tags together, so waiting for the tags covers
    // the categories read below.
    while (s.tags().isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_FALSE(s.tags().isEmpty());
    EXPECT_EQ(s.tags().first(), QStringLiteral("#c"));
    QStringList keys;
    for (const QVariant &c : s.categories())
        keys << c.toMap().value(QStringLiteral("key")).toString();
    EXPECT_EQ(keys, QStringList{"sound"});
    EXPECT_EQ(s.categories().first().toMap().value(QStringLiteral("title")).toString(),
              QStringLiteral("Музыка"));

    s.openCategory(QStringLiteral("sound"));
    EXPECT_EQ(e.nav.tab(), AppTab::Library);
    EXPECT_EQ(e.nav.category(), QStringLiteral("sound"));
}

TEST(SearchScreenState, TakesQueriesOtherScreensLeave)
{
    SearchEnv e;
    e.add(QStringLiteral("Закат"))->tags = {QStringLiteral("travel")};
    e.library.changed();
    e.request.send(QStringLiteral("#travel"));
    SearchScreenState &s = e.open();
    EXPECT_EQ(s.query(), QString()); // taken after the first frame, not before
    // Moves the waiting query into the screen and clears it from the request, so a second call
    // finds nothing and returns false.
    EXPECT_TRUE(s.takeRequest());
    EXPECT_EQ(s.query(), QStringLiteral("#travel"));
    EXPECT_TRUE(e.request.pending().isEmpty());
    e.settle();
    EXPECT_EQ(e.shownTitles(), QStringList{"Закат"});
    EXPECT_FALSE(s.takeRequest());

    // While the screen exists, a new request comes straight in.
    e.request.send(QStringLiteral("закат"));
    EXPECT_EQ(s.query(), QStringLiteral("закат"));
    EXPECT_TRUE(e.request.pending().isEmpty());
}

// The cards rebound by an answer enter again only when no results were on screen before it:
// while typing, results replace results in place.
TEST(SearchScreenState, AnAnswerReplacesShownResultsInPlace)
{
    SearchEnv e;
    e.add(QStringLiteral("Горы зимой"));
    e.add(QStringLiteral("Горы летом"));
    e.add(QStringLiteral("Море"));
    e.library.changed();
    SearchScreenState &s = e.open();
    std::vector<bool> replacingAtReset;
    // replacing() has to be read during the reset: by the time settle() returns it is false again.
    QObject::connect(s.items(), &QAbstractItemModel::modelReset,
                     [&] { replacingAtReset.push_back(s.replacing()); });

    struct Step {
        const char *query;
        bool replacing; // as the shown rows are replaced
    };
    const Step steps[] = {
        {"горы", false}, // from the suggestions
        {"горы зим", true},   {"мор", true},
        {"нет такого", true}, // the results go: no card is left to enter
        {"горы", false},      // from "nothing found"
    };
    for (const Step &step : steps) {
        replacingAtReset.clear();
        s.setQuery(QString::fromUtf8(step.query));
        e.settle();
        // Exactly one reset per query, although settle() asks the same question again: a repeated
        // answer must not rebuild the rows.
        ASSERT_EQ(replacingAtReset.size(), 1u) << step.query;
        EXPECT_EQ(replacingAtReset.front(), step.replacing) << step.query;
        EXPECT_FALSE(s.replacing()) << step.query;
    }
}
