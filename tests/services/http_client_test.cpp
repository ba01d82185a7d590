/*
 * Runs HttpClient over real sockets and checks addressing, headers, redirects, body caps, time
 * limits and the lifetime of the receiver. The usual path is to fill a FixtureServer, hold a
 * RoutedTo that sends requests for made-up hosts to it, and call getNow, which turns the callback
 * into a return value. Failures arrive as a response with its failure field set, so an empty
 * optional means that no callback came at all.
 */
#include "services/service_test_support.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the event loop until the callback has stored a response or timeoutMs has passed; in the
// second case the result is empty. The callback writes to a local by reference, so it must not run
// after the return. The context object dies with this call for that reason, and the last test
// checks that such an answer is dropped.
std::optional<HttpResponse> getNow(const HttpRequest &request, int timeoutMs = 10000)
{
    QObject context;
    std::optional<HttpResponse> result;
    HttpClient::get(request, &context, [&result](const HttpResponse &r) { result = r; });
    (void)QTest::qWaitFor([&result] { return result.has_value(); }, timeoutMs); // none tells
    return result;
}

HttpRequest request(const char *url)
{
    HttpRequest r;
    r.url = QUrl(QString::fromLatin1(url));
    return r;
}

} // namespace

TEST(HttpClient, RoutesEveryAddressToTheTestServer)
{
    RoutedTo route(QUrl(QStringLiteral("http://127.0.0.1:4000")));
    // The host becomes the first path segment. The query must stay encoded: a decoded %26 would
    // turn into a separator and cut the url parameter short.
    EXPECT_EQ(
        HttpClient::routed(
            QUrl(QStringLiteral("https://www.youtube.com/oembed?url=a%26b&format=json"))),
        QUrl(QStringLiteral("http://127.0.0.1:4000/www.youtube.com/oembed?url=a%26b&format=json")));
    // A port other than the default stays in the segment, and an empty path becomes "/".
    EXPECT_EQ(HttpClient::routed(QUrl(QStringLiteral("https://example.com:8443"))),
              QUrl(QStringLiteral("http://127.0.0.1:4000/example.com:8443/")));
}

TEST(HttpClient, SendsHeadersAndReadsStatusHeadersAndBody)
{
    // Declared before the route, so it outlives it.
    FixtureServer server;
    server.on("/api.example.com/items", {201, {{"X-Answer", "42"}}, "created"});
    server.on("/api.example.com/missing", {404, {}, "no such thing"});
    RoutedTo route(server);

    HttpRequest r = request("https://api.example.com/items?x=1");
    r.headers = {{"User-Agent", "Tester/1.0"}, {"Accept-Language", "en"}};
    const auto ok = getNow(r);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->ok());
    EXPECT_EQ(ok->status, 201);
    EXPECT_EQ(ok->body, "created");
    // Sent as X-Answer and asked for in lower case: the lookup must not depend on the server's
    // spelling.
    EXPECT_EQ(ok->header("x-answer"), QByteArray("42"));
    // The response reports the address that was asked for, not the loopback one it was routed to.
    EXPECT_EQ(ok->url, r.url);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].query, "x=1");
    EXPECT_EQ(server.requests()[0].headers.value("user-agent"), "Tester/1.0");
    EXPECT_EQ(server.requests()[0].headers.value("accept-language"), "en");

    // An error status is an answer, not a failure.
    const auto missing = getNow(request("https://api.example.com/missing"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->ok());
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "no such thing");
}

TEST(HttpClient, FollowsUpToTenRedirects)
{
    FixtureServer server;
    // hop/1 -> hop/2 -> ... -> hop/11 -> the page; relative and absolute locations mixed.
    for (int i = 1; i <= 11; ++i) {
        // Odd hops send a relative location, even ones an absolute one. "/hop/2" has to be
        // resolved against short.example; against the routed address it would lose its host
        // segment and get a 404.
        const QByteArray next = i % 2 ? "/hop/" + QByteArray::number(i + 1)
                                      : "https://short.example/hop/" + QByteArray::number(i + 1);
        server.redirect("/short.example/hop/" + QByteArray::number(i), next, i % 3 ? 302 : 301);
    }
    server.redirect("/short.example/hop/12", "https://site.example/page");
    server.onText("/site.example/page", "final");
    server.redirect("/loop.example/a", "/b");
    server.redirect("/loop.example/b", "/a");
    RoutedTo route(server);

    // Hops 3 to 12 each redirect once, which makes exactly ten before the page.
    const auto ten = getNow(request("https://short.example/hop/3"));
    ASSERT_TRUE(ten);
    EXPECT_TRUE(ten->ok()) << ten->error.toStdString();
    EXPECT_EQ(ten->body, "final");
    EXPECT_EQ(ten->url, QUrl(QStringLiteral("https://site.example/page")));

    // Starting at hop 2 makes eleven redirects, one too many. The loop has no end of its own, so
    // only the cap can stop it.
    for (const char *start : {"https://short.example/hop/2", "https://loop.example/a"}) {
        const auto tooMany = getNow(request(start));
        ASSERT_TRUE(tooMany);
        EXPECT_EQ(tooMany->failure, HttpResponse::Failure::tooManyRedirects) << start;
    }
}

