/*
 * Runs the exchange of offers and the receiving of files on top of the transport. Raw transfers
 * enter through onOffer, which emits them to a connected listener or queues them for takePending.
 * accept registers the expected files with the transport and then replies with a transfer id; the
 * transport's callbacks update the receive state through setReceive. _receiving names the current
 * transfer, and callbacks carrying another id are ignored. start stores the identity that send,
 * rename and the check for own offers rely on, so it comes first.
 */
#include "nearby/nearby.h"

#include "nearby/avahi_discovery.h"
#include "nearby/device_name.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QRandomGenerator>

namespace {
void logLine(const QString &text)
{
    qWarning().noquote() << "Mivora nearby: " + text;
}
} // namespace

QJsonArray IncomingTransfer::videos() const
{
    // A body that is not a JSON object, or has no such array, gives an empty list rather than an
    // error.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    QJsonArray out;
    for (const QJsonValue &v : doc.object().value(QLatin1String("videos")).toArray()) {
        if (v.isObject())
            out.append(v);
    }
    return out;
}

QList<TransferFile> IncomingTransfer::files() const
{
    QList<TransferFile> out;
    for (const QJsonValue &v : videos()) {
        if (auto f = TransferFile::fromRecord(v.toObject()))
            out << *f;
    }
    return out;
}

QByteArray IncomingTransfer::linksDocument() const
{
    QJsonObject doc = QJsonDocument::fromJson(body).object();
    QJsonArray links;
    for (const QJsonValue &v : doc.value(QLatin1String("videos")).toArray()) {
        // The counterpart of files(): of a link, a file record and the number 5, files() takes the
        // record and this keeps the link and the 5. Other fields of the body stay as they are.
        if (!v.isObject() || !TransferFile::fromRecord(v.toObject()))
            links.append(v);
    }
    doc.insert(QLatin1String("videos"), links);
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

qint64 IncomingTransfer::totalBytes() const
{
    qint64 total = 0;
    for (const TransferFile &f : files())
        total += f.size;
    return total;
}

double ReceiveState::fraction() const
{
    // Avoids dividing by zero. Otherwise 50 of 200 bytes gives 0.25, and a count above the total
    // stops at 1.
    if (total < 1)
        return 0;
    return qBound(0.0, double(received) / double(total), 1.0);
}

Nearby &Nearby::instance()
{
    // Created on first use and never deleted, so no destructor runs during static cleanup at exit.
    static Nearby *nearby = new Nearby(new AvahiDiscovery);
    return *nearby;
}

Nearby::Nearby(ServiceDiscovery *discovery, QObject *parent)
    : QObject(parent), _transport(discovery, this)
{
}

Nearby::~Nearby() = default;

QString Nearby::defaultDeviceName()
{
    return ::defaultDeviceName();
}

void Nearby::start(const QString &deviceId, const QString &deviceName)
{
    _deviceId = deviceId;
    _deviceName = deviceName;
    QString error;
    // A failure is only logged; callers learn the outcome from isStarted() after changed.
    if (!_transport.start(
            deviceId, deviceName, [this] { emit changed(); },
            [this](RawTransfer raw) { onOffer(std::move(raw)); }, &error))
        logLine(error);
    emit changed();
}

void Nearby::stop()
{
    _transport.stop();
    emit changed();
}

void Nearby::rename(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    // The name is handed over when the transport starts, so a new one needs a restart. This also
    // starts a transport that was stopped.
    stop();
    start(_deviceId, trimmed);
}

void Nearby::onOffer(RawTransfer raw)
{
    // Offers carrying this device's own id are declined without being shown.
    if (raw.fromId == _deviceId) {
        if (raw.reply)
            raw.reply(std::nullopt);
        return;
    }
    IncomingTransfer offer{raw.fromName, raw.fromOs, std::move(raw.body), std::move(raw.reply)};
    // With a listener the offer is handed over and not queued; without one it waits for
    // takePending.
    if (isSignalConnected(QMetaMethod::fromSignal(&Nearby::incoming))) {
        emit incoming(offer);
        return;
    }
    if (_pending.size() >= maxPending) {
        // Nobody is looking: more prompts would only pile up.
        logLine(QStringLiteral("offer from ") + offer.senderName +
                QStringLiteral(" dropped, too many waiting"));
        if (offer.reply)
            offer.reply(std::nullopt);
        return;
    }
    _pending.append(std::move(offer));
}

QList<IncomingTransfer> Nearby::takePending()
{
    QList<IncomingTransfer> out;
    // Swapping empties the queue, so each waiting offer is handed out once.
    out.swap(_pending);
    return out;
}

void Nearby::decline(const IncomingTransfer &offer)
{
    if (offer.reply)
        offer.reply(std::nullopt);
}

void Nearby::setStoreCheck(std::function<bool()> canStore)
{
    // Copied before the move below, since both this object and the transport keep the check.
    _canStore = canStore;
    _transport.setStoreCheck(std::move(canStore));
}

bool Nearby::accept(const IncomingTransfer &offer)
{
    const QList<TransferFile> files = offer.files();
    // Object entries that are not file records are items for the library: 3 entries with 2 files
    // leave one. Without such items the store check is skipped.
    const bool carriesItems = offer.videos().size() > files.size();
    if (carriesItems && _canStore && !_canStore()) {
        logLine(QStringLiteral("offer from ") + offer.senderName +
                QStringLiteral(" declined: the library cannot be written now"));
        decline(offer);
        return false;
    }
    if (files.isEmpty()) {
        if (offer.reply)
            offer.reply(QStringLiteral("none"));
        return true;
    }
    const QString folder =
        _receiveFolder.isEmpty() ? NearbyTransport::receiveFolder() : _receiveFolder;
    QString transfer;
    // Eight random bytes become 16 hex digits; the zero padding turns 10 into "0a" and keeps the
    // length fixed.
    for (int i = 0; i < 8; ++i)
        transfer += QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(256), 2, 16,
                                             QLatin1Char('0'));
    _filesLeft = int(files.size());
    _failed = false;
    qint64 total = 0;
    for (const TransferFile &f : files)
        total += f.size;
    const QString sender = offer.senderName;
    // Set before expect, so that its callbacks match. Accepting another offer replaces the id, and
    // callbacks of the earlier transfer are then ignored.
    _receiving = transfer;
    setReceive(ReceiveState{sender, 0, total, false, false, folder});

    _transport.expect(
        transfer, files, folder,
        [this, transfer, sender, total, folder] {
            if (_receiving != transfer)
                return;
            _receiving.reset();
            setReceive(ReceiveState{sender, 0, total, true, true, folder});
        },
        [this, transfer, sender, total, folder](const std::optional<QString> &path) {
            if (_receiving != transfer)
                return;
            if (!path)
                _failed = true;
            // Called once per file, with no path for a failed one. If the second of 3 files fails,
            // _failed stays set and the third call ends the receive as done and failed.
            if (--_filesLeft <= 0) {
                _receiving.reset();
                setReceive(ReceiveState{sender, total, total, true, _failed, folder});
            }
        },
        [this, transfer, sender, total, folder](qint64 bytes) {
            if (_receiving != transfer)
                return;
            setReceive(ReceiveState{sender, bytes, total, false, false, folder});
        });
    // The sender learns the id only after expect has registered it.
    if (offer.reply)
        offer.reply(transfer);
    return true;
}

