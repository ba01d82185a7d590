/*
 * Accepts TCP connections and serves one HTTP request on each. HttpServer applies the connection
 * limits and wraps each admitted socket in a ServerConnection, which feeds what it reads to
 * checkRequestLine and then to http_parser. The parser's callbacks fill the request, ask the
 * router for a handler once the headers are in, and pass body chunks on to it. An answer through
 * respond or a cut through abort leads to finish, which announces the end and schedules deletion.
 * The _answered and _finished flags keep these steps from running twice, since socket signals and
 * handler calls can re-enter them.
 */
#include "nearby/http_server.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include <http_parser.h>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 202:
        return "Accepted";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    // A status without its own entry still gets a phrase, so the status line stays complete.
    default:
        return "Status";
    }
}

} // namespace

std::optional<QByteArray> ServerRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QStringList ServerRequest::segments() const
{
    // Splitting comes before decoding, so an encoded slash stays inside its segment:
    // "/a/b%2Fc?x=1" loses its query, splits into "", "a" and "b%2Fc", and returns "a" and "b/c".
    // A bare "/" returns one empty segment.
    QByteArray path = target;
    const qsizetype query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    QList<QByteArray> parts = path.split('/');
    if (!parts.isEmpty() && parts.first().isEmpty())
        parts.removeFirst();
    QStringList out;
    out.reserve(parts.size());
    for (const QByteArray &part : parts)
        out << QUrl::fromPercentEncoding(part);
    return out;
}

// Bridges http_parser's C callbacks to the connection.
struct HttpParserCallbacks {
    static ServerConnection *self(http_parser *p)
    {
        return static_cast<ServerConnection *>(p->data);
    }

    // A non-zero result makes http_parser stop with an error, and onReadyRead then sees the count
    // above the limit and answers 431. With the default limit a total of 16384 passes and 16385
    // fails.
    static int countHeader(ServerConnection *c, size_t n)
    {
        c->_headerBytes += int(n);
        return c->_headerBytes > c->_limits.maxHeaderBytes ? -1 : 0;
    }
    // The parser delivers the target in pieces when it spans several reads, so each piece is
    // appended.
    static int onUrl(http_parser *p, const char *at, size_t n)
    {
        ServerConnection *c = self(p);
        c->_request.target.append(at, qsizetype(n));
        return countHeader(c, n);
    }
    static int onHeaderField(http_parser *p, const char *at, size_t n)
    {
        ServerConnection *c = self(p);
        // A name starts a new pair only after a value or at the very first header. If "Host"
        // arrives as "Ho" and "st", the second piece finds _lastWasValue false and extends the
        // same name.
        if (c->_lastWasValue || c->_request.headers.isEmpty())
            c->_request.headers.append(QPair<QByteArray, QByteArray>());
        c->_request.headers.last().first.append(at, qsizetype(n));
        c->_lastWasValue = false;
        return countHeader(c, n);
    }
    static int onHeaderValue(http_parser *p, const char *at, size_t n)
    {
        ServerConnection *c = self(p);
        if (c->_request.headers.isEmpty())
            return -1;
        c->_request.headers.last().second.append(at, qsizetype(n));
        c->_lastWasValue = true;
        return countHeader(c, n);
    }
    static int onHeadersComplete(http_parser *p)
    {
        ServerConnection *c = self(p);
        ServerRequest &r = c->_request;
        r.method = http_method_str(static_cast<http_method>(p->method));
        r.chunked = (p->flags & F_CHUNKED) != 0;
        if (const auto length = r.header("Content-Length")) {
            bool ok = false;
            const qint64 value = length->trimmed().toLongLong(&ok);
            if (ok && value >= 0)
                r.contentLength = value;
        }
        // Set before the router runs: from here on a timeout closes the connection instead of
        // answering 408, and evictWaiting passes it over.
        c->_headersDone = true;
        c->_timer->start(c->_limits.idleTimeoutMs);
        // The router runs inside http_parser_execute and may answer or abort right here. The
        // parser survives that because finish only schedules the deletion.
        c->_handler = c->_router(*c, r);
        // No handler means 404, unless the router has already answered by itself.
        if (!c->_handler && !c->_answered)
            c->respond(404);
        return 0;
    }
    // The view points into the buffer onReadyRead has just read, so a handler must copy whatever
    // it wants to keep after the call.
    static int onBody(http_parser *p, const char *at, size_t n)
    {
        ServerConnection *c = self(p);
        if (c->_handler && !c->_answered)
            c->_handler->body(*c, QByteArrayView(at, qsizetype(n)));
        return 0;
    }
    // Pausing makes http_parser_execute return with HPE_PAUSED, which onReadyRead does not treat
    // as an error. The count it returns then shows whether bytes follow the request.
    static int onMessageComplete(http_parser *p)
    {
        ServerConnection *c = self(p);
        c->_messageDone = true;
        // One request per connection: whatever follows is not parsed.
        http_parser_pause(p, 1);
        return 0;
    }

