/*
 * Answers HTTP GETs on a loopback port from a table of canned replies and keeps a record of what
 * was asked. A test fills the table, points the client at origin() and then lets the event loop
 * run, since accepting, reading and answering all happen in its callbacks. Each socket gathers
 * bytes until its header is complete; the request is then recorded, matched by path and answered
 * from a timer.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <utility>

// A local HTTP/1.1 server on 127.0.0.1 that answers GETs with canned responses, so the
// real client code runs over real sockets. Requests are matched by path, which under
// the client's test seam begins with the original host ("/www.youtube.com/oembed").
class FixtureServer : public QObject {
public:
    // Tests fill this by position, so the order of the fields matters: {200, {}, "late", 150} is a
    // reply held back for 150 ms.
    struct Reply {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int delayMs = 0;
        // Read the request and never answer.
        bool hang = false;
    };
    // Path and query stay as sent, percent-encoding included; the query comes without its question
    // mark.
    struct Request {
        QByteArray path;
        QByteArray query;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    FixtureServer()
    {
        // No port is given to listen(), so the system picks a free one and several servers can run
        // side by side.
        QObject::connect(&_server, &QTcpServer::newConnection, this, [this] { accept(); });
        _server.listen(QHostAddress::LocalHost);
    }

    QUrl origin() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()));
    }

    // A second call for the same path replaces the first reply. The query plays no part in the
    // match.
    void on(const QByteArray &path, Reply reply) { _routes.insert(path, std::move(reply)); }
    void onText(const QByteArray &path, const QByteArray &body,
                const QByteArray &type = "text/html; charset=utf-8", int status = 200)
    {
        on(path, {status, {{"Content-Type", type}}, body});
    }
    void onFile(const QByteArray &path, const QString &fixture,
                const QByteArray &type = "text/html; charset=utf-8")
    {
        onText(path, read(fixture), type);
    }
    void redirect(const QByteArray &path, const QByteArray &location, int status = 302)
    {
        on(path, {status, {{"Location", location}}, "moved"});
    }

    // A fixture that can't be opened ends the whole test program through qFatal, not just the
    // running test.
    static QByteArray read(const QString &fixture)
    {
        QFile f(QStringLiteral(MIVORA_FIXTURES "/services/") + fixture);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", qPrintable(fixture));
        return f.readAll();
    }

    const QList<Request> &requests() const { return _requests; }
    QList<QByteArray> paths() const
    {
        QList<QByteArray> out;
        for (const Request &r : _requests)
            out.append(r.path);
        return out;
    }
    // Gives the first match or null. The pointer leads into the list, so don't keep it across
    // another request, which may move the items.
    const Request *find(const QByteArray &path) const
    {
        for (const Request &r : _requests) {
            if (r.path == path)
                return &r;
        }
        return nullptr;
    }
    // How many answers have fallen due: written out, or dropped because the client had hung
    // up by then.
    int settled() const { return _settled; }
    // Called as each request arrives, before it is answered.
    std::function<void(const Request &)> onRequest;

private:
    void accept()
    {
        while (QTcpSocket *socket = _server.nextPendingConnection()) {
            socket->setParent(this);
            // Shared between calls of the lambda, so a header that arrives in several pieces adds
            // up.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0 || buffer->isEmpty())
                    return;
                const QByteArray head = buffer->left(end);
                buffer->clear();
                answer(socket, head);
            });
            // Deleted later because the signal comes from the socket itself.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void answer(QTcpSocket *socket, const QByteArray &head)
    {
        // "GET /a?x=1 HTTP/1.1" gives path "/a" and query "x=1". Splitting at line feeds leaves a
        // carriage return on each line, which trimmed() removes.
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QByteArray target = requestLine.value(1);
        Request r;
        const qsizetype q = target.indexOf('?');
        r.path = q < 0 ? target : target.left(q);
        r.query = q < 0 ? QByteArray() : target.mid(q + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                 lines[i].mid(colon + 1).trimmed());
        }
        // Recorded before the callback and the lookup, so onRequest can still set the reply for
        // this very request.
        _requests.append(r);
        if (onRequest)
            onRequest(r);
        const Reply reply = _routes.value(r.path, Reply{404, {}, "not found"});
        if (reply.hang)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Fixture\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n";
        for (const auto &[name, value] : reply.headers)
            out += name + ": " + value + "\r\n";
        out += "\r\n" + reply.body;
        // The client may hang up during the delay, which deletes the socket; the guard then turns
        // null.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, this, [this, guard, out] {
            ++_settled;
            if (!guard)
                return;
            guard->write(out);
            // Closes only once the pending bytes are written.
            guard->disconnectFromHost();
        });
    }

    QTcpServer _server;
    QHash<QByteArray, Reply> _routes;
    QList<Request> _requests;
    int _settled = 0;
};
