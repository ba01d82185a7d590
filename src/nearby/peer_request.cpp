/*
 * Runs one HTTP/1.1 exchange on a QTcpSocket, driven by socket and timer signals. start() arms the
 * timers and connects, onConnected() writes the head, and pump() feeds a file body whenever
 * bytesWritten shows that the queue has drained a little. onReadyRead() passes incoming bytes to
 * http_parser, whose callbacks fill _result and set _messageDone. Success, failure, timeout and
 * cancellation all end in complete(), which _done lets through once. The body and the timeouts
 * must be set before start().
 */
#include "nearby/peer_request.h"

#include <QTcpSocket>
#include <QTimer>

#include <http_parser.h>

namespace {
// pump() checks the queue before each read, so the queue can reach just under queueLimit plus one
// chunk: 1.25 MiB.
constexpr qint64 chunkSize = 256 * 1024;
// Enough queued bytes to keep the socket busy without holding the file in memory.
constexpr qint64 queueLimit = 1024 * 1024;
// Answers of peers are small JSON objects.
constexpr qsizetype maxAnswer = 1024 * 1024;
} // namespace

// http_parser takes plain function pointers, so these static functions find their request through
// p->data, which start() sets.
struct PeerResponseCallbacks {
    static PeerRequest *self(http_parser *p) { return static_cast<PeerRequest *>(p->data); }
    static int onHeadersComplete(http_parser *p)
    {
        self(p)->_result.status = p->status_code;
        return 0;
    }
    static int onBody(http_parser *p, const char *at, size_t n)
    {
        PeerRequest *r = self(p);
        // Exactly 1 MiB still passes. The non-zero return stops the parser with an error, which
        // onReadyRead() reports as a malformed answer.
        if (r->_result.body.size() + qsizetype(n) > maxAnswer)
            return -1;
        r->_result.body.append(at, qsizetype(n));
        return 0;
    }
    static int onMessageComplete(http_parser *p)
    {
        self(p)->_messageDone = true;
        // Pausing makes http_parser_execute return here with HPE_PAUSED, so bytes after the first
        // response are not parsed.
        http_parser_pause(p, 1);
        return 0;
    }
    static const http_parser_settings &settings()
    {
        static const http_parser_settings s = [] {
            http_parser_settings v;
            http_parser_settings_init(&v);
            v.on_headers_complete = onHeadersComplete;
            v.on_body = onBody;
            v.on_message_complete = onMessageComplete;
            return v;
        }();
        return s;
    }
};

PeerRequest::PeerRequest(QString host, quint16 port, QByteArray method, QByteArray path,
                         Headers headers, QObject *parent)
    : QObject(parent), _host(std::move(host)), _port(port), _method(std::move(method)),
      _path(std::move(path)), _headers(std::move(headers)), _parser(std::make_unique<http_parser>())
{
}

// Defined here because the header only declares http_parser, and unique_ptr needs the complete
// type to delete it.
PeerRequest::~PeerRequest() = default;

// A non-empty path selects the file over _body. The size becomes the Content-Length, so a shorter
// file fails the request and bytes beyond it stay unsent.
void PeerRequest::setBodyFile(const QString &path, qint64 size, std::function<bool()> cancelled,
                              std::function<void(qint64)> progress)
{
    _filePath = path;
    _fileSize = size;
    _cancelled = std::move(cancelled);
    _progress = std::move(progress);
}

