/*
 * Receives transfers: route looks at a request's head and either answers it there or returns a
 * handler that takes the body. An offer is collected whole and passed to the transport's offer
 * callback; under version 2 the connection then stays open until a reply, a timeout or its own
 * end. Uploads are taken only for a transfer listed in _sessions and a file that session names,
 * and they reach their final name after every size check has passed. Cancelling removes the
 * session, which running uploads notice by comparing their own pointer with the map. The pending
 * counters limit how many offers wait at once.
 */
#include "nearby/transport.h"

#include "nearby/transport_internal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using nearby_detail::jsonString;
using nearby_detail::logLine;
using nearby_detail::randomHex;

namespace {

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

// True when the body holds a record besides file records: an item to store in the library.
bool carriesItems(const QByteArray &body)
{
    const QJsonArray videos =
        QJsonDocument::fromJson(body).object().value(QLatin1String("videos")).toArray();
    return std::any_of(videos.begin(), videos.end(), [](const QJsonValue &v) {
        return v.isObject() && !TransferFile::fromRecord(v.toObject());
    });
}

// Reverses what the sending side does to its headers: only the name is percent-decoded. A missing
// name gets a default, while a missing id or system stays empty.
RawTransfer rawFrom(const ServerRequest &request)
{
    RawTransfer raw;
    const auto name = request.header("X-Mivora-From-Name");
    raw.fromName = name ? QUrl::fromPercentEncoding(*name) : QStringLiteral("Mivora");
    raw.fromId = QString::fromUtf8(request.header("X-Mivora-From-Id").value_or(QByteArray()));
    raw.fromOs = QString::fromUtf8(request.header("X-Mivora-From-Os").value_or(QByteArray()));
    return raw;
}

} // namespace

// Holds one offer until the user answers, the time runs out or the sender goes away.
class OfferHandler : public HttpHandler {
public:
    OfferHandler(NearbyTransport *t, bool v1) : _t(t), _v1(v1) {}
    // Gives the pending place back however the request ended, so no path through end has to do it.
    ~OfferHandler() override { release(); }

    void body(ServerConnection &c, QByteArrayView chunk) override
    {
        // Catches bodies whose length was not declared, which route cannot judge from the head.
        // The limit itself is allowed: with a limit of 100 and 90 bytes held, a chunk of 10 is
        // kept and one of 11 gets 413.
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
        // Offers made up of files alone pass even when the library cannot be written. Without a
        // _canStore callback, storing is taken to be possible.
        if (carriesItems(raw.body) && _t->_canStore && !_t->_canStore()) {
            // Taking it now would lose it: the sender learns at once that it did not arrive.
            logLine(QStringLiteral("offer from ") + raw.fromName +
                    QStringLiteral(" declined: the library cannot be written now"));
            // Version 1 has no field for declining, so only an error status tells that sender its
            // document was not taken. Version 2 senders read the refusal from the JSON.
            if (_v1)
                c.respond(503);
            else
                c.respond(200, R"({"accepted":false})");
            return;
        }
        // Version 1 is answered before the offer is shown, so its sender is not kept waiting and
        // raw.reply is not set. It takes no pending place either.
        if (_v1) {
            c.respond(202, okTrue);
            if (_t->_offer)
                _t->_offer(std::move(raw));
            return;
        }
        const QString sender = c.request().peer.toString();
        // Checked again although route did so at the head, because other offers may have taken the
        // last places while this body was arriving. With a limit of 2 per sender, the third
        // waiting offer is declined.
        if (_t->_pendingBySender.value(sender) >= _t->_limits.pendingPerSender ||
            _t->_pendingTotal >= _t->_limits.pendingTotal) {
            // A flood of offers is declined at once instead of piling up prompts.
            c.respond(200, R"({"accepted":false})");
            return;
        }
        // The key is remembered so that release lowers the same entry. _holding marks that this
        // handler was counted, and handlers that returned earlier leave the counters alone.
        _sender = sender;
        _t->_pendingBySender[sender] += 1;
        _t->_pendingTotal += 1;
        _holding = true;

        // The answer may come after this handler is gone; the shared state outlives it.
        auto state = std::make_shared<QPointer<ServerConnection>>(&c);
        QPointer<NearbyTransport> transport = _t;
        // The timer belongs to the connection and goes with it. The closure holds it through a
        // QPointer, so a late reply finds null instead of a deleted timer.
        auto timer = std::make_shared<QPointer<QTimer>>(new QTimer(&c));
        raw.reply = [state, timer](const std::optional<QString> &transfer) {
            // Every copy of the closure shares this state, so the first call takes the connection
            // and later ones find nothing. A user's answer and the timeout therefore cannot both
            // respond.
            QPointer<ServerConnection> connection = *state;
            *state = nullptr;
            // The sender may have gone, or the request may have been answered another way; the
            // reply is then dropped silently.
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
        // Takes a copy of raw.reply, so it has to come before raw is moved into the offer
        // callback. A timeout is sent as an ordinary decline.
        QObject::connect(*timer, &QTimer::timeout, &c,
                         [reply = raw.reply] { reply(std::nullopt); });
        (*timer)->start(_t->_limits.offerTimeoutMs);
        if (_t->_offer)
            _t->_offer(std::move(raw));
    }

private:
    // Does nothing for a handler that was not counted, or when the transport is gone and its
    // counters with it. Entries that reach zero are removed, so the map does not grow with every
    // sender ever seen.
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

    // Must succeed before the handler is given a body, since body ignores chunks while no file is
    // open. NewOnly refuses an existing name, so a clash leads to another random name; a folder
    // that cannot be written fails on every attempt and is logged once at the end.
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
        // After the first failure the remaining chunks are ignored and the outcome is left to end.
        if (!_writeOk || !_temp.isOpen())
            return;
        if (_count + chunk.size() > _file.size) {
            _writeOk = false; // more than the offer announced: never stored
            return;
        }
        // A short write, as on a full disk, marks the file as failed. Writes are buffered, so some
        // errors appear only at the flush in end.
        if (_temp.write(chunk.data(), chunk.size()) != chunk.size()) {
            logLine(QStringLiteral("write failed: ") + _temp.errorString());
            _writeOk = false;
            return;
        }
        _count += chunk.size();
        // Reported only while the map still holds this very session. The sum covers uploads that
        // have already ended: with 100 bytes received before and 20 of this file, it says 120.
        if (_t && _t->_sessions.value(_transferId) == _session && _session->progress)
            _session->progress(_session->received + _count);
    }