void Nearby::cancelReceive()
{
    if (!_receiving)
        return;
    const QString transfer = *_receiving;
    // Cleared before drop, so a callback that drop might trigger no longer matches.
    _receiving.reset();
    _transport.drop(transfer);
    setReceive(std::nullopt);
}

void Nearby::dismissReceive()
{
    if (_receiving || !_receive)
        return;
    setReceive(std::nullopt);
}

void Nearby::setReceive(std::optional<ReceiveState> state)
{
    // The other methods change _receive only through here, so listeners are told of each change.
    _receive = std::move(state);
    emit receiveStateChanged();
}

void Nearby::send(const NearbyDevice &device, const QByteArray &offer,
                  std::shared_ptr<NearbyCancel> cancel, const QList<OutgoingFile> &files,
                  std::function<void()> accepted, std::function<void(qint64, qint64)> progress,
                  std::function<void(SendResult)> done)
{
    // Version 1 devices get the bare offer: files, cancel, accepted and progress play no part, and
    // done reports only success or failure.
    if (device.version > 1) {
        _transport.deliver(device, offer, files, std::move(cancel), _deviceId, _deviceName,
                           std::move(accepted), std::move(progress), std::move(done));
        return;
    }
    _transport.send(device, offer, _deviceId, _deviceName, [done = std::move(done)](bool ok) {
        if (done)
            done(ok ? SendResult::done : SendResult::failed);
    });
}
