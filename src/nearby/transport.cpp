/*
 * Tracks discovered peers, runs the local HTTP server and keeps the sessions for expected
 * transfers. start() listens before it advertises, because the advertisement carries the server's
 * port, and then browses. Discovery signals reach addService() and removeService(), which edit
 * _devices and call _change, while HTTP requests go to route(). expect() stores a session under
 * its transfer id and drop() removes it. stop() ends discovery and the server but leaves the
 * sessions in place.
 */
#include "nearby/transport.h"

#include "nearby/transport_internal.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QStandardPaths>

using nearby_detail::logLine;

namespace {

const QString serviceType = QStringLiteral("_mivora._tcp");

} // namespace

QString NearbyDevice::kind() const
{
    static const QHash<QString, QString> kinds = {
        {QStringLiteral("ios"), QStringLiteral("iPhone")},
        {QStringLiteral("ipados"), QStringLiteral("iPad")},
        {QStringLiteral("macos"), QStringLiteral("Mac")},
        {QStringLiteral("android"), QStringLiteral("Android")},
        {QStringLiteral("windows"), QStringLiteral("Windows")},
        {QStringLiteral("linux"), QStringLiteral("Linux")},
    };
    // Words are matched exactly, so "unknown", the default of os, gets this fallback too.
    return kinds.value(os, QStringLiteral("Mivora"));
}

QStringList NearbyDevice::hosts() const
{
    QStringList out = addresses;
    // Resolved names may end in the DNS root dot: "desk.local." is tried as "desk.local", after
    // all addresses.
    if (!host.isEmpty())
        out << (host.endsWith(QLatin1Char('.')) ? host.chopped(1) : host);
    return out;
}

std::optional<TransferFile> TransferFile::fromRecord(const QJsonObject &record)
{
    const QJsonValue file = record.value(QLatin1String("file"));
    if (!file.isObject())
        return std::nullopt;
    const QJsonObject o = file.toObject();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue name = o.value(QLatin1String("name"));
    const QJsonValue size = o.value(QLatin1String("size"));
    // A size sent as a string, such as "12", is refused rather than converted. As a double, a
    // whole number stays exact up to 2^53.
    if (!id.isString() || !name.isString() || !size.isDouble())
        return std::nullopt;
    return TransferFile{id.toString(), name.toString(), qint64(size.toDouble())};
}

