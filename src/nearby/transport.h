#pragma once

#include "nearby/discovery.h"
#include "nearby/http_server.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// One discovered peer.
struct NearbyDevice {
    QString id;
    QString name;
    QString os = QStringLiteral("unknown");
    QStringList addresses;
    int port = 0;
    QString host;
    int version = 1;

    // A label for the peer's platform word.
    QString kind() const;
    // The hosts to try, in order: the addresses, then the host name without its final dot.
    QStringList hosts() const;
};

// One file of an offer.
struct TransferFile {
    QString id;
    QString name;
    qint64 size = 0;

    // The file described by an offer record, or none when the record is not a file record.
    static std::optional<TransferFile> fromRecord(const QJsonObject &record);
};

struct OutgoingFile {
    TransferFile file;
    QString path;
};

enum class SendResult { done, declined, failed, cancelled };
QString sendResultName(SendResult result);

// Set by the sending side to stop a running delivery.
class NearbyCancel {
public:
    void cancel() { _set = true; }
    bool isCancelled() const { return _set; }

private:
    std::atomic<bool> _set = false;
};

// An offer or version 1 post as the server hands it on. A version 1 post has no reply.
struct RawTransfer {
    QString fromId;
    QString fromName;
    QString fromOs;
    QByteArray body;
    // The transfer id to accept with, or none to decline. Only the first call counts.
    std::function<void(const std::optional<QString> &)> reply;
};

// Limits that keep a hostile or broken peer from holding resources.
struct NearbyLimits {
    qint64 maxOfferBytes = 20'000'000;
    int offerTimeoutMs = 180'000; // the longest wait for the user's answer
    int uploadAnswerMs = 60'000;  // the longest wait for an upload's answer after its last byte
    int connectTimeoutMs = 6'000;
    int v1TimeoutMs = 6'000;
    int pendingPerSender = 3; // offers awaiting an answer from one address
    int pendingTotal = 8;
    HttpLimits http;
};

// The wire protocol between copies: HTTP server, DNS-SD advertisement and browsing, and the
// sending side.
class NearbyTransport : public QObject {
    Q_OBJECT
public:
    using ChangeCallback = std::function<void()>;
    using OfferCallback = std::function<void(RawTransfer)>;
    using FileCallback = std::function<void(const std::optional<QString> &path)>;
    using ProgressCallback = std::function<void(qint64 bytes)>;

    static constexpr quint16 defaultPort = 47470;

    // Without a discovery backend the transport serves and sends but finds no peers.
    explicit NearbyTransport(ServiceDiscovery *discovery = nullptr, QObject *parent = nullptr);
    ~NearbyTransport() override;

    void setLimits(const NearbyLimits &limits) { _limits = limits; }
    // Asked when an offer or version 1 post with items has arrived: false when the items could
    // not be stored now, and it is declined (version 1: answered 503) instead of taken.
    void setStoreCheck(std::function<bool()> canStore) { _canStore = std::move(canStore); }
    const NearbyLimits &limits() const { return _limits; }
    void setPreferredPort(quint16 port) { _preferredPort = port; }
    // The platform word sent and advertised.
    static QString platformWord();

    // Returns false with a message when the server cannot listen. Advertising or browsing
    // failures are logged and leave the server running.
    bool start(const QString &deviceId, const QString &deviceName, ChangeCallback change,
               OfferCallback offer, QString *error = nullptr);
    void stop();
    void refresh();
    bool isStarted() const { return _started; }
    quint16 port() const;
    QList<NearbyDevice> devices() const;

    void expect(const QString &transferId, const QList<TransferFile> &files, const QString &folder,
                std::function<void()> cancelled, FileCallback file, ProgressCallback progress);
    bool drop(const QString &transferId);

    static QString receiveFolder();
    static qint64 sizeOf(const QString &path);

    // Version 2: offer, then each file. `done` gets the result once.
    void deliver(const NearbyDevice &device, const QByteArray &offer,
                 const QList<OutgoingFile> &files, std::shared_ptr<NearbyCancel> cancel,
                 const QString &ownId, const QString &ownName, std::function<void()> accepted,
                 std::function<void(qint64 sent, qint64 total)> progress,
                 std::function<void(SendResult)> done);
    // Version 1: one post of the document; `done` gets whether a host took it.
    void send(const NearbyDevice &device, const QByteArray &document, const QString &ownId,
              const QString &ownName, std::function<void(bool)> done);

    // The name a received file gets when stored in a folder that holds nothing of it yet:
    // never a path, never hidden parent references, short enough for the file system.
    static QString safeName(const QString &name);
    // The first free name in the folder for a received file's name.
    static QString _freeName(const QString &folder, const QString &name);
    // Moves a finished temporary file to the first free name, never replacing a file.
    static std::optional<QString> claimFreeName(const QString &tempPath, const QString &folder,
                                                const QString &name);

    // Local addresses best first (loopback and link-local left out).
    static QStringList localAddresses();
    struct InterfaceAddress {
        QString interfaceName;
        QString address;
    };
    static QStringList rankAddresses(const QList<InterfaceAddress> &addresses);

    // Discovery events; public so that they can be driven without a daemon.
    void addService(const DiscoveredService &service);
    void removeService(const QString &name);

private:
    struct Session;
    struct Pending;
    friend class OfferHandler;
    friend class UploadHandler;
    std::unique_ptr<HttpHandler> route(ServerConnection &connection, const ServerRequest &request);
    void startBrowsing();

    ServiceDiscovery *_discovery;
    NearbyLimits _limits;
    quint16 _preferredPort = defaultPort;
    bool _started = false;
    QString _deviceId;
    ChangeCallback _change;
    OfferCallback _offer;
    std::function<bool()> _canStore;
    QHash<QString, NearbyDevice> _devices;
    QHash<QString, std::shared_ptr<Session>> _sessions;
    std::unique_ptr<HttpServer> _server;
    QHash<QString, int> _pendingBySender;
    int _pendingTotal = 0;
};