    // One table, built on first use, serves all connections; what belongs to a single connection
    // is reached through the parser's data pointer.
    static const http_parser_settings &settings()
    {
        static const http_parser_settings s = [] {
            http_parser_settings v;
            http_parser_settings_init(&v);
            v.on_url = onUrl;
            v.on_header_field = onHeaderField;
            v.on_header_value = onHeaderValue;
            v.on_headers_complete = onHeadersComplete;
            v.on_body = onBody;
            v.on_message_complete = onMessageComplete;
            return v;
        }();
        return s;
    }
};

ServerConnection::ServerConnection(QTcpSocket *socket, const Router &router,
                                   const HttpLimits &limits, QObject *parent)
    : QObject(parent), _socket(socket), _router(router), _limits(limits),
      _parser(std::make_unique<http_parser>()), _timer(new QTimer(this))
{
    _socket->setParent(this);
    http_parser_init(_parser.get(), HTTP_REQUEST);
    _parser->data = this;
    // Kept here because the socket no longer reports its peer once disconnected, while the
    // per-peer count still needs it.
    _request.peer = socket->peerAddress();
    _timer->setSingleShot(true);
    // Slow or silent clients must not hold a connection: headers have a deadline, and
    // a body may pause only so long.
    connect(_timer, &QTimer::timeout, this, [this] {
        if (!_headersDone)
            fail(408);
        else
            abort();
    });
    _timer->start(_limits.headerTimeoutMs);
    connect(_socket, &QTcpSocket::readyRead, this, &ServerConnection::onReadyRead);
    // After an answer this is the normal end. Before one the client has left early, and abort lets
    // the handler know.
    connect(_socket, &QTcpSocket::disconnected, this, [this] {
        if (_answered)
            finish();
        else
            abort();
    });
    // A close by the remote side is left to the disconnected signal, which follows it.
    connect(_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::RemoteHostClosedError && !_answered)
            abort();
    });
    // Bytes that came in before the connect above raise no new readyRead. The call is queued so
    // that HttpServer can first list this connection and connect to its finished signal.
    if (_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &ServerConnection::onReadyRead, Qt::QueuedConnection);
}

// Defined here because the header only forward-declares http_parser, and destroying the unique_ptr
// needs the full type.
ServerConnection::~ServerConnection() = default;

void ServerConnection::onReadyRead()
{
    // A queued call can still arrive between finish and the actual deletion.
    if (_finished)
        return;
    while (_socket->bytesAvailable() > 0) {
        const QByteArray data = _socket->read(256 * 1024);
        if (_answered || _messageDone)
            continue; // bytes past the one request, or after the answer, are not requests
        // Only body data renews the timer. Header bytes do not, so a client that trickles its
        // headers still meets the header deadline.
        if (_headersDone)
            _timer->start(_limits.idleTimeoutMs);
        if (!checkRequestLine(data))
            return;
        const size_t parsed = http_parser_execute(_parser.get(), &HttpParserCallbacks::settings(),
                                                  data.constData(), size_t(data.size()));
        const auto err = static_cast<http_errno>(_parser->http_errno);
        if (err != HPE_OK && err != HPE_PAUSED) {
            // The same parser failure covers oversized and malformed heads; the byte count tells
            // them apart.
            if (!_answered)
                fail(_headerBytes > _limits.maxHeaderBytes ? 431 : 400);
            return;
        }
        if (_messageDone) {
            _timer->stop();
            // If 120 bytes were read and the parser stopped after 100, the other 20 lie past the
            // request and count as overrun, as do bytes still waiting in the socket.
            const bool overrun = parsed < size_t(data.size()) || _socket->bytesAvailable() > 0;
            if (_handler && !_answered)
                _handler->end(*this, overrun);
            else if (!_answered)
                respond(404);
            return;
        }
    }
}

// The parser takes any letters for "HTTP" and any digits for the version, so the version of
// the request line is checked here, before the parser sees the line's end.
bool ServerConnection::checkRequestLine(QByteArrayView data)
{
    if (_lineChecked)
        return true;
    // Characters collect in _requestLine across reads until the line ends. "GET /x HTTP/1.1"
    // passes, "GET /x HTTP/2.0" gets 505, and "GET /x" gets 400 because its last word is not a
    // version.
    for (const char ch : data) {
        if (ch == '\n' && !_requestLine.isEmpty()) {
            _lineChecked = true;
            if (_requestLine.endsWith('\r'))
                _requestLine.chop(1);
            const QByteArray version = _requestLine.mid(_requestLine.lastIndexOf(' ') + 1);
            _requestLine.clear();
            if (version == "HTTP/1.1" || version == "HTTP/1.0")
                return true;
            static const QRegularExpression otherVersion(QStringLiteral("^HTTP/[0-9]+\\.[0-9]+$"));
            fail(otherVersion.match(QString::fromLatin1(version)).hasMatch() ? 505 : 400);
            return false;
        }
        // Blank lines before the request line are skipped, as the parser does.
        if (_requestLine.isEmpty() && (ch == '\r' || ch == '\n'))
            continue;
        if (_requestLine.size() >= _limits.maxHeaderBytes) {
            // Too long for any request: the parser answers that.
            _lineChecked = true;
            _requestLine.clear();
            return true;
        }
        _requestLine.append(ch);
    }
    // The line goes on in the next read; the parser may already have this part, since it holds no
    // line end.
    return true;
}

