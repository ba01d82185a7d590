/*
 * Drives the metadata fetcher from a link to a finished record against a local server instead of
 * the network. Server paths begin with the host that the link names, so
 * "/vimeo.com/api/oembed.json" stands for that path on vimeo.com, and RoutedTo sends the requests
 * there. The tests follow the chain of sources: short links are resolved first, then a service's
 * own interface is asked, then the page's tags are read for what is still unknown. Besides the
 * merged record they check which requests were made, in what order and with which headers, and
 * which failures reached the log.
 */
#include "services/service_test_support.h"

#include "core/link_parser.h"

#include <QTcpServer>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compared byte for byte with the user-agent header that the server received, so it has to change
// together with the one the fetcher sends.
const QByteArray browserAgent = "Mozilla/5.0 (Macintosh; Intel Mac OS X 15_0) AppleWebKit/605.1.15 "
                                "(KHTML, like Gecko) Version/18.0 Safari/605.1.15";

QUrl url(const char *text)
{
    return QUrl(QString::fromUtf8(text));
}

// The trailing Z in the text makes the result UTC. QDateTime compares instants, so an expected
// value matches whatever zone the fetched one is kept in.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

bool mentions(const QStringList &log, const QString &piece)
{
    for (const QString &line : log) {
        if (line.contains(piece))
            return true;
    }
    return false;
}

// A port on which nothing listens.
QUrl closedPort()
{
    // Listening without a port number lets the system pick a free one. The port is read while the
    // probe still listens; its destructor then closes it, so later connections are refused at once
    // instead of waiting for a time-out.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
}

} // namespace

TEST(Metadata, MergeFillsGapsAndKeepsTheLongerDescription)
{
    Metadata first;
    first.title = QStringLiteral("First");
    first.description = QStringLiteral("short");
    first.aspectRatio = 1.0;

    // Title and aspect ratio are set in both records with different values, which shows that the
    // first one wins. Fields set only here must come across, and the description is the exception
    // decided by length.
    Metadata second;
    second.title = QStringLiteral("Second");
    second.author = QStringLiteral("Author");
    second.authorUrl = QStringLiteral("https://a.example");
    second.thumbnailUrl = QStringLiteral("https://t.example/1.jpg");
    second.description = QStringLiteral("a longer description");
    second.aspectRatio = 2.0;
    second.duration = 12;
    second.publishedAt = utc("2024-01-02T03:04:05Z");
    second.resolvedUrl = url("https://example.com/x");

    Metadata merged = first;
    merged.merge(second);
    EXPECT_EQ(merged.title, QStringLiteral("First"));
    EXPECT_EQ(merged.aspectRatio, 1.0);
    EXPECT_EQ(merged.author, second.author);
    EXPECT_EQ(merged.authorUrl, second.authorUrl);
    EXPECT_EQ(merged.thumbnailUrl, second.thumbnailUrl);
    EXPECT_EQ(merged.duration, 12);
    EXPECT_EQ(merged.publishedAt, second.publishedAt);
    EXPECT_EQ(merged.resolvedUrl, second.resolvedUrl);
    EXPECT_EQ(merged.description, QStringLiteral("a longer description"));

    // A shorter description does not replace a longer one; an absent record changes nothing.
    Metadata shorter;
    shorter.description = QStringLiteral("tiny");
    merged.merge(shorter);
    EXPECT_EQ(merged.description, QStringLiteral("a longer description"));
    const Metadata before = merged;
    merged.merge(std::optional<Metadata>());
    EXPECT_EQ(merged, before);

    // An empty text is a gap too.
    Metadata blank;
    // The optional is engaged here although its text is blank, so a merge that asked merely
    // whether a value is present would keep it and the title below would be lost.
    blank.title = QString();
    blank.merge(second);
    EXPECT_EQ(blank.title, QStringLiteral("Second"));
}

