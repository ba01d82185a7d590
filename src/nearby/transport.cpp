#include "nearby/transport.h"

#include "nearby/peer_request.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString serviceType = QStringLiteral("_mivora._tcp");

// A JSON string literal for hand-written objects whose key order matters.
QByteArray jsonString(const QString &s)
{
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

const QByteArray okTrue = R"({"ok":true})";
const QByteArray okFalse = R"({"ok":false})";

// True when the body is a JSON object with a "videos" list.
bool isOfferBody(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError && doc.isObject() &&
           doc.object().value(QLatin1String("videos")).isArray();
}

RawTransfer rawFrom(const ServerRequest &request)
{
    RawTransfer raw;
    const auto name = request.header("X-Mivora-From-Name");
    raw.fromName = name ? QUrl::fromPercentEncoding(*name) : QStringLiteral("Mivora");
    raw.fromId = QString::fromUtf8(request.header("X-Mivora-From-Id").value_or(QByteArray()));
    raw.fromOs = QString::fromUtf8(request.header("X-Mivora-From-Os").value_or(QByteArray()));
    return raw;
}

void logLine(const QString &text)
{
    qWarning().noquote() << "Mivora nearby: " + text;
}

QString randomHex(int bytes)
{
    QString out;
    for (int i = 0; i < bytes; ++i)
        out += QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(256), 2, 16,
                                        QLatin1Char('0'));
    return out;
}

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
    return kinds.value(os, QStringLiteral("Mivora"));
}

QStringList NearbyDevice::hosts() const
{
    QStringList out = addresses;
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
    return {};
}

struct NearbyTransport::Session {
    QString folder;
    QHash<QString, TransferFile> files;
    qint64 received = 0;
    std::function<void()> cancelled;
    FileCallback file;
    ProgressCallback progress;
};

// ----- server handlers

// Holds one offer until the user answers, the time runs out or the sender goes away.
class OfferHandler : public HttpHandler {
public:
    OfferHandler(NearbyTransport *t, bool v1) : _t(t), _v1(v1) {}
    ~OfferHandler() override { release(); }

    void body(ServerConnection &c, QByteArrayView chunk) override
    {
        if (_body.size() + chunk.size() > _t->_limits.maxOfferBytes) {
            c.respond(413);
            return;
        }
        _body.append(chunk);
    }

    void end(ServerConnection &c, bool) override
    {
        if (!isOfferBody(_body)) {
            c.respond(400);
            return;
        }
        RawTransfer raw = rawFrom(c.request());
        raw.body = _body;
        _body.clear();
        if (_v1) {
            c.respond(202, okTrue);
            if (_t->_offer)
                _t->_offer(std::move(raw));
            return;
        }
        const QString sender = c.request().peer.toString();
        if (_t->_pendingBySender.value(sender) >= _t->_limits.pendingPerSender ||
            _t->_pendingTotal >= _t->_limits.pendingTotal) {
            // A flood of offers is declined at once instead of piling up prompts.
            c.respond(200, R"({"accepted":false})");
            return;
        }
        _sender = sender;
        _t->_pendingBySender[sender] += 1;
        _t->_pendingTotal += 1;
        _holding = true;

        // The answer may come after this handler is gone; the shared state outlives it.
        auto state = std::make_shared<QPointer<ServerConnection>>(&c);
        QPointer<NearbyTransport> transport = _t;
        auto timer = std::make_shared<QPointer<QTimer>>(new QTimer(&c));
        raw.reply = [state, timer](const std::optional<QString> &transfer) {
            QPointer<ServerConnection> connection = *state;
            *state = nullptr;
            if (!connection || connection->answered())
                return;
            if (*timer)
                (*timer)->stop();
            if (transfer)
                connection->respond(200, R"({"accepted":true,"transfer":)" + jsonString(*transfer) +
                                             '}');
            else
                connection->respond(200, R"({"accepted":false})");
        };
        (*timer)->setSingleShot(true);
        QObject::connect(*timer, &QTimer::timeout, &c,
                         [reply = raw.reply] { reply(std::nullopt); });
        (*timer)->start(_t->_limits.offerTimeoutMs);
        if (_t->_offer)
            _t->_offer(std::move(raw));
    }

private:
    void release()
    {
        if (!_holding || !_t)
            return;
        _holding = false;
        if (--_t->_pendingBySender[_sender] <= 0)
            _t->_pendingBySender.remove(_sender);
        _t->_pendingTotal -= 1;
    }

