#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

// One GET.
struct HttpRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The whole exchange, redirects included, must end within this time.
    int timeLimitMs = 12000;
    // Redirects are followed by the client (at most maxRedirects); when false a 3xx
    // answer is returned as it is.
    bool followRedirects = true;
    // Answer as soon as the status line and headers are in; the body is never read.
    bool headOnly = false;
    // The most body bytes held in memory. A longer body is refused (a failure), or,
    // with truncateBody, cut to its first bodyLimit bytes and the rest never read.
    qint64 bodyLimit = 5'000'000;
    bool truncateBody = false;
};

struct HttpResponse {
    enum class Failure { none, timeout, network, tooLarge, tooManyRedirects };

    Failure failure = Failure::none;
    // Why it failed, for the log.
    QString error;
    // 0 when no answer arrived.
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool truncated = false;
    // The address that gave this answer, after the redirects that were followed.
    QUrl url;

    bool ok() const { return failure == Failure::none; }
    // The statuses that send the client elsewhere (301, 302, 303, 307, 308).
    bool isRedirect() const;
    // Case-insensitive; none when absent.
    std::optional<QByteArray> header(QByteArrayView name) const;
};

// The application's HTTP client: every outside request goes through here. Requests
// run on the calling thread's event loop; results come back on the context object's
// thread and are dropped, with the transfer aborted, when the context is destroyed
// first.
class HttpClient {
public:
    static constexpr int maxRedirects = 10;

    using Done = std::function<void(const HttpResponse &)>;
    static void get(const HttpRequest &request, QObject *context, Done done);
    // Ends every request and the network thread. Called when the application quits; a
    // program that never runs its event loop calls it before the application object goes,
    // else that thread's last clean-up runs without one and Qt warns
    // "QObject::connect(QObject, Unknown): invalid nullptr parameter".
    static void shutdown();

    // Test seam: while set, every request goes to this local server instead, as
    // "<origin>/<host>[:port]<path>?<query>" over plain HTTP; redirects and answers
    // keep speaking of the original addresses. Time limits are multiplied by timeScale
    // so tests of time limits stay short.
    struct TestServer {
        QUrl origin;
        double timeScale = 1.0;
    };
    static void setTestServer(std::optional<TestServer> server);
    static std::optional<TestServer> testServer();
    // Where a request for url is actually sent.
    static QUrl routed(const QUrl &url);
};