TEST(HttpClient, WithoutRedirectsReturnsTheHeadOnly)
{
    FixtureServer server;
    // The large body is there to show that headOnly leaves it out of the response even when the
    // server sends one.
    server.on("/s.example/x",
              {301, {{"Location", "https://target.example/"}}, QByteArray(200000, 'x')});
    RoutedTo route(server);

    HttpRequest r = request("https://s.example/x");
    r.followRedirects = false;
    r.headOnly = true;
    const auto head = getNow(r);
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->ok());
    EXPECT_EQ(head->status, 301);
    EXPECT_TRUE(head->isRedirect());
    EXPECT_EQ(head->header("location"), QByteArray("https://target.example/"));
    EXPECT_TRUE(head->body.isEmpty());
    EXPECT_EQ(server.requests().size(), 1); // the target was never asked
}

TEST(HttpClient, CapsTheBody)
{
    FixtureServer server;
    // Two different halves, so the check proves that the first 3000 bytes are kept and not merely
    // that the length is right.
    server.onText("/big.example/page", QByteArray(3000, 'a') + QByteArray(3000, 'b'));
    RoutedTo route(server);

    HttpRequest truncating = request("https://big.example/page");
    truncating.bodyLimit = 3000;
    truncating.truncateBody = true;
    const auto cut = getNow(truncating);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->ok());
    EXPECT_TRUE(cut->truncated);
    EXPECT_EQ(cut->body, QByteArray(3000, 'a'));

    // Same 3000-byte limit, but without truncation the 6000-byte page is a failure and none of the
    // body is handed over.
    HttpRequest refusing = truncating;
    refusing.truncateBody = false;
    const auto refused = getNow(refusing);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->failure, HttpResponse::Failure::tooLarge);
    EXPECT_TRUE(refused->body.isEmpty());

    HttpRequest fitting = refusing;
    // Exactly the size of the body: the limit itself is still allowed.
    fitting.bodyLimit = 6000;
    const auto whole = getNow(fitting);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->ok());
    EXPECT_FALSE(whole->truncated);
    EXPECT_EQ(whole->body.size(), 6000);
}

TEST(HttpClient, TimeLimitAndNetworkFailures)
{
    FixtureServer server;
    FixtureServer::Reply hang;
    hang.hang = true;
    server.on("/slow.example/", hang);
    // The 150 ms delay lies between the plain limit of 100 ms and the scaled one of 1000 ms used
    // below.
    server.on("/late.example/", {200, {}, "late", 150});
    // A port nobody listens on: take one, then close it.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }

    {
        RoutedTo route(server);
        HttpRequest r = request("https://slow.example/");
        // The server never answers here, so only this limit can end the request before getNow
        // gives up.
        r.timeLimitMs = 200;
        const auto slow = getNow(r);
        ASSERT_TRUE(slow);
        EXPECT_EQ(slow->failure, HttpResponse::Failure::timeout);

        // The scale of the test seam stretches or shrinks the limit.
        HttpRequest late = request("https://late.example/");
        late.timeLimitMs = 100;
        const auto tooLate = getNow(late);
        ASSERT_TRUE(tooLate);
        EXPECT_EQ(tooLate->failure, HttpResponse::Failure::timeout);
    }
    {
        // A scale of 10 turns the 100 ms limit into 1000 ms, so the same late answer now arrives
        // in time.
        RoutedTo route(server, 10.0);
        HttpRequest late = request("https://late.example/");
        late.timeLimitMs = 100;
        const auto inTime = getNow(late);
        ASSERT_TRUE(inTime);
        EXPECT_TRUE(inTime->ok());
        EXPECT_EQ(inTime->body, "late");
    }
    {
        // A refused connection must be reported as a network failure, distinct from a timeout, and
        // with an error text.
        RoutedTo route(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)));
        const auto refused = getNow(request("https://example.com/"));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->failure, HttpResponse::Failure::network);
        EXPECT_FALSE(refused->error.isEmpty());
    }
}

TEST(HttpClient, DropsTheAnswerWhenTheReceiverIsGone)
{
    FixtureServer server;
    // The delay leaves time to destroy the receiver between the request and its answer.
    server.on("/example.com/", {200, {}, "hello", 100});
    RoutedTo route(server);

    int calls = 0;
    auto context = std::make_unique<QObject>();
    HttpClient::get(request("https://example.com/"), context.get(),
                    [&calls](const HttpResponse &) { ++calls; });
    // Waits until the server has the request, so that the receiver dies while the answer is
    // outstanding and not before anything was sent.
    ASSERT_TRUE(QTest::qWaitFor([&server] { return !server.requests().isEmpty(); }, 5000));
    context.reset();

    // The same request with a live receiver, sent once the first answer has fallen due, is
    // answered after it and only once.
    ASSERT_TRUE(QTest::qWaitFor([&server] { return server.settled() == 1; }, 5000));
    QObject alive;
    int answers = 0;
    // This answer also takes 100 ms, counted from after the first fell due, so a stray callback
    // for the first has had its chance by the time calls is checked.
    HttpClient::get(request("https://example.com/"), &alive,
                    [&answers](const HttpResponse &) { ++answers; });
    ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers > 0; }, 5000));
    EXPECT_EQ(calls, 0);
    // Keeps the event loop running a little longer, so that a second callback would show up in the
    // count.
    QTest::qWait(50);
    EXPECT_EQ(answers, 1);
}