void PeerRequest::start(std::function<void(const Result &)> done)
{
    _callback = std::move(done);
    http_parser_init(_parser.get(), HTTP_RESPONSE);
    _parser->data = this;
    _socket = new QTcpSocket(this);
    _timer = new QTimer(this);
    _timer->setSingleShot(true);
    // One timer covers two waits, for the connection and for the answer; the socket state tells
    // which ran out. It is stopped while a file is being queued.
    connect(_timer, &QTimer::timeout, this, [this] {
        complete(false, _socket->state() == QAbstractSocket::ConnectedState
                            ? QStringLiteral("no answer in time")
                            : QStringLiteral("connection timed out"));
    });
    if (_totalTimeoutMs > 0) {
        _total = new QTimer(this);
        _total->setSingleShot(true);
        connect(_total, &QTimer::timeout, this,
                [this] { complete(false, QStringLiteral("request timed out")); });
        _total->start(_totalTimeoutMs);
    }
    if (!_filePath.isEmpty()) {
        _file.setFileName(_filePath);
        if (!_file.open(QIODevice::ReadOnly)) {
            // Queued so that the callback does not run before start() has returned.
            QMetaObject::invokeMethod(
                this, [this] { complete(false, _file.errorString()); }, Qt::QueuedConnection);
            return;
        }
    }
    connect(_socket, &QTcpSocket::connected, this, &PeerRequest::onConnected);
    connect(_socket, &QTcpSocket::bytesWritten, this, &PeerRequest::pump);
    connect(_socket, &QTcpSocket::readyRead, this, &PeerRequest::onReadyRead);
    connect(_socket, &QTcpSocket::disconnected, this, [this] {
        onReadyRead();
        if (!_done) {
            // Some servers end the body by closing.
            http_parser_execute(_parser.get(), &PeerResponseCallbacks::settings(), nullptr, 0);
            // The zero-length call tells the parser that input has ended. A body without a stated
            // length completes then; one cut short of its Content-Length leaves _messageDone false
            // and fails.
            complete(_messageDone, QStringLiteral("connection closed"));
        }
    });
    connect(_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError)
            return; // handled on disconnect, after the last bytes are read
        complete(false, _socket->errorString());
    });
    _timer->start(_connectTimeoutMs);
    _socket->connectToHost(_host, _port);
}

void PeerRequest::onConnected()
{
    _timer->stop();
    const qint64 length = _filePath.isEmpty() ? _body.size() : _fileSize;
    // An IPv6 literal needs brackets in the Host header: fe80::1 becomes [fe80::1].
    const QByteArray host =
        _host.contains(QLatin1Char(':')) ? '[' + _host.toUtf8() + ']' : _host.toUtf8();
    QByteArray head = _method + ' ' + _path + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : _headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    _socket->write(head);
    if (_filePath.isEmpty()) {
        _socket->write(_body);
        _bodyOut = true;
        _timer->start(_responseTimeoutMs);
        return;
    }
    pump();
}

void PeerRequest::pump()
{
    if (_done || _bodyOut || _filePath.isEmpty() ||
        _socket->state() != QAbstractSocket::ConnectedState)
        return;
    while (_sent < _fileSize && _socket->bytesToWrite() < queueLimit) {
        if (_cancelled && _cancelled()) {
            complete(false, QStringLiteral("cancelled"));
            return;
        }
        const QByteArray chunk = _file.read(qMin(chunkSize, _fileSize - _sent));
        // The promised Content-Length has already been sent, so a short file can only end in an
        // abort.
        if (chunk.isEmpty()) {
            complete(false, QStringLiteral("file ended early: ") + _filePath);
            return;
        }
        _socket->write(chunk);
        _sent += chunk.size();
        if (_progress)
            _progress(_sent);
        if (_done)
            return;
    }
    // An empty file skips the loop and arrives here at once. The answer timer starts when the last
    // chunk is queued, not when it has left the socket.
    if (_sent >= _fileSize) {
        _bodyOut = true;
        _file.close();
        _timer->start(_responseTimeoutMs);
    }
}

void PeerRequest::onReadyRead()
{
    if (_done)
        return;
    while (_socket->bytesAvailable() > 0 && !_messageDone) {
        const QByteArray data = _socket->read(64 * 1024);
        http_parser_execute(_parser.get(), &PeerResponseCallbacks::settings(), data.constData(),
                            size_t(data.size()));
        const auto err = static_cast<http_errno>(_parser->http_errno);
        if (err != HPE_OK && err != HPE_PAUSED) {
            complete(false, QStringLiteral("malformed answer"));
            return;
        }
    }
    // An answer may arrive before the body is out and ends the upload. ok is then true whatever
    // the status, so callers must check both.
    if (_messageDone)
        complete(true);
}

void PeerRequest::complete(bool ok, const QString &error)
{
    if (_done)
        return;
    _done = true;
    _result.ok = ok;
    if (!ok)
        _result.error = error;
    _timer->stop();
    if (_total)
        _total->stop();
    // Disconnected before abort(), which would otherwise emit disconnected into the handler from
    // start().
    _socket->disconnect(this);
    _socket->abort();
    // The callback and result become locals, so nothing here touches the object once the callback
    // runs.
    auto callback = std::move(_callback);
    const Result result = _result;
    deleteLater();
    if (callback)
        callback(result);
}
