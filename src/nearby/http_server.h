#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;
class QTimer;
struct http_parser;

// One request as far as its headers.
struct ServerRequest {
    QByteArray method;
    QByteArray target; // the request target as sent, query included
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<qint64> contentLength; // none when not declared or not a number
    bool chunked = false;
    QHostAddress peer;

    // The first header of that name (case-insensitive), or none.
    std::optional<QByteArray> header(QByteArrayView name) const;
    // The path without query, split at "/" with the leading empty segment dropped and
    // each segment percent-decoded.
    QStringList segments() const;
};

class ServerConnection;

// Handles one request once its headers are in. It may answer at any time through the
// connection; the body keeps arriving (and is dropped) until it does.
class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    // One chunk of the body as it arrives.
    virtual void body(ServerConnection &, QByteArrayView) {}
    // The whole body arrived. `overrun` tells that the client sent bytes past it.
    virtual void end(ServerConnection &, bool overrun) = 0;
    // The connection went away (closed, broken or timed out) before an answer.
    virtual void aborted() {}
};

// Time and size limits of the server; the defaults suit a local network.
struct HttpLimits {
    int headerTimeoutMs = 20000; // from connection to the end of the headers
    int idleTimeoutMs = 30000;   // longest silence while a request is still arriving
    int maxHeaderBytes = 16384;  // request line and headers together
    int maxConnections = 64;
    int maxPerPeer = 8; // connections from one address at a time
};

// One client connection: parses one request and answers it once, then closes.
class ServerConnection : public QObject {
    Q_OBJECT
public:
    using Router =
        std::function<std::unique_ptr<HttpHandler>(ServerConnection &, const ServerRequest &)>;

    ServerConnection(QTcpSocket *socket, const Router &router, const HttpLimits &limits,
                     QObject *parent);
    ~ServerConnection() override;

    const ServerRequest &request() const { return _request; }
    bool answered() const { return _answered; }
    // True once the request line and headers are in.
    bool headComplete() const { return _headersDone; }
    // Sends the answer (JSON or no body) and closes the connection after it.
    void respond(int status, const QByteArray &json = {});
    // Closes at once without an answer.
    void abort();

signals:
    void finished();

private:
    friend struct HttpParserCallbacks;
    void onReadyRead();
    bool checkRequestLine(QByteArrayView data);
    void fail(int status);
    void tellAborted();
    void finish();

    QTcpSocket *_socket;
    Router _router;
    HttpLimits _limits;
    std::unique_ptr<http_parser> _parser;
    ServerRequest _request;
    std::unique_ptr<HttpHandler> _handler;
    QByteArray _requestLine; // the first line, kept until its version is checked
    bool _lineChecked = false;
    bool _lastWasValue = false;
    int _headerBytes = 0;
    bool _headersDone = false;
    bool _messageDone = false;
    bool _answered = false;
    bool _finished = false;
    bool _handlerAborted = false;
    QTimer *_timer;
};

// Accepts connections and hands each request to the router.
class HttpServer : public QObject {
    Q_OBJECT
public:
    explicit HttpServer(ServerConnection::Router router, QObject *parent = nullptr);
    ~HttpServer() override;

    void setLimits(const HttpLimits &limits) { _limits = limits; }
    // Binds to all IPv4 interfaces on the port, or any free port when it is taken.
    bool listen(const QHostAddress &address, quint16 preferredPort);
    quint16 port() const;
    bool isListening() const;
    // Stops listening and closes every open connection at once.
    void close();
    int openConnections() const { return int(_connections.size()); }

private:
    void onNewConnection();
    // Closes the oldest connection (from that address, when given) still waiting for its
    // request head; false when there is none.
    bool evictWaiting(const std::optional<QHostAddress> &peer);

    QTcpServer _server;
    ServerConnection::Router _router;
    HttpLimits _limits;
    QList<QPointer<ServerConnection>> _connections;
};
