/*
 * Runs HTTP GET requests with limits on time, body size and redirects. Each request is a
 * self-owned job that sends one hop at a time, checks the head as soon as it is in, collects the
 * body and leaves through a single finish step that delivers the response and schedules the job's
 * deletion. The jobs share one network manager, created on first use, and an optional test server
 * to which requests are diverted.
 */
#include "services/http_client.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {

std::optional<HttpClient::TestServer> &testServerSlot()
{
    static std::optional<HttpClient::TestServer> server;
    return server;
}

// One manager for the whole program; everything runs on the interface thread.
QPointer<QNetworkAccessManager> &managerSlot()
{
    // Turns null by itself when the manager is deleted, whether by shutdown or by its parent, so
    // no dangling pointer is left and the next request creates a new one.
    static QPointer<QNetworkAccessManager> m;
    return m;
}

// Needs an existing application object, which becomes the manager's parent and supplies the quit
// signal.
QNetworkAccessManager &manager()
{
    QPointer<QNetworkAccessManager> &m = managerSlot();
    if (!m) {
        m = new QNetworkAccessManager(QCoreApplication::instance());
        // Gone before the application object: see HttpClient::shutdown.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m,
                         [] { HttpClient::shutdown(); });
    }
    return *m;
}

// QNetworkReply reports HTTP error statuses as errors too; those are answers, not failures.
bool isHttpStatusError(QNetworkReply::NetworkError e)
{
    // The ranges rely on the order of Qt's enum: content errors cover statuses such as 404, server
    // errors those such as 500. Qt reports status 400 as ProtocolInvalidOperationError, which lies
    // outside both ranges and is named separately.
    return e == QNetworkReply::NoError ||
           (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError) ||
           e == QNetworkReply::ProtocolInvalidOperationError ||
           (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

// Has no parent and deletes itself, either in finish or when its context is destroyed. _finished
// guards every slot, so a signal that arrives between the end and the actual deletion does
// nothing.
class HttpJob : public QObject {
public:
    HttpJob(HttpRequest request, QObject *context, HttpClient::Done done)
        : _request(std::move(request)), _context(context), _hasContext(context != nullptr),
          _done(std::move(done))
    {
        if (context) {
            // The receiver is gone: stop the transfer, nobody wants the answer.
            connect(context, &QObject::destroyed, this, [this] {
                // Set by hand instead of calling finish, so that the callback is not run. It also
                // turns a deadline that still fires into a no-op.
                _finished = true;
                dropReply();
                deleteLater();
            });
        }
        _deadline.setSingleShot(true);
        connect(&_deadline, &QTimer::timeout, this, [this] {
            // The text names the limit the request asked for, so 12000 ms reads as 12 s even when
            // a test scale shortened the real wait.
            fail(HttpResponse::Failure::timeout,
                 QStringLiteral("no answer within %1 s").arg(_request.timeLimitMs / 1000.0));
        });
    }

    ~HttpJob() override { dropReply(); }

    void start()
    {
        // With a scale of 0.01, a limit of 12000 ms becomes 120 ms. At least 1 ms is kept, because
        // a timer of 0 would fire on the next pass of the event loop. The deadline starts once, so
        // redirects do not extend it.
        const double scale = testServerSlot() ? testServerSlot()->timeScale : 1.0;
        _deadline.start(std::max(1, int(std::lround(_request.timeLimitMs * scale))));
        send(_request.url);
    }

private:
    // Starts one hop. The head flag is reset for each, while the redirect count and the deadline
    // carry on. The scheme is checked here so that a redirect to another kind of address is
    // refused as well.
    void send(const QUrl &url)
    {
        _current = url;
        _headSeen = false;
        if (url.scheme() != u"http" && url.scheme() != u"https") {
            fail(HttpResponse::Failure::network,
                 QStringLiteral("not an http address: ") + url.toString());
            return;
        }
        // Only the request itself is diverted. _current keeps the real address, so relative
        // redirects and the reported url stay right under a test server.
        QNetworkRequest request(HttpClient::routed(url));
        // Redirects are followed here, so that every hop obeys the limits and the test seam.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        for (const auto &[name, value] : _request.headers)
            request.setRawHeader(name, value);
        _reply = manager().get(request);
        connect(_reply, &QNetworkReply::metaDataChanged, this, [this] { onHead(); });
        connect(_reply, &QNetworkReply::readyRead, this, [this] { onData(); });
        connect(_reply, &QNetworkReply::finished, this, [this] { onFinished(); });
    }

    // False when the job went on elsewhere (next hop, or finished).
    bool onHead()
    {
        // All three slots come through here, and the head is handled once per hop. After a false
        // result the caller must return, because _reply is then null or belongs to the next hop.
        if (_headSeen || _finished)
            return !_finished;
        const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status line yet. The caller may go on, and if the reply finishes in this state it is
        // reported as a network failure.
        if (!status.isValid())
            return true;
        _headSeen = true;
        HttpResponse head;
        head.status = status.toInt();
        head.url = _current;
        for (const auto &[name, value] : _reply->rawHeaderPairs())
            head.headers.append({name, value});
        const auto location = head.header("location");
        // A redirect status without a usable Location is treated as an ordinary answer and
        // returned to the caller.
        if (_request.followRedirects && head.isRedirect() && location && !location->isEmpty()) {
            // With a maximum of 10, the tenth redirect is still followed and the eleventh fails.
            if (_redirects >= HttpClient::maxRedirects) {
                fail(HttpResponse::Failure::tooManyRedirects,
                     QStringLiteral("more than %1 redirects").arg(HttpClient::maxRedirects));
                return false;
            }
            ++_redirects;
            // A relative Location is resolved against the current hop, so a bare path such as
            // /login keeps its scheme and host.
            const QUrl next = _current.resolved(QUrl::fromEncoded(*location, QUrl::TolerantMode));
            // The old reply has to be let go before send stores a new one in the same member.
            dropReply();
            send(next);
            return false;
        }
        _response = std::move(head);
        if (_request.headOnly) {
            finish();
            return false;
        }
        // A declared length over the limit is refused before the body is read. A missing or
        // unreadable length is left to the count in onData, and with truncateBody a long body is
        // welcome because it will be cut.
        if (!_request.truncateBody) {
            bool known = false;
            const qint64 length =
                _response.header("content-length").value_or("").toLongLong(&known);
            if (known && length > _request.bodyLimit) {
                fail(HttpResponse::Failure::tooLarge, tooLargeText());
                return false;
            }
        }
        return true;
    }

    // False when the job ended.
    bool onData()
    {
        if (_finished || !onHead())
            return false;
        if (!_headSeen)
            return true;
        const QByteArray data = _reply->readAll();
        // With a limit of 100 and 90 bytes held, a chunk of 30 has room for 10: it either fails
        // the request or is cut to those 10. A body that fits exactly is not marked as truncated.
        const qint64 room = _request.bodyLimit - _response.body.size();
        if (data.size() <= room) {
            _response.body += data;
            return true;
        }
        if (!_request.truncateBody) {
            fail(HttpResponse::Failure::tooLarge, tooLargeText());
            return false;
        }
        _response.body += data.left(room);
        _response.truncated = true;
        finish();
        return false;
    }

    void onFinished()
    {
        // Looks at the head again, in case the reply finished before its metadata had been
        // handled.
        if (_finished || !onHead())
            return;
        const QNetworkReply::NetworkError error = _reply->error();
        // A connection that breaks in mid-body is a failure even though a status arrived; the part
        // already received is not returned.
        if (!_headSeen || !isHttpStatusError(error)) {
            fail(HttpResponse::Failure::network, _reply->errorString());
            return;
        }
        // Reads what is still buffered. A false result means onData has already ended the job at
        // the body limit.
        if (onData())
            finish();
    }

    QString tooLargeText() const
    {
        return QStringLiteral("answer larger than %1 bytes").arg(_request.bodyLimit);
    }

    // Starts from an empty response, so status, headers and body of an unfinished answer do not
    // leak into a failure. The url is the hop that was being tried.
    void fail(HttpResponse::Failure failure, const QString &error)
    {
        HttpResponse r;
        r.failure = failure;
        r.error = error;
        r.url = _current;
        _response = std::move(r);
        finish();
    }

    void finish()
    {
        if (_finished)
            return;
        // Set before anything else, so that nothing called below can end the job a second time.
        // deleteLater only schedules the deletion, so the members used afterwards are still valid.
        _finished = true;
        _deadline.stop();
        dropReply();
        deleteLater();
        // Tells a request made without a context, which gets its answer right here, from one whose
        // context has since been destroyed, which gets none.
        if (!_hasContext) {
            _done(_response);
            return;
        }
        if (!_context)
            return;
        // Queued when the receiver lives on another thread; Qt drops the call if the
        // receiver is destroyed before it runs.
        QMetaObject::invokeMethod(
            _context,
            [done = std::move(_done), response = std::move(_response)] { done(response); },
            Qt::AutoConnection);
    }

    // The order matters: abort emits finished at once, so without the disconnect it would run
    // onFinished in the middle of this clean-up. The member is cleared first, so repeated calls do
    // nothing.
    void dropReply()
    {
        if (!_reply)
            return;
        QNetworkReply *reply = _reply;
        _reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }

    HttpRequest _request;
    QPointer<QObject> _context;
    // Needed beside _context, because a cleared QPointer looks the same as one that was null from
    // the start.
    bool _hasContext;
    HttpClient::Done _done;
    QPointer<QNetworkReply> _reply;
    QTimer _deadline;
    QUrl _current;
    int _redirects = 0;
    bool _headSeen = false;
    bool _finished = false;
    HttpResponse _response;
};

} // namespace

// Other 3xx statuses, such as 304, are answers in their own right and are not followed.
bool HttpResponse::isRedirect() const
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// When a header is repeated, the first value is returned.
std::optional<QByteArray> HttpResponse::header(QByteArrayView name) const
{
    for (const auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

void HttpClient::get(const HttpRequest &request, QObject *context, Done done)
{
    // The job keeps its own copy of the request. An address that is not http or https fails inside
    // start, so done can run before get returns when the context lives on this thread or is null.
    auto *job = new HttpJob(request, context, std::move(done));
    job->start();
}

void HttpClient::shutdown()
{
    // Deleting null is harmless, so this may be called twice, or without any request having been
    // made.
    delete managerSlot().data();
}

void HttpClient::setTestServer(std::optional<TestServer> server)
{
    // The slot is changed first, because the proxy choice below reads it. That call also creates
    // the manager when there is none, so an application object must exist.
    testServerSlot() = std::move(server);
    // The local server is reached directly, whatever proxy the system names.
    manager().setProxy(testServerSlot() ? QNetworkProxy(QNetworkProxy::NoProxy)
                                        : QNetworkProxy(QNetworkProxy::DefaultProxy));
}

std::optional<HttpClient::TestServer> HttpClient::testServer()
{
    return testServerSlot();
}

// For port 8080, path /a and query q=1 the result is the origin followed by /host:8080/a?q=1. The
// scheme is not carried over, so http and https addresses look alike to the test server, and a
// fragment is dropped.
QUrl HttpClient::routed(const QUrl &url)
{
    const auto &server = testServerSlot();
    if (!server)
        return url;
    // Built from encoded parts throughout, so that escapes in the original address reach the
    // server unchanged. A trailing slash on the origin is removed because one is added next.
    QByteArray target = server->origin.toEncoded(QUrl::StripTrailingSlash);
    target += '/';
    target += url.host(QUrl::FullyEncoded).toUtf8();
    // Port -1 means the address named none, and then none is written.
    if (url.port() != -1)
        target += ':' + QByteArray::number(url.port());
    const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    // An address without a path asks for the root, as an ordinary request would.
    target += path.isEmpty() ? QByteArray("/") : path;
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    return QUrl::fromEncoded(target, QUrl::TolerantMode);
}
