/*
 * Feeds PlayerController the JSON messages a player page would post, with no web view running.
 * They go in through handle(), which updates state and position and emits changed or ended;
 * commands go the other way, as script text emitted through scriptRequested once a view is
 * attached. The last test covers InlinePlayer's static helpers, which build the embed link and its
 * page and rule on navigations.
 */
#include "ui/detail/player_controller.h"

#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

TEST(PlayerController, TimeReportsUnderHalfASecondAreSilent)
{
    PlayerController c;
    QSignalSpy changes(&c, &PlayerController::changed);
    // 10.3 is only 0.3 past the announced 10.0 and stays silent. 10.6 notifies because the
    // distance is taken from 10.0, not from the silent 10.3.
    for (const char *m : {R"({"time":10.0})", R"({"time":10.3})", R"({"time":10.6})"})
        c.handle(QString::fromLatin1(m));
    EXPECT_DOUBLE_EQ(c.position(), 10.6);
    EXPECT_EQ(changes.count(), 2);
}

TEST(PlayerController, StatesNotifyOnceAndEndedRunsOncePerChange)
{
    PlayerController c;
    QSignalSpy changes(&c, &PlayerController::changed);
    QSignalSpy ended(&c, &PlayerController::ended);
    // States 1 and 0 notify once each and their repeats are dropped. The last four must change
    // nothing: text that is not JSON, an array, a state given as a string, an unknown key.
    for (const char *m : {R"({"state":1})", R"({"state":1})", R"({"state":0})", R"({"state":0})",
                          "not json", "[1,2]", R"({"state":"0"})", R"({"other":1})"})
        c.handle(QString::fromLatin1(m));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(c.state(), 0);
    c.reset();
    EXPECT_EQ(c.state(), -1);
    EXPECT_EQ(c.position(), 0);
}

TEST(PlayerController, CommandsNeedAnAttachedViewAndToggleFollowsTheState)
{
    PlayerController c;
    QSignalSpy scripts(&c, &PlayerController::scriptRequested);
    c.play();
    EXPECT_EQ(scripts.count(), 0); // no page to run it in
    c.setAttached(true);
    // States 3 and 1 make toggle pause; 2, 5 and -1 make it play.
    const struct {
        int state;
        const char *script;
    } cases[] = {{3, "cmd(\"pauseVideo\")"}, {1, "cmd(\"pauseVideo\")"}, {2, "cmd(\"playVideo\")"},
                 {5, "cmd(\"playVideo\")"}, {-1, "cmd(\"playVideo\")"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.state);
        c.handle(QStringLiteral(R"({"state":%1})").arg(k.state));
        c.toggle();
        EXPECT_EQ(scripts.last()[0].toString(), QString::fromLatin1(k.script));
    }
    // The fraction is cut off, not rounded: 83.9 becomes 83.
    c.seek(83.9);
    EXPECT_EQ(scripts.last()[0].toString(), u"seek(83)");
}

TEST(PlayerController, OnlyTheLatestViewDetaches)
{
    // A placer swapping views may make the new one before the old one goes.
    PlayerController c;
    QObject first, second;
    c.attachView(&first);
    c.attachView(&second);
    c.detachView(&first);
    EXPECT_TRUE(c.attached());
    c.detachView(&second);
    EXPECT_FALSE(c.attached());
}

TEST(InlinePlayer, OriginNavigationAndPage)
{
    const QUrl origin(QStringLiteral("https://player.mivora.app/"));
    // The link already names another origin, which must be replaced and not joined by a second
    // one.
    const QUrl yt(QStringLiteral(
        "https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1&origin=https%3A%2F%2Fevil.example"));
    const QUrlQuery q(InlinePlayer::withOrigin(yt, origin));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("origin"), QUrl::FullyDecoded),
              u"https://player.mivora.app");
    EXPECT_EQ(q.allQueryItemValues(QStringLiteral("origin")).size(), 1);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("enablejsapi")), u"1");
    EXPECT_EQ(q.queryItemValue(QStringLiteral("autoplay")), u"1");
    const QUrl vimeo(QStringLiteral("https://player.vimeo.com/video/76979871?autoplay=1"));
    EXPECT_EQ(InlinePlayer::withOrigin(vimeo, origin), vimeo);

    // The main frame is held to the player page and about:blank, while a frame inside it may load
    // YouTube.
    const struct {
        const char *url;
        bool mainFrame;
        bool allowed;
    } nav[] = {
        {"https://player.mivora.app/", true, true},
        {"about:blank", true, true},
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", true, false},
        {"https://www.youtube.com/embed/dQw4w9WgXcQ", false, true},
    };
    for (const auto &n : nav) {
        SCOPED_TRACE(n.url);
        EXPECT_EQ(InlinePlayer::allowsNavigation(QUrl(QString::fromLatin1(n.url)), n.mainFrame, origin),
                  n.allowed);
    }

    const QString page = InlinePlayer::html(QUrl(QStringLiteral("https://www.youtube.com/embed/x?a=1&b=%2F")));
    // The ampersand is escaped for the HTML attribute; %2F must stay encoded or the link would
    // change.
    EXPECT_TRUE(page.contains(u"src=\"https://www.youtube.com/embed/x?a=1&amp;b=%2F\""));
    EXPECT_TRUE(page.contains(u"var YT = true;"));
    EXPECT_TRUE(InlinePlayer::html(vimeo).contains(u"var YT = false;"));
    EXPECT_TRUE(InlinePlayer::canPlay(QUrl(QStringLiteral("https://youtu.be/dQw4w9WgXcQ"))));
    EXPECT_FALSE(InlinePlayer::canPlay(QUrl(QStringLiteral("https://example.com/page"))));
}
