#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QTcpSocket;
class QTimer;
struct http_parser;

// One HTTP request to a peer over a raw socket: the body is sent from memory or streamed
// from a file with flow control, so a large file never sits in memory.
class PeerRequest : public QObject {
    Q_OBJECT
public:
    struct Result {
        bool ok = false; // a whole response arrived
        int status = 0;
        QByteArray body;
        QString error;
    };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    PeerRequest(QString host, quint16 port, QByteArray method, QByteArray path, Headers headers,
                QObject *parent = nullptr);
    ~PeerRequest() override;

    void setBody(const QByteArray &body) { _body = body; }
    // Streams `size` bytes of the file. Before each chunk `cancelled` is asked; after each
    // chunk `progress` gets the bytes of this body sent so far.
    void setBodyFile(const QString &path, qint64 size, std::function<bool()> cancelled,
                     std::function<void(qint64)> progress);
    void setConnectTimeout(int ms) { _connectTimeoutMs = ms; }
    // Longest wait for the answer once the last byte is out.
    void setResponseTimeout(int ms) { _responseTimeoutMs = ms; }
    // Limit on the whole exchange (0: none).
    void setTotalTimeout(int ms) { _totalTimeoutMs = ms; }

    // Runs the request; `done` is called exactly once, after which the object deletes itself.
    void start(std::function<void(const Result &)> done);

private:
    friend struct PeerResponseCallbacks;
    void onConnected();
    void pump();
    void onReadyRead();
    void complete(bool ok, const QString &error = {});

    QString _host;
    quint16 _port;
    QByteArray _method;
    QByteArray _path;
    Headers _headers;
    QByteArray _body;
    QString _filePath;
    qint64 _fileSize = -1;
    std::function<bool()> _cancelled;
    std::function<void(qint64)> _progress;
    QFile _file;
    qint64 _sent = 0;
    int _connectTimeoutMs = 6000;
    int _responseTimeoutMs = 60000;
    int _totalTimeoutMs = 0;
    QTcpSocket *_socket = nullptr;
    QTimer *_timer = nullptr;
    QTimer *_total = nullptr;
    std::unique_ptr<http_parser> _parser;
    Result _result;
    bool _bodyOut = false;
    bool _messageDone = false;
    bool _done = false;
    std::function<void(const Result &)> _callback;
};