QString sendResultName(SendResult result)
{
    switch (result) {
    case SendResult::done:
        return QStringLiteral("done");
    case SendResult::declined:
        return QStringLiteral("declined");
    case SendResult::failed:
        return QStringLiteral("failed");
    case SendResult::cancelled:
        return QStringLiteral("cancelled");
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return {};
}

NearbyTransport::NearbyTransport(ServiceDiscovery *discovery, QObject *parent)
    : QObject(parent), _discovery(discovery)
{
    if (_discovery) {
        // The transport takes ownership of the backend, which QObject deletes with its other
        // children. The destructor's stop() runs before that and can still use it.
        _discovery->setParent(this);
        connect(_discovery, &ServiceDiscovery::serviceResolved, this, &NearbyTransport::addService);
        connect(_discovery, &ServiceDiscovery::serviceRemoved, this,
                &NearbyTransport::removeService);
    }
}

NearbyTransport::~NearbyTransport()
{
    stop();
}

QString NearbyTransport::platformWord()
{
    return QStringLiteral("linux");
}

bool NearbyTransport::start(const QString &deviceId, const QString &deviceName,
                            ChangeCallback change, OfferCallback offer, QString *error)
{
    // A second start() changes nothing: its id, name and callbacks are ignored until stop() has
    // been called.
    if (_started)
        return true;
    _deviceId = deviceId;
    _change = std::move(change);
    _offer = std::move(offer);
    _server = std::make_unique<HttpServer>(
        [this](ServerConnection &c, const ServerRequest &r) { return route(c, r); });
    _server->setLimits(_limits.http);
    if (!_server->listen(QHostAddress::AnyIPv4, _preferredPort)) {
        // Without a server port() reports 0, and _started is still false, so start() can be tried
        // again.
        _server.reset();
        if (error)
            *error = QStringLiteral("the server cannot listen");
        return false;
    }
    if (_discovery) {
        // The receiving side of these keys is addService(): id keys the peer and filters out our
        // own service, os labels it, v gives the protocol version, and ip lists addresses to try
        // first.
        QMap<QString, QString> txt{{QStringLiteral("id"), deviceId},
                                   {QStringLiteral("os"), platformWord()},
                                   {QStringLiteral("v"), QStringLiteral("2")}};
        const QStringList ips = localAddresses().mid(0, 3);
        if (!ips.isEmpty())
            txt.insert(QStringLiteral("ip"), ips.join(QLatin1Char(',')));
        if (!_discovery->advertise(serviceType, deviceName, _server->port(), txt)) {
            // Without DNS-SD the server still takes offers from peers that know its address.
            logLine(QStringLiteral("not advertised: ") + _discovery->errorString());
            // Browsing is skipped on this path as well; a later refresh() still attempts it
            // because _started is set.
            _started = true;
            return true;
        }
    }
    _started = true;
    startBrowsing();
    return true;
}

void NearbyTransport::startBrowsing()
{
    if (!_discovery)
        return;
    // refresh() comes here while a browse may be running, so that one is ended before the next
    // begins.
    _discovery->stopBrowsing();
    if (!_discovery->browse(serviceType))
        logLine(QStringLiteral("not browsing: ") + _discovery->errorString());
}

void NearbyTransport::stop()
{
    if (_discovery) {
        _discovery->stopBrowsing();
        _discovery->stopAdvertising();
    }
    if (_server) {
        _server->close();
        // Deleted later: stop may be called from inside one of its requests.
        _server.release()->deleteLater();
    }
    // _change is not called here, so whoever shows the list has to clear it.
    _devices.clear();
    _started = false;
}

void NearbyTransport::refresh()
{
    if (!_started)
        return;
    // Emptied first, so peers that left without a removal event do not linger; those still present
    // return through addService().
    _devices.clear();
    if (_change)
        _change();
    startBrowsing();
}

quint16 NearbyTransport::port() const
{
    return _server ? _server->port() : 0;
}

QList<NearbyDevice> NearbyTransport::devices() const
{
    QList<NearbyDevice> out = _devices.values();
    // Names compare by character code, so "Zoe" sorts before "anna". The order of equal names is
    // unspecified.
    std::sort(out.begin(), out.end(),
              [](const NearbyDevice &a, const NearbyDevice &b) { return a.name < b.name; });
    return out;
}

void NearbyTransport::addService(const DiscoveredService &service)
{
    NearbyDevice d;
    // A peer without an id in its TXT record is keyed by its service name.
    d.id = service.txt.value(QStringLiteral("id"), service.name);
    if (d.id == _deviceId)
        return;
    d.name = service.name;
    d.os = service.txt.value(QStringLiteral("os"), QStringLiteral("unknown"));
    d.port = service.port;
    d.host = service.host;
    bool isNumber = false;
    const int v = service.txt.value(QStringLiteral("v")).toInt(&isNumber);
    // A missing or non-numeric v means version 1, the protocol with a single post.
    d.version = isNumber ? v : 1;
    auto add = [&d](const QString &a) {
        if (!a.isEmpty() && !d.addresses.contains(a))
            d.addresses << a;
    };
    for (const QString &ip : service.txt.value(QStringLiteral("ip")).split(QLatin1Char(',')))
        add(ip.trimmed());
    for (const QString &a : service.addresses) {
        if (!a.contains(QLatin1Char(':')))
            add(a);
    }
    for (const QString &a : service.addresses) {
        if (a.contains(QLatin1Char(':')))
            add(a);
    }
    // Announcing a known id again replaces the whole entry, so old addresses do not pile up.
    _devices.insert(d.id, d);
    if (_change)
        _change();
}

void NearbyTransport::removeService(const QString &name)
{
    // A removal carries only the service name while the hash is keyed by id, hence the scan.
    // _change is called even if nothing matched.
    _devices.removeIf([&name](const auto &it) { return it.value().name == name; });
    if (_change)
        _change();
}

QStringList NearbyTransport::rankAddresses(const QList<InterfaceAddress> &addresses)
{
    QList<std::pair<int, QString>> ranked;
    for (const InterfaceAddress &a : addresses) {
        const QString lower = a.interfaceName.toLower();
        int rank = 2;
        if (a.interfaceName.startsWith(QLatin1String("wlan")) || a.interfaceName == u"en0" ||
            lower.contains(QLatin1String("wi-fi")))
            rank = 0;
        else if (a.address.startsWith(QLatin1String("192.168.")) ||
                 a.address.startsWith(QLatin1String("10.")))
            rank = 1;
        ranked.append({rank, a.address});
    }
    // The stable sort keeps the system's order among addresses of equal rank.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    QStringList out;
    for (const auto &[rank, address] : ranked)
        out << address;
    return out;
}

QStringList NearbyTransport::localAddresses()
{
    QList<InterfaceAddress> all;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.isLoopback() || ip.isLinkLocal())
                continue;
            all.append({iface.name(), ip.toString()});
        }
    }
    return rankAddresses(all);
}

void NearbyTransport::expect(const QString &transferId, const QList<TransferFile> &files,
                             const QString &folder, std::function<void()> cancelled,
                             FileCallback file, ProgressCallback progress)
{
    // Shared ownership lets code that holds the session go on using it after drop(). Of files with
    // the same id the last one counts, and reusing a transfer id replaces the earlier session.
    auto session = std::make_shared<Session>();
    session->folder = folder;
    for (const TransferFile &f : files)
        session->files.insert(f.id, f);
    session->cancelled = std::move(cancelled);
    session->file = std::move(file);
    session->progress = std::move(progress);
    _sessions.insert(transferId, session);
}

bool NearbyTransport::drop(const QString &transferId)
{
    // False means the id was unknown. The session's cancelled callback is not called here.
    return _sessions.remove(transferId) > 0;
}

QString NearbyTransport::receiveFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // writableLocation() returns an empty string when the location cannot be determined.
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = base + QStringLiteral("/Mivora");
    QDir().mkpath(folder);
    return folder;
}

qint64 NearbyTransport::sizeOf(const QString &path)
{
    // QFileInfo gives 0 for a missing file, so 0 does not prove that an empty file exists.
    return QFileInfo(path).size();
}