    void end(ServerConnection &c, bool overrun) override
    {
        const auto declared = c.request().contentLength;
        // The declared length, the bytes counted and the offered size must all agree; 990 bytes of
        // an announced 1000 are not stored. The flush stands last so that it runs only for a file
        // that passed, and its failure also counts as incomplete.
        bool complete = _writeOk && !overrun && declared && *declared == _count &&
                        _count == _file.size && _temp.isOpen() && _temp.flush();
        // Closed before claimFreeName gets the file, as Windows does not normally let an open file
        // be renamed or removed.
        _temp.close();
        _session->received += _count;
        const bool alive = _t && _t->_sessions.value(_transferId) == _session;
        // The transfer was withdrawn while the file was arriving. The bytes are dropped, the
        // sender still gets 200 and the session's callback is not called.
        if (!alive) {
            discardTemp();
            c.respond(200);
            return;
        }
        std::optional<QString> path;
        if (complete) {
            path = NearbyTransport::claimFreeName(_temp.fileName(), _session->folder, _file.name);
            // Marks the temporary file as taken over, so that the discardTemp call below leaves it
            // alone. When no name could be claimed, the same call removes it.
            if (path)
                _tempClaimed = true;
            else
                logLine(QStringLiteral("could not store ") + _file.name);
        }
        discardTemp();
        // A local reference keeps the session alive, so that after respond only local variables
        // are used, even if answering ends this handler.
        auto session = _session;
        c.respond(path ? 200 : 400, path ? okTrue : okFalse);
        if (session->file)
            session->file(path);
    }

    // Sends no answer. The session hears of a failed file only if it is still the current one,
    // just as in end.
    void aborted() override
    {
        discardTemp();
        if (_t && _t->_sessions.value(_transferId) == _session && _session->file)
            _session->file(std::nullopt);
    }

private:
    // May be called repeatedly: end, aborted and the destructor all use it, and the flag lets the
    // removal happen once.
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
    // True when there is nothing left to remove, either because the file got its final name or
    // because it was deleted.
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

// A null result means the request has been answered here already. Otherwise the returned handler
// receives the body and gives the answer.
std::unique_ptr<HttpHandler> NearbyTransport::route(ServerConnection &c, const ServerRequest &r)
{
    const QStringList seg = r.segments();
    const bool post = r.method == "POST";
    const QString path = QStringLiteral("/") + seg.join(QLatin1Char('/'));
    // Uploads and cancellations name a transfer only under the second generation's prefix.
    const bool v2 = seg.size() >= 2 && seg[0] == u"mivora" && seg[1] == u"v2";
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
        // Turns a flood away before its bodies are read. Nothing is counted yet; that happens in
        // OfferHandler::end, once the offer is really waiting.
        if (!v1 && (_pendingBySender.value(r.peer.toString()) >= _limits.pendingPerSender ||
                    _pendingTotal >= _limits.pendingTotal)) {
            c.respond(200, R"({"accepted":false})");
            return nullptr;
        }
        return std::make_unique<OfferHandler>(this, v1);
    }
    if (post && v2 && seg.size() == 5 && seg[2] == u"upload") {
        const auto session = _sessions.value(seg[3]);
        // An unknown transfer and a file the offer did not list both get 410, as does every upload
        // after a cancellation.
        if (!session || !session->files.contains(seg[4])) {
            c.respond(410);
            return nullptr;
        }
        const TransferFile file = session->files.value(seg[4]);
        // Only the exact size the offer announced is written.
        if (!r.contentLength || *r.contentLength != file.size) {
            c.respond(400, okFalse);
            // The session is told too, so that whoever follows it counts this file as failed
            // instead of waiting for it.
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
    if (post && v2 && seg.size() == 4 && seg[2] == u"cancel") {
        // The session leaves the map before its callback runs, so uploads still running stop
        // reporting at once. Cancelling an unknown or already cancelled transfer also gets 200.
        if (const auto session = _sessions.take(seg[3]); session && session->cancelled)
            session->cancelled();
        return std::make_unique<FixedHandler>(200, okTrue);
    }
    // Also the answer for a known path with the wrong method, such as a GET on the offer path.
    c.respond(404);
    return nullptr;
}