    QPointer<NearbyTransport> _t;
    bool _v1;
    QByteArray _body;
    QString _sender;
    bool _holding = false;
};

// Writes one uploaded file under a temporary name and gives it its final name only whole.
class UploadHandler : public HttpHandler {
public:
    UploadHandler(NearbyTransport *t, QString transferId,
                  std::shared_ptr<NearbyTransport::Session> session, TransferFile file)
        : _t(t), _transferId(std::move(transferId)), _session(std::move(session)),
          _file(std::move(file))
    {
    }
    ~UploadHandler() override { discardTemp(); }

    bool open()
    {
        QDir().mkpath(_session->folder);
        for (int attempt = 0; attempt < 8; ++attempt) {
            _temp.setFileName(_session->folder + QStringLiteral("/.mivora-") + randomHex(8) +
                              QStringLiteral(".part"));
            if (_temp.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return true;
        }
        logLine(QStringLiteral("cannot write in ") + _session->folder + QStringLiteral(": ") +
                _temp.errorString());
        return false;
    }

    void body(ServerConnection &, QByteArrayView chunk) override
    {
        if (!_writeOk || !_temp.isOpen())
            return;
        if (_count + chunk.size() > _file.size) {
            _writeOk = false; // more than the offer announced: never stored
            return;
        }
        if (_temp.write(chunk.data(), chunk.size()) != chunk.size()) {
            logLine(QStringLiteral("write failed: ") + _temp.errorString());
            _writeOk = false;
            return;
        }
        _count += chunk.size();
        if (_t && _t->_sessions.value(_transferId) == _session && _session->progress)
            _session->progress(_session->received + _count);
    }

    void end(ServerConnection &c, bool overrun) override
    {
        const auto declared = c.request().contentLength;
        bool complete = _writeOk && !overrun && declared && *declared == _count &&
                        _count == _file.size && _temp.isOpen() && _temp.flush();
        _temp.close();
        _session->received += _count;
        const bool alive = _t && _t->_sessions.value(_transferId) == _session;
        if (!alive) {
            discardTemp();
            c.respond(200);
            return;
        }
        std::optional<QString> path;
        if (complete) {
            path = NearbyTransport::claimFreeName(_temp.fileName(), _session->folder, _file.name);
            if (path)
                _tempClaimed = true;
            else
                logLine(QStringLiteral("could not store ") + _file.name);
        }
        discardTemp();
        auto session = _session;
        c.respond(path ? 200 : 400, path ? okTrue : okFalse);
        if (session->file)
            session->file(path);
    }

    void aborted() override
    {
        discardTemp();
        if (_t && _t->_sessions.value(_transferId) == _session && _session->file)
            _session->file(std::nullopt);
    }

private:
    void discardTemp()
    {
        if (_tempClaimed || _temp.fileName().isEmpty())
            return;
        _temp.close();
        QFile::remove(_temp.fileName());
        _tempClaimed = true;
    }

    QPointer<NearbyTransport> _t;
    QString _transferId;
    std::shared_ptr<NearbyTransport::Session> _session;
    TransferFile _file;
    QFile _temp;
    qint64 _count = 0;
    bool _writeOk = true;
    bool _tempClaimed = false;
};

// Answers at once, whatever the body.
class FixedHandler : public HttpHandler {
public:
    FixedHandler(int status, QByteArray json) : _status(status), _json(std::move(json)) {}
    void end(ServerConnection &c, bool) override { c.respond(_status, _json); }

private:
    int _status;
    QByteArray _json;
};

// ----- transport

NearbyTransport::NearbyTransport(ServiceDiscovery *discovery, QObject *parent)
    : QObject(parent), _discovery(discovery)
{
    if (_discovery) {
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
    if (_started)
        return true;
    _deviceId = deviceId;
    _change = std::move(change);
    _offer = std::move(offer);
    _server = std::make_unique<HttpServer>(
        [this](ServerConnection &c, const ServerRequest &r) { return route(c, r); });
    _server->setLimits(_limits.http);
    if (!_server->listen(QHostAddress::AnyIPv4, _preferredPort)) {
        _server.reset();
        if (error)
            *error = QStringLiteral("the server cannot listen");
        return false;
    }
    if (_discovery) {
        QMap<QString, QString> txt{{QStringLiteral("id"), deviceId},
                                   {QStringLiteral("os"), platformWord()},
                                   {QStringLiteral("v"), QStringLiteral("2")}};
        const QStringList ips = localAddresses().mid(0, 3);
        if (!ips.isEmpty())
            txt.insert(QStringLiteral("ip"), ips.join(QLatin1Char(',')));
        if (!_discovery->advertise(serviceType, deviceName, _server->port(), txt)) {
            // Without DNS-SD the server still takes offers from peers that know its address.
            logLine(QStringLiteral("not advertised: ") + _discovery->errorString());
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
    _devices.clear();
    _started = false;
}

void NearbyTransport::refresh()
{
    if (!_started)
        return;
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
    std::sort(out.begin(), out.end(),
              [](const NearbyDevice &a, const NearbyDevice &b) { return a.name < b.name; });
    return out;
}

void NearbyTransport::addService(const DiscoveredService &service)
{
    NearbyDevice d;
    d.id = service.txt.value(QStringLiteral("id"), service.name);
    if (d.id == _deviceId)
        return;
    d.name = service.name;
    d.os = service.txt.value(QStringLiteral("os"), QStringLiteral("unknown"));
    d.port = service.port;
    d.host = service.host;
    bool isNumber = false;
    const int v = service.txt.value(QStringLiteral("v")).toInt(&isNumber);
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
    _devices.insert(d.id, d);
    if (_change)
        _change();
}

void NearbyTransport::removeService(const QString &name)
{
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
    return _sessions.remove(transferId) > 0;
}

QString NearbyTransport::receiveFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = base + QStringLiteral("/Mivora");
    QDir().mkpath(folder);
    return folder;
}

qint64 NearbyTransport::sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

QString NearbyTransport::safeName(const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    bool meaningful = false; // anything besides replaced characters, spaces and dots
    for (const QChar ch : name) {
        const char16_t u = ch.unicode();
        // Separators and characters other systems forbid, and control characters (NUL too).
        if (u < 0x20 || u == 0x7f || QStringView(u"/\\:*?\"<>|").contains(ch)) {
            clean += QLatin1Char('-');
            continue;
        }
        clean += ch;
        meaningful = meaningful || !(ch.isSpace() || ch == QLatin1Char('.'));
    }
    clean = clean.trimmed();
    // Nothing left to name the file by; "." and ".." would name the folder or its parent.
    if (!meaningful)
        return QStringLiteral("file");
    // Leave room under the usual 255-byte limit for " (n)" and the file system.
    constexpr int maxBytes = 200;
    if (clean.toUtf8().size() > maxBytes) {
        const qsizetype dot = clean.lastIndexOf(QLatin1Char('.'));
        QString ext = dot > 0 ? clean.mid(dot) : QString();
        if (ext.toUtf8().size() > 40)
            ext.clear();
        QString stem = ext.isEmpty() ? clean : clean.left(dot);
        while (!stem.isEmpty() && (stem + ext).toUtf8().size() > maxBytes) {
            stem.chop(1);
            if (!stem.isEmpty() && stem.back().isHighSurrogate())
                stem.chop(1);
        }
        clean = stem.trimmed() + ext;
        if (clean.isEmpty() || (clean.startsWith(QLatin1Char('.')) && stem.trimmed().isEmpty()))
            clean = QStringLiteral("file") + ext;
    }
    return clean;
}

namespace {
// The candidates of a free name, in order; `n` = 1 is the clean name itself.
QString candidate(const QString &folder, const QString &clean, int n)
{
    if (n == 1)
        return folder + QLatin1Char('/') + clean;
    const qsizetype dot = clean.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot > 0 ? clean.mid(dot) : QString();
    const QString stem = dot > 0 ? clean.left(dot) : clean;
    return folder + QLatin1Char('/') + stem + QStringLiteral(" (") + QString::number(n) +
           QLatin1Char(')') + ext;
}
} // namespace

QString NearbyTransport::_freeName(const QString &folder, const QString &name)
{
    const QString clean = safeName(name);
    for (int n = 1;; ++n) {
        const QString path = candidate(folder, clean, n);
        if (!QFileInfo::exists(path))
            return path;
    }
}

std::optional<QString> NearbyTransport::claimFreeName(const QString &tempPath,
                                                      const QString &folder, const QString &name)
{
    const QString clean = safeName(name);
    const QByteArray from = QFile::encodeName(tempPath);
    for (int n = 1; n < 100000; ++n) {
        const QString path = candidate(folder, clean, n);
        const QByteArray to = QFile::encodeName(path);
        // Taken atomically: two uploads of one name never replace each other.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0)
            return path;
        if (errno == EEXIST)
            continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // File systems without the no-replace rename: a hard link is just as exclusive.
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return path;
            }
            if (errno == EEXIST)
                continue;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::unique_ptr<HttpHandler> NearbyTransport::route(ServerConnection &c, const ServerRequest &r)
{
    const QStringList seg = r.segments();
    const bool post = r.method == "POST";
    const QString path = QStringLiteral("/") + seg.join(QLatin1Char('/'));
    if (r.method == "GET" && path == u"/mivora/v1/hello") {
        c.respond(200, R"({"app":"Mivora","v":2,"id":)" + jsonString(_deviceId) + R"(,"os":)" +
                           jsonString(platformWord()) + '}');
        return nullptr;
    }
    if (post && (path == u"/mivora/v2/offer" || path == u"/mivora/v1/send")) {
        const bool v1 = path == u"/mivora/v1/send";
        // Checked before reading: an oversized body is never read.
        if (r.contentLength && *r.contentLength > _limits.maxOfferBytes) {
            c.respond(413);
            return nullptr;
        }
        if (!v1 && (_pendingBySender.value(r.peer.toString()) >= _limits.pendingPerSender ||
                    _pendingTotal >= _limits.pendingTotal)) {
            c.respond(200, R"({"accepted":false})");
            return nullptr;
        }
        return std::make_unique<OfferHandler>(this, v1);
    }
    if (post && seg.size() == 5 && seg[2] == u"upload") {
        const auto session = _sessions.value(seg[3]);
        if (!session || !session->files.contains(seg[4])) {
            c.respond(410);
            return nullptr;
        }
        const TransferFile file = session->files.value(seg[4]);
        // Only the exact size the offer announced is written.
        if (!r.contentLength || *r.contentLength != file.size) {
            c.respond(400, okFalse);
            if (session->file)
                session->file(std::nullopt);
            return nullptr;
        }
        auto handler = std::make_unique<UploadHandler>(this, seg[3], session, file);
        if (!handler->open()) {
            c.respond(400, okFalse);
            if (session->file)
                session->file(std::nullopt);
            return nullptr;
        }
        return handler;
    }
    if (post && seg.size() == 4 && seg[2] == u"cancel") {
        if (const auto session = _sessions.take(seg[3]); session && session->cancelled)
            session->cancelled();
        return std::make_unique<FixedHandler>(200, okTrue);
    }
    c.respond(404);
    return nullptr;
}

// ----- sending side

namespace {

PeerRequest::Headers senderHeaders(const QString &ownId, const QString &ownName)
{
    return {{"X-Mivora-From-Name", QUrl::toPercentEncoding(ownName)},
            {"X-Mivora-From-Id", ownId.toUtf8()},
            {"X-Mivora-From-Os", NearbyTransport::platformWord().toUtf8()}};
}

QString urlHost(const QString &host)
{
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}

// One version 2 delivery from offer to last upload.
class Delivery : public QObject {
public:
    Delivery(const NearbyLimits &limits, NearbyDevice device, QByteArray offer,
             QList<OutgoingFile> files, std::shared_ptr<NearbyCancel> cancel,
             PeerRequest::Headers headers, std::function<void()> accepted,
             std::function<void(qint64, qint64)> progress, std::function<void(SendResult)> done)
        : _limits(limits), _device(std::move(device)), _hosts(_device.hosts()),
          _offer(std::move(offer)), _files(std::move(files)), _cancel(std::move(cancel)),
          _headers(std::move(headers)), _accepted(std::move(accepted)),
          _progress(std::move(progress)), _done(std::move(done))
    {
        for (const OutgoingFile &f : _files)
            _total += f.file.size;
    }

    void tryHost(int index)
    {
        if (index >= _hosts.size()) {
            finish(SendResult::failed);
            return;
        }
        _host = _hosts[index];
        auto headers = _headers;
        headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
        auto *request = new PeerRequest(_host, quint16(_device.port), "POST", "/mivora/v2/offer",
                                        headers, this);
        request->setBody(_offer);
        request->setConnectTimeout(_limits.connectTimeoutMs);
        request->setResponseTimeout(_limits.offerTimeoutMs);
        request->start([this, index](const PeerRequest::Result &r) {
            QJsonObject answer;
            if (r.ok && r.status == 200) {
                QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                const QString text = strict.decode(r.body);
                QJsonParseError error;
                const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
                if (!strict.hasError() && error.error == QJsonParseError::NoError &&
                    doc.isObject()) {
                    answer = doc.object();
                    onAnswer(answer);
                    return;
                }
            }
            logLine(QStringLiteral("offer to ") + _host + QStringLiteral(" failed: ") +
                    (r.ok ? QStringLiteral("status ") + QString::number(r.status) : r.error));
            tryHost(index + 1);
        });
    }

private:
    void onAnswer(const QJsonObject &answer)
    {
        if (answer.value(QLatin1String("accepted")) != QJsonValue(true)) {
            finish(SendResult::declined);
            return;
        }
        if (_accepted)
            _accepted();
        _transfer = answer.value(QLatin1String("transfer")).toString();
        upload(0);
    }

    void upload(int index)
    {
        if (index >= _files.size()) {
            finish(SendResult::done);
            return;
        }
        const OutgoingFile &f = _files[index];
        const QByteArray path = "/mivora/v2/upload/" + QUrl::toPercentEncoding(_transfer) + '/' +
                                QUrl::toPercentEncoding(f.file.id);
        auto *request = new PeerRequest(_host, quint16(_device.port), "POST", path, _headers, this);
        request->setConnectTimeout(_limits.connectTimeoutMs);
        request->setResponseTimeout(_limits.uploadAnswerMs);
        const qint64 before = _sentBefore;
        request->setBodyFile(
            f.path, f.file.size, [cancel = _cancel] { return cancel && cancel->isCancelled(); },
            [this, before](qint64 sent) {
                if (_progress)
                    _progress(before + sent, _total);
            });
        request->start([this, index](const PeerRequest::Result &r) {
            if (!r.ok) {
                if (_cancel && _cancel->isCancelled()) {
                    sendCancel();
                    return;
                }
                logLine(QStringLiteral("upload failed: ") + r.error);
                finish(SendResult::failed);
                return;
            }
            if (r.status != 200) {
                logLine(QStringLiteral("upload refused with status ") + QString::number(r.status));
                finish(SendResult::failed);
                return;
            }
            _sentBefore += _files[index].file.size;
            upload(index + 1);
        });
    }

    void sendCancel()
    {
        auto *request = new PeerRequest(_host, quint16(_device.port), "POST",
                                        "/mivora/v2/cancel/" + QUrl::toPercentEncoding(_transfer),
                                        _headers, this);
        request->setConnectTimeout(_limits.connectTimeoutMs);
        request->setResponseTimeout(_limits.connectTimeoutMs);
        request->start([this](const PeerRequest::Result &) { finish(SendResult::cancelled); });
    }

    void finish(SendResult result)
    {
        auto done = std::move(_done);
        deleteLater();
        if (done)
            done(result);
    }

    NearbyLimits _limits;
    NearbyDevice _device;
    QStringList _hosts;
    QByteArray _offer;
    QList<OutgoingFile> _files;
    std::shared_ptr<NearbyCancel> _cancel;
    PeerRequest::Headers _headers;
    std::function<void()> _accepted;
    std::function<void(qint64, qint64)> _progress;
    std::function<void(SendResult)> _done;
    QString _host;
    QString _transfer;
    qint64 _total = 0;
    qint64 _sentBefore = 0;
};

// One version 1 post, tried at each host in turn.
class V1Post : public QObject {
public:
    V1Post(const NearbyLimits &limits, const NearbyDevice &device, QByteArray document,
           PeerRequest::Headers headers, std::function<void(bool)> done)
        : _limits(limits), _hosts(device.hosts()), _port(quint16(device.port)),
          _document(std::move(document)), _headers(std::move(headers)), _done(std::move(done))
    {
    }

    void tryHost(int index)
    {
        if (index >= _hosts.size()) {
            finish(false);
            return;
        }
        const QString host = _hosts[index];
        auto *request = new PeerRequest(host, _port, "POST", "/mivora/v1/send", _headers, this);
        request->setBody(_document);
        request->setConnectTimeout(_limits.v1TimeoutMs);
        request->setTotalTimeout(_limits.v1TimeoutMs);
        request->start([this, host, index](const PeerRequest::Result &r) {
            if (r.ok && (r.status == 200 || r.status == 202)) {
                finish(true);
                return;
            }
            logLine(QStringLiteral("post to ") + urlHost(host) + QStringLiteral(" failed: ") +
                    (r.ok ? QStringLiteral("status ") + QString::number(r.status) : r.error));
            tryHost(index + 1);
        });
    }

private:
    void finish(bool ok)
    {
        auto done = std::move(_done);
        deleteLater();
        if (done)
            done(ok);
    }

    NearbyLimits _limits;
    QStringList _hosts;
    quint16 _port;
    QByteArray _document;
    PeerRequest::Headers _headers;
    std::function<void(bool)> _done;
};

} // namespace

void NearbyTransport::deliver(const NearbyDevice &device, const QByteArray &offer,
                              const QList<OutgoingFile> &files,
                              std::shared_ptr<NearbyCancel> cancel, const QString &ownId,
                              const QString &ownName, std::function<void()> accepted,
                              std::function<void(qint64, qint64)> progress,
                              std::function<void(SendResult)> done)
{
    auto *delivery = new Delivery(_limits, device, offer, files, std::move(cancel),
                                  senderHeaders(ownId, ownName), std::move(accepted),
                                  std::move(progress), std::move(done));
    delivery->setParent(this);
    delivery->tryHost(0);
}

void NearbyTransport::send(const NearbyDevice &device, const QByteArray &document,
                           const QString &ownId, const QString &ownName,
                           std::function<void(bool)> done)
{
    auto headers = senderHeaders(ownId, ownName);
    headers.prepend(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    auto *post = new V1Post(_limits, device, document, headers, std::move(done));
    post->setParent(this);
    post->tryHost(0);
}
