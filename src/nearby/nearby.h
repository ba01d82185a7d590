#pragma once

#include "nearby/transport.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One offer (or version 1 post) from a peer, as the interface shows it.
struct IncomingTransfer {
    QString senderName;
    QString senderOs;
    QByteArray body;
    // Absent for version 1 posts.
    std::function<void(const std::optional<QString> &)> reply;

    // The body's "videos" entries that are objects.
    QJsonArray videos() const;
    QList<TransferFile> files() const;
    // The body without its file records: what the library imports, so that files are not
    // counted as links it skipped.
    QByteArray linksDocument() const;
    qint64 totalBytes() const;
};

// Progress of the receive in progress.
struct ReceiveState {
    QString senderName;
    qint64 received = 0;
    qint64 total = 0;
    bool done = false;
    bool failed = false;
    QString folder;

    double fraction() const;
    bool operator==(const ReceiveState &) const = default;
};

// Owns nearby sharing: the transport, the peers, incoming offers and the receive state.
class Nearby : public QObject {
    Q_OBJECT
public:
    // The one controller of the process, with the system's DNS-SD backend.
    static Nearby &instance();
    // A controller with its own transport; discovery may be absent (no peers are found).
    explicit Nearby(ServiceDiscovery *discovery, QObject *parent = nullptr);
    ~Nearby() override;

    void start(const QString &deviceId, const QString &deviceName);
    void stop();
    void rename(const QString &name);
    void refresh() { _transport.refresh(); }
    QList<NearbyDevice> devices() const { return _transport.devices(); }
    bool isStarted() const { return _transport.isStarted(); }
    QString deviceId() const { return _deviceId; }
    QString deviceName() const { return _deviceName; }
    NearbyTransport &transport() { return _transport; }

    QList<IncomingTransfer> takePending();
    // Whether the library can take offered items now (a copy that only reads it, or a library
    // another writer holds, cannot). Offers with items that cannot be stored are declined,
    // never taken; offers of files alone only need the receive folder.
    void setStoreCheck(std::function<bool()> canStore);
    // False when the offer was declined instead, because it could not be stored.
    bool accept(const IncomingTransfer &offer);
    void decline(const IncomingTransfer &offer);
    void cancelReceive();
    // Clears a finished receive's state (the banner's "done"); a running one stays.
    void dismissReceive();
    const std::optional<ReceiveState> &receiveState() const { return _receive; }
    // Where accepted files go; the Downloads subfolder unless set (tests, headless runs).
    void setReceiveFolder(const QString &folder) { _receiveFolder = folder; }

    void send(const NearbyDevice &device, const QByteArray &offer,
              std::shared_ptr<NearbyCancel> cancel, const QList<OutgoingFile> &files,
              std::function<void()> accepted, std::function<void(qint64, qint64)> progress,
              std::function<void(SendResult)> done);

    // The computer's name, or "Mivora" when the system reports none.
    static QString defaultDeviceName();

    static constexpr int maxPending = 8;

signals:
    void changed();
    void incoming(const IncomingTransfer &offer);
    void receiveStateChanged();

private:
    void onOffer(RawTransfer raw);
    void setReceive(std::optional<ReceiveState> state);

    NearbyTransport _transport;
    QString _deviceId;
    QString _deviceName;
    QList<IncomingTransfer> _pending;
    std::optional<ReceiveState> _receive;
    std::optional<QString> _receiving; // transfer id of the receive in progress
    int _filesLeft = 0;
    bool _failed = false;
    QString _receiveFolder;
    std::function<bool()> _canStore;
};