TEST(Metadata, YouTubeMergesTheOEmbedAnswerAndTheWatchPage)
{
    // Both sources are served, and they disagree about the author: oEmbed says "Rick Astley", the
    // watch page "Rick Astley & Co". That makes it visible which one an expected value came from.
    FixtureServer server;
    server.onFile("/www.youtube.com/oembed", QStringLiteral("youtube_oembed.json"),
                  "application/json");
    server.onFile("/www.youtube.com/watch", QStringLiteral("youtube_watch.html"));
    // Declared after the server, so it is destroyed before the server it points to.
    RoutedTo route(server);

    const auto m = fetchNow(url("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->title, QStringLiteral("Rick Astley - Never Gonna Give You Up (Official Video)"));
    EXPECT_EQ(m->author, QStringLiteral("Rick Astley")); // oEmbed first
    EXPECT_EQ(m->authorUrl, QStringLiteral("https://www.youtube.com/@RickAstleyYT"));
    EXPECT_EQ(m->description,
              QStringLiteral("The official video for \u201cNever Gonna Give You Up\u201d "
                             "by Rick Astley.\n\nListen: \"Rick\" \\ more"));
    EXPECT_EQ(m->duration, 212); // the first member whose value is a string of digits
    EXPECT_EQ(m->publishedAt, utc("2009-10-25T06:57:33Z"));
    // The image host's address, whatever oEmbed named; the fixed 16:9 of step one.
    EXPECT_EQ(m->thumbnailUrl, QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"));
    // Exact equality works on these doubles because both sides come from the same division; a
    // ratio rounded to a few decimals would fail.
    EXPECT_EQ(m->aspectRatio, 16.0 / 9.0);
    EXPECT_FALSE(m->resolvedUrl);

    // Title, thumbnail and description are known, so no page is scraped.
    ASSERT_EQ(server.requests().size(), 2);
    const auto *oembed = server.find("/www.youtube.com/oembed");
    ASSERT_TRUE(oembed);
    // The whole link is one parameter value, so its own "?", "=" and "/" must be percent-encoded;
    // otherwise v=... would be cut off from the link it belongs to.
    EXPECT_EQ(oembed->query,
              "url=https%3A%2F%2Fwww.youtube.com%2Fwatch%3Fv%3DdQw4w9WgXcQ&format=json");
    EXPECT_EQ(oembed->headers.value("user-agent"), browserAgent);
    const auto *watch = server.find("/www.youtube.com/watch");
    ASSERT_TRUE(watch);
    // Query and header both ask for English, unlike the page scrape, which prefers Russian.
    EXPECT_EQ(watch->query, "v=dQw4w9WgXcQ&hl=en");
    EXPECT_EQ(watch->headers.value("accept-language"), "en");
}

TEST(Metadata, YouTubeWithoutOEmbedUsesTheWatchPageAndItsMetaTags)
{
    FixtureServer server;
    // A 404 counts as no answer rather than as an error, so the chain goes on. The watch page is
    // then asked for twice, once for its embedded data and once for its meta tags, which makes
    // three requests with the one for oEmbed.
    server.onText("/www.youtube.com/oembed", "Not Found", "text/plain", 404);
    server.onFile("/www.youtube.com/watch", QStringLiteral("youtube_watch.html"));
    RoutedTo route(server);

    const auto m = fetchNow(url("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
    ASSERT_TRUE(m);
    // The watch page's own author, which the oEmbed answer hides when there is one.
    EXPECT_EQ(m->author, QStringLiteral("Rick Astley & Co"));
    EXPECT_EQ(m->title, QStringLiteral("Title from the watch page's meta tags"));
    EXPECT_EQ(m->thumbnailUrl, QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"));
    // The scrape asked with the page scrape's language.
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests()[2].headers.value("accept-language"), "ru,en;q=0.8");
}

TEST(Metadata, YouTubeKeepsItsFixedValuesWhenEveryRequestFails)
{
    RoutedTo route(closedPort());
    // The path alone decides the shape: /watch gives landscape 16:9 and /shorts gives portrait, 9
    // / 16 = 0.5625.
    const struct {
        const char *link;
        double aspect;
    } cases[] = {
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", 16.0 / 9.0},
        {"https://www.youtube.com/shorts/dQw4w9WgXcQ", 0.5625},
    };
    for (const auto &c : cases) {
        // One capture per case, so a line logged for the first link cannot satisfy the check for
        // the second. It also keeps the expected warning from failing the test through the global
        // message handler.
        LogCapture log;
        const auto m = fetchNow(url(c.link));
        ASSERT_TRUE(m) << c.link;
        EXPECT_EQ(m->thumbnailUrl,
                  QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"));
        EXPECT_EQ(m->aspectRatio, c.aspect) << c.link;
        // Without a title the record still carries the thumbnail and the shape, since both follow
        // from the link without a request.
        EXPECT_FALSE(m->title);
        EXPECT_TRUE(mentions(log.lines, QStringLiteral("Mivora: metadata for ") +
                                            QString::fromLatin1(c.link) +
                                            QStringLiteral(" failed: ")))
            << log.lines.join(u'\n').toStdString();
    }
}

TEST(Metadata, YouTubeTimeOutOfOneRequestDropsBothAnswers)
{
    FixtureServer server;
    server.onFile("/www.youtube.com/oembed", QStringLiteral("youtube_oembed.json"),
                  "application/json");
    // The server accepts this request but leaves it open, so the time limit has to end it.
    FixtureServer::Reply hang;
    hang.hang = true;
    server.on("/www.youtube.com/watch", hang);
    RoutedTo route(server, 0.02); // 12 s become 240 ms

    LogCapture log;
    // oEmbed has answered properly by then, yet its title and author are dropped too: the two
    // requests succeed or fail as a pair.
    const auto m = fetchNow(url("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->title);
    EXPECT_FALSE(m->author);
    EXPECT_EQ(m->thumbnailUrl, QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"));
    EXPECT_EQ(m->aspectRatio, 16.0 / 9.0);
    EXPECT_EQ(server.requests().size(), 2); // no page scrape after the failure
    EXPECT_TRUE(mentions(log.lines, QStringLiteral("failed: no answer within")));
}

TEST(Metadata, OEmbedServices)
{
    FixtureServer server;
    server.onFile("/vimeo.com/api/oembed.json", QStringLiteral("vimeo_oembed.json"),
                  "application/json");
    server.onFile("/www.tiktok.com/oembed", QStringLiteral("tiktok_oembed.json"),
                  "application/json");
    server.onFile("/www.reddit.com/oembed", QStringLiteral("reddit_oembed.json"),
                  "application/json");
    RoutedTo route(server);

    // The size in the answer gives the aspect ratio, 1280 / 720.
    const auto vimeo = fetchNow(url("https://vimeo.com/76979871"));
    ASSERT_TRUE(vimeo);
    EXPECT_EQ(vimeo->title, QStringLiteral("Big Buck Bunny"));
    EXPECT_EQ(vimeo->author, QStringLiteral("Blender Foundation"));
    EXPECT_EQ(vimeo->authorUrl, QStringLiteral("https://vimeo.com/blender"));
    EXPECT_EQ(vimeo->description, QStringLiteral("A short film about a big rabbit."));
    EXPECT_EQ(vimeo->duration, 596);
    EXPECT_EQ(vimeo->aspectRatio, 1280.0 / 720.0);
    // The last request is still the oEmbed one, so no page scrape followed it.
    EXPECT_EQ(server.requests().last().query,
              "url=https%3A%2F%2Fvimeo.com%2F76979871&format=json&width=1280&dnt=1");

    // TikTok ends portrait whatever its answer said (here 640 x 480 thumbnails).
    const auto tiktok = fetchNow(url("https://www.tiktok.com/@editor/video/7234567890123456789"));
    ASSERT_TRUE(tiktok);
    EXPECT_EQ(tiktok->title, QStringLiteral("speed ramp transition #capcut #edit"));
    // The thumbnail size alone would give 640 / 480, a landscape 1.33; the portrait 9 / 16
    // replaces it.
    EXPECT_EQ(tiktok->aspectRatio, 0.5625);

    // Width 0: the thumbnail's 480 x 360 decide.
    const auto reddit =
        fetchNow(url("https://www.reddit.com/r/weather/comments/abc123/timelapse/"));
    ASSERT_TRUE(reddit);
    EXPECT_EQ(reddit->title, QStringLiteral("Timelapse of a thunderstorm"));
    EXPECT_EQ(reddit->aspectRatio, 4.0 / 3.0);
    EXPECT_EQ(reddit->thumbnailUrl, QStringLiteral("https://external-preview.redd.it/storm.jpg"));
}

TEST(Metadata, RutubeAndDailymotionInterfaces)
{
    FixtureServer server;
    server.onFile("/rutube.ru/api/video/0a1b2c3d4e5f60718293a4b5c6d7e8f9/",
                  QStringLiteral("rutube_video.json"), "application/json");
    server.onFile("/api.dailymotion.com/video/x8abc12", QStringLiteral("dailymotion_video.json"),
                  "application/json");
    // Carries the creation time as a string while the other fields keep their usual types, so that
    // one field can be seen to drop out without spoiling the rest.
    server.onText(
        "/api.dailymotion.com/video/x8text1",
        R"({"title":"Texts","created_time":"1700000000","description":"d","thumbnail_720_url":"https://t/x"})",
        "application/json");
    RoutedTo route(server);

    const auto rutube = fetchNow(url("https://rutube.ru/video/0a1b2c3d4e5f60718293a4b5c6d7e8f9/"));
    ASSERT_TRUE(rutube);
    EXPECT_EQ(rutube->title, QStringLiteral("Уроки монтажа: склейка"));
    EXPECT_EQ(rutube->author, QStringLiteral("Школа монтажа"));
    EXPECT_EQ(rutube->description, QStringLiteral("Как склеивать кадры."));
    EXPECT_EQ(rutube->duration, 125);
    EXPECT_EQ(rutube->thumbnailUrl,
              QStringLiteral("https://pic.rutubelist.ru/video/0a/1b/cover.jpg"));
    EXPECT_EQ(rutube->publishedAt,
              QDateTime(QDate(2023, 5, 1), QTime(12, 0))); // no zone: local time
    // One request to the interface was enough; a page scrape would have come after it and carried
    // another query.
    EXPECT_EQ(server.requests().last().query, "format=json");

    const auto dm = fetchNow(url("https://www.dailymotion.com/video/x8abc12"));
    ASSERT_TRUE(dm);
    EXPECT_EQ(dm->title, QStringLiteral("Surfing in Portugal"));
    EXPECT_EQ(dm->author, QStringLiteral("Ocean Films"));
    EXPECT_EQ(dm->authorUrl, QStringLiteral("https://www.dailymotion.com/oceanfilms"));
    EXPECT_EQ(dm->description, QStringLiteral("Big waves at Nazaré."));
    EXPECT_EQ(dm->duration, 183);
    EXPECT_EQ(dm->aspectRatio, 16.0 / 9.0);
    EXPECT_EQ(dm->thumbnailUrl, QStringLiteral("https://s1.dmcdn.net/v/x8abc12/x720"));
    // This instant is 1700000000 seconds after the epoch, the same number that the x8text1 answer
    // carries as text.
    EXPECT_EQ(dm->publishedAt, utc("2023-11-14T22:13:20Z"));
    // The field list is a single parameter, so its commas arrive encoded as %2C. A field missing
    // from this list would not be asked for.
    EXPECT_EQ(server.requests().last().query, "fields=title%2Cdescription%2Cduration%2Cthumbnail_"
                                              "720_url%2Cowner.screenname%2Cowner.url%2C"
                                              "aspect_ratio%2Ccreated_time");

    // A creation time given as text is no date.
    const auto text = fetchNow(url("https://www.dailymotion.com/video/x8text1"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->title, QStringLiteral("Texts"));
    // The fetch as a whole succeeds, since the title is there. Compare a duration given as text,
    // which in BadJsonAnswers is an error that ends the chain.
    EXPECT_FALSE(text->publishedAt);
}

// What becomes of the chain when a JSON interface answers badly: "nothing" lets the page
// scrape run; an error ends the chain and is logged.
TEST(Metadata, BadJsonAnswers)
{
    // The dividing line is whether there was an answer to read. A bad status or a JSON value that
    // is not an object counts as nothing found, whereas undecodable bytes, broken syntax, a
    // wrongly typed duration or thumbnail, too large a body and a time-out are errors. The large
    // body holds 5,000,001 letters, so it exceeds five million bytes even before its JSON wrapping
    // is counted.
    const struct {
        const char *name;
        FixtureServer::Reply reply;
        // True when the page scrape should still run. One flag settles all three outcomes below:
        // whether the page was requested, which title results and whether a line was logged.
        bool chainGoesOn;
    } cases[] = {
        {"status 500", {500, {}, R"({"title":"ignored"})"}, true},
        {"an array", {200, {}, "[1, 2]"}, true},
        {"invalid UTF-8", {200, {}, "{\"title\":\"caf\xe9\"}"}, false},
        {"malformed JSON", {200, {}, "{\"title\": "}, false},
        {"duration as text", {200, {}, R"({"title":"T","duration":"183"})"}, false},
        {"thumbnail as number", {200, {}, R"({"title":"T","thumbnail_720_url":5})"}, false},
        {"over 5 MB", {200, {}, "{\"description\":\"" + QByteArray(5'000'001, 'a') + "\"}"}, false},
        {"time-out", {200, {}, "{}", 0, true}, false},
    };
    for (const auto &c : cases) {
        // A new server for each case starts with an empty request list; otherwise find() could
        // return the page request of an earlier case.
        FixtureServer server;
        server.on("/api.dailymotion.com/video/x8abc12", c.reply);
        server.onText("/www.dailymotion.com/video/x8abc12",
                      R"(<meta property="og:title" content="From the page">)");
        // Shortens the time limits so the hanging case ends soon: at this factor 12 s become 600
        // ms.
        RoutedTo route(server, 0.05);
        LogCapture log;
        // A failed chain still yields a record, just one without a title, so the pointer check
        // holds for the error cases too.
        const auto m = fetchNow(url("https://www.dailymotion.com/video/x8abc12"));
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(server.find("/www.dailymotion.com/video/x8abc12") != nullptr, c.chainGoesOn)
            << c.name;
        EXPECT_EQ(m->title,
                  c.chainGoesOn ? std::optional(QStringLiteral("From the page")) : std::nullopt)
            << c.name;
        EXPECT_EQ(
            mentions(
                log.lines,
                QStringLiteral(
                    "Mivora: metadata for https://www.dailymotion.com/video/x8abc12 failed: ")),
            !c.chainGoesOn)
            << c.name;
    }
}

TEST(Metadata, PageMetaTags)
{
    FixtureServer server;
    server.onFile("/example.com/articles/1", QStringLiteral("page_meta.html"));
    server.onFile("/example.com/articles/2", QStringLiteral("page_title_only.html"));
    server.onText("/www.instagram.com/p/ABC123/", R"(<meta property="og:title" content="A post">)");
    RoutedTo route(server);

    const auto m = fetchNow(url("https://example.com/articles/1"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->title,
              QStringLiteral("First <best> title")); // the first og:title, unescaped twice over
    EXPECT_EQ(m->description, QStringLiteral("Café \"notes\" <b> \U0001F600 'quoted' end"));
    EXPECT_EQ(m->author, QStringLiteral("The Site"));
    EXPECT_EQ(m->thumbnailUrl, QStringLiteral("https://example.com/images/cover.jpg"));
    // Worked out from the page's declared image size, 1200 x 630.
    EXPECT_EQ(m->aspectRatio, 1200.0 / 630.0);
    EXPECT_EQ(m->duration, 95);
    EXPECT_FALSE(m->publishedAt);
    const auto &request = server.requests().last();
    EXPECT_EQ(request.headers.value("user-agent"), browserAgent);
    EXPECT_EQ(request.headers.value("accept-language"), "ru,en;q=0.8");

    // This page offers no image, so the thumbnail stays unset instead of becoming an empty
    // address.
    const auto titled = fetchNow(url("https://example.com/articles/2"));
    ASSERT_TRUE(titled);
    EXPECT_EQ(titled->title, QStringLiteral("Tom & Jerry \u2014 the chase"));
    EXPECT_EQ(titled->author, QStringLiteral("Jane Doe"));
    EXPECT_FALSE(titled->thumbnailUrl);

    // Some services show their tags only to a crawler.
    const auto post = fetchNow(url("https://www.instagram.com/p/ABC123/"));
    ASSERT_TRUE(post);
    EXPECT_EQ(post->title, QStringLiteral("A post"));
    // Sites in general are asked with the browser's agent, as checked above; this host gets the
    // crawler's.
    EXPECT_EQ(server.requests().last().headers.value("user-agent"),
              "facebookexternalhit/1.1 (+http://www.facebook.com/externalhit_uatext.php)");
}

TEST(Metadata, PageLimitsStatusesAndRedirects)
{
    FixtureServer server;
    // The body holds a usable title on purpose: the error status must keep it from being read.
    server.onText("/example.com/gone", R"(<meta property="og:title" content="Gone">)", "text/html",
                  410);
    // The 600000 spaces follow the first tag, so the second tag begins past the limit however the
    // bytes are counted.
    server.onText("/example.com/big", R"(<meta property="og:title" content="Early">)" +
                                          QByteArray(600000, ' ') +
                                          R"(<meta property="og:description" content="Late">)");
    // A relative target is resolved against the host that sent it, so the next request is for
    // example.com/middle. The second hop then changes hosts.
    server.redirect("/example.com/old", "/middle", 301);
    server.redirect("/example.com/middle", "https://example.org/new");
    // Not UTF-8: the bad byte is replaced, the page still read.
    server.onText("/example.com/latin1", "<title>Caf\xe9</title>");
    server.onText(
        "/example.org/new",
        R"(<meta property="og:title" content="Moved"><meta property="og:image" content="/x.jpg">)");
    RoutedTo route(server);

    // Covers all four fetches. An error status, a cut-off page, a bad byte and a redirect are
    // ordinary outcomes here, and the check at the end requires that none of them logs anything.
    LogCapture log;
    const auto gone = fetchNow(url("https://example.com/gone"));
    ASSERT_TRUE(gone);
    // Equal to a default record, so not one field was filled from the error page.
    EXPECT_EQ(*gone, Metadata());

    const auto big = fetchNow(url("https://example.com/big"));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->title, QStringLiteral("Early"));
    EXPECT_FALSE(big->description); // beyond the first 600000 bytes

    // Pages are more lenient than JSON interfaces, where the same byte 0xE9 ends the chain with an
    // error.
    const auto latin1 = fetchNow(url("https://example.com/latin1"));
    ASSERT_TRUE(latin1);
    EXPECT_EQ(latin1->title, QStringLiteral("Caf\uFFFD"));

    // Redirects are followed; a relative image is read against the page that answered.
    const auto moved = fetchNow(url("https://example.com/old"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->title, QStringLiteral("Moved"));
    EXPECT_EQ(moved->thumbnailUrl, QStringLiteral("https://example.org/x.jpg"));
    EXPECT_FALSE(moved->resolvedUrl); // not a short link
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(u'\n').toStdString();
}

TEST(Metadata, ShortLinksAreFollowedByHand)
{
    // Redirects are listed by host and path like other replies, and the server records each
    // request. That lets the test see both where resolving stopped and which hops were asked for.
    FixtureServer server;
    // Two hops, the second already identifiable.
    server.redirect("/bit.ly/two", "/mid");
    server.redirect("/bit.ly/mid", "https://youtu.be/dQw4w9WgXcQ", 301);
    // Seven hops: left after the sixth.
    for (int i = 1; i <= 7; ++i)
        server.redirect("/bit.ly/h" + QByteArray::number(i),
                        "https://bit.ly/h" + QByteArray::number(i + 1));
    // Back to the start.
    server.redirect("/bit.ly/loop", "/loop2");
    server.redirect("/bit.ly/loop2", "/loop");
    RoutedTo route(server);

    const auto two = fetchNow(url("https://bit.ly/two"));
    ASSERT_TRUE(two);
    // The resolved address is stored in normalised form, so the expectation goes through
    // LinkParser as well instead of spelling out the result.
    EXPECT_EQ(two->resolvedUrl, LinkParser::normalize(url("https://youtu.be/dQw4w9WgXcQ")));
    EXPECT_EQ(two->thumbnailUrl,
              QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"));
    // The first two requests are the hops, in order. youtu.be itself is not requested, because its
    // link already names the video.
    EXPECT_EQ(server.requests()[0].path, "/bit.ly/two");
    EXPECT_EQ(server.requests()[0].headers.value("user-agent"), browserAgent);
    EXPECT_EQ(server.requests()[1].path, "/bit.ly/mid");
    // Stopped there: next come YouTube's own requests.
    EXPECT_TRUE(server.requests()[2].path.startsWith("/www.youtube.com/"))
        << server.requests()[2].path.constData();

    // The server is shared with the fetch above, so the hops of this one are counted from here.
    const qsizetype before = server.requests().size();
    const auto seven = fetchNow(url("https://bit.ly/h1"));
    ASSERT_TRUE(seven);
    // Six requests, h1 to h6, are made while resolving, and the sixth answer names h7. That
    // address is kept although the chain would lead further.
    EXPECT_EQ(seven->resolvedUrl, LinkParser::normalize(url("https://bit.ly/h7")));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(server.requests()[before + i].path, "/bit.ly/h" + QByteArray::number(i + 1));

    LogCapture log;
    // Six hops between the two addresses end on /loop again, so there is no new address to record.
    // The link is then fetched as an ordinary page, where the separate limit of ten redirects
    // produces the logged error.
    const auto loop = fetchNow(url("https://bit.ly/loop"));
    ASSERT_TRUE(loop);
    EXPECT_FALSE(loop->resolvedUrl);
    // The full list is compared, so giving up on the hops by hand must not log a line of its own.
    EXPECT_EQ(log.lines,
              QStringList{QStringLiteral("Mivora: metadata for https://bit.ly/loop failed: more than 10 redirects")});
}

TEST(Metadata, UnreachableShortLinkIsAnOrdinaryLink)
{
    RoutedTo route(closedPort());
    LogCapture log;
    const auto m = fetchNow(url("https://bit.ly/nowhere"));
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->resolvedUrl);
    // Exactly one line, although the link is a short one that has to be tried as such before it is
    // treated as a page. The check is fatal because the next line reads the first entry.
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith(u"Mivora: metadata for https://bit.ly/nowhere failed: "));
}

TEST(Metadata, ResultIsDroppedWhenTheReceiverIsGone)
{
    FixtureServer server;
    // The answer is held back for 150 ms, which leaves time to destroy the receiver while the
    // request is still open.
    server.on("/example.com/slow", {200, {}, R"(<meta property="og:title" content="Late">)", 150});
    RoutedTo route(server);

    int calls = 0;
    // Held by pointer so that the receiver can be destroyed in the middle of the test. The counter
    // is declared before it and outlives it, so a late callback would be counted rather than write
    // to a dead variable.
    auto context = std::make_unique<QObject>();
    MetadataService::fetch(url("https://example.com/slow"), context.get(),
                           [&calls](const Metadata &) { ++calls; });
    // Waits until the request has reached the server, running the event loop meanwhile. Destroying
    // the receiver sooner could test a fetch that was never sent.
    ASSERT_TRUE(QTest::qWaitFor([&server] { return !server.requests().isEmpty(); }, 5000));
    context.reset();
    // A request sent once the first answer has fallen due is answered after it: when its
    // result is in, the first one's has been dropped.
    ASSERT_TRUE(QTest::qWaitFor([&server] { return server.settled() == 1; }, 5000));
    // Has to outlive the wait below, since its own result would be dropped like the first one if
    // it were gone.
    QObject alive;
    bool later = false;
    MetadataService::fetch(url("https://example.com/slow"), &alive,
                           [&later](const Metadata &) { later = true; });
    ASSERT_TRUE(QTest::qWaitFor([&later] { return later; }, 5000));
    // Checked after the second result has arrived; right after the reset it would hold trivially,
    // because the first answer would not have been due yet.
    EXPECT_EQ(calls, 0);
}