void ServerConnection::fail(int status)
{
    if (_answered)
        return;
    // The handler hears of the failure before the status is sent, as it will get no end() call for
    // this request.
    tellAborted();
    respond(status);
}

void ServerConnection::tellAborted()
{
    if (_handler && !_handlerAborted) {
        // Set before the call, so a handler that calls abort from aborted() is not told a second
        // time.
        _handlerAborted = true;
        _handler->aborted();
    }
}

void ServerConnection::respond(int status, const QByteArray &json)
{
    if (_answered || _finished)
        return;
    // Set before the socket is touched: the disconnected slot then takes the finish branch, and a
    // nested respond does nothing.
    _answered = true;
    _timer->stop();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                      "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(json.size()) + "\r\nConnection: close\r\n\r\n";
    _socket->write(head + json);
    // Closes only after the pending answer has been written out.
    _socket->disconnectFromHost();
    // A client that never reads its answer still goes away.
    _timer->disconnect();
    connect(_timer, &QTimer::timeout, this, [this] { _socket->abort(), finish(); });
    _timer->start(_limits.idleTimeoutMs);
    // A socket that is already closed sends no further disconnected signal, so the end is reported
    // here.
    if (_socket->state() == QAbstractSocket::UnconnectedState)
        finish();
}

void ServerConnection::abort()
{
    if (_finished)
        return;
    if (!_answered)
        tellAborted();
    // Must precede the socket's abort, which can emit disconnected at once. That slot then calls
    // finish, and the finish below returns early.
    _answered = true;
    _socket->abort();
    finish();
}

void ServerConnection::finish()
{
    if (_finished)
        return;
    _finished = true;
    _timer->stop();
    // The handler lives until the connection is deleted: this may run inside one of its calls.
    emit finished();
    deleteLater();
}

HttpServer::HttpServer(ServerConnection::Router router, QObject *parent)
    : QObject(parent), _router(std::move(router))
{
    connect(&_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer()
{
    // Connections are children of this object and would otherwise be destroyed without their
    // handlers hearing aborted().
    close();
}

bool HttpServer::listen(const QHostAddress &address, quint16 preferredPort)
{
    if (_server.listen(address, preferredPort))
        return true;
    // Port 0 lets the system choose a free port, so callers must read port() afterwards. This
    // second try follows any failure of the first, whatever its cause.
    return _server.listen(address, 0);
}

quint16 HttpServer::port() const
{
    return _server.serverPort();
}

bool HttpServer::isListening() const
{
    return _server.isListening();
}

void HttpServer::close()
{
    _server.close();
    // Each abort emits finished at once, and that slot edits _connections, so the loop walks a
    // copy.
    const auto open = _connections;
    _connections.clear();
    for (const QPointer<ServerConnection> &c : open) {
        if (c)
            c->abort();
    }
}

void HttpServer::onNewConnection()
{
    // One newConnection signal can stand for several waiting sockets.
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        _connections.removeIf([](const QPointer<ServerConnection> &c) { return c.isNull(); });
        // Idle connections must not lock real peers out: at either limit the oldest
        // connection that has not sent its request head makes room. Only when every place
        // holds a real request is the new one refused.
        const QHostAddress peer = socket->peerAddress();
        const auto fromPeer = std::count_if(_connections.cbegin(), _connections.cend(),
                                            [&peer](const QPointer<ServerConnection> &c) {
                                                return c && c->request().peer == peer;
                                            });
        // With the defaults, a ninth connection from one address needs one of that address's own
        // waiting connections to go. The total is read after that eviction, so a single eviction
        // can satisfy both limits.
        const bool room = (fromPeer < _limits.maxPerPeer || evictWaiting(peer)) &&
                          (_connections.size() < _limits.maxConnections || evictWaiting({}));
        if (!room) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *connection = new ServerConnection(socket, _router, _limits, this);
        _connections.append(connection);
        connect(connection, &ServerConnection::finished, this, [this, connection] {
            _connections.removeIf(
                [connection](const QPointer<ServerConnection> &c) { return c == connection; });
        });
    }
}

bool HttpServer::evictWaiting(const std::optional<QHostAddress> &peer)
{
    QPointer<ServerConnection> oldest;
    // Connections are appended as they arrive, so the first match is the oldest. It is aborted
    // after the loop because that changes the list.
    for (const QPointer<ServerConnection> &c : std::as_const(_connections)) {
        if (c && !c->headComplete() && (!peer || c->request().peer == *peer)) {
            oldest = c;
            break;
        }
    }
    if (!oldest)
        return false;
    oldest->abort(); // leaves the list through its finished signal
    return true;
}
