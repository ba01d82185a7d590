/*
 * Sends transfers to another device over HTTP. Each call creates a short-lived object that works
 * through a chain of requests, where the callback of one request starts the next. A delivery
 * offers its file list to the device's hosts in turn, keeps the first host that gives a readable
 * answer, then uploads the files one after another to that host. The older protocol makes a single
 * post and moves on to the next host on failure. Both kinds end in their finish method, which
 * schedules the object's deletion and reports the result.
 */
#include "nearby/transport.h"

#include "nearby/peer_request.h"
#include "nearby/transport_internal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>

using nearby_detail::logLine;

namespace {

// The name is percent-encoded because it may hold characters that do not belong in a header: "My
// PC" travels as "My%20PC". The receiving side undoes this for the name alone, so the id and the
// system word go as plain UTF-8.
PeerRequest::Headers senderHeaders(const QString &ownId, const QString &ownName)
{
    return {{"X-Mivora-From-Name", QUrl::toPercentEncoding(ownName)},
            {"X-Mivora-From-Id", ownId.toUtf8()},
            {"X-Mivora-From-Os", NearbyTransport::platformWord().toUtf8()}};
}

// A host containing a colon is taken for an IPv6 literal and put in brackets, so "a::b" becomes
// "[a::b]". Names and IPv4 hosts pass unchanged.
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
        // The sum is the fixed second argument of every progress report, so it has to be complete
        // before the first upload starts.
        for (const OutgoingFile &f : _files)
            _total += f.file.size;
    }

    // Only a failure to get a readable answer moves on to the next host. A device that answers and
    // declines ends the delivery, so the user there is not asked again through another host.
    void tryHost(int index)
    {
        if (index >= _hosts.size()) {
            finish(SendResult::failed);
            return;
        }
        // Later uploads and the cancel request go to the host remembered here, since that is where
        // the offer was answered.
        _host = _hosts[index];
        // The content type goes on a copy, because _headers is used again for uploads and
        // cancellation, whose bodies are not JSON.
        auto headers = _headers;
        headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
        auto *request = new PeerRequest(_host, quint16(_device.port), "POST", "/mivora/v2/offer",
                                        headers, this);
        request->setBody(_offer);
        request->setConnectTimeout(_limits.connectTimeoutMs);
        // The receiver may hold the request open until its user decides, so waiting for the answer
        // has its own limit, separate from the one for connecting.
        request->setResponseTimeout(_limits.offerTimeoutMs);
        request->start([this, index](const PeerRequest::Result &r) {
            QJsonObject answer;
            if (r.ok && r.status == 200) {
                // Stateless makes an incomplete sequence at the end of the body count as an error
                // as well. The result must be stored as a QString before hasError is asked,
                // because the decoding happens in that conversion.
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
            // Reached for a transport error, a status other than 200, or a 200 whose body is not a
            // valid UTF-8 JSON object. In the last case the log shows "status 200".
            logLine(QStringLiteral("offer to ") + _host + QStringLiteral(" failed: ") +
                    (r.ok ? QStringLiteral("status ") + QString::number(r.status) : r.error));
            tryHost(index + 1);
        });
    }

private:
    void onAnswer(const QJsonObject &answer)
    {
        // Only the JSON boolean true counts as acceptance. A missing field, the string "true" or
        // the number 1 all end as declined.
        if (answer.value(QLatin1String("accepted")) != QJsonValue(true)) {
            finish(SendResult::declined);
            return;
        }
        // Runs before the first upload is started, so the caller learns of the acceptance ahead of
        // any progress report.
        if (_accepted)
            _accepted();
        _transfer = answer.value(QLatin1String("transfer")).toString();
        upload(0);
    }

    // Sends one file and calls itself for the next from the completion callback, so there is one
    // upload under way at a time. An accepted offer without files is done at once.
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
        // The bytes of the files already finished, fixed for this upload. With files of 100 and 50
        // bytes, 20 bytes into the second one the report is 120 of 150.
        const qint64 before = _sentBefore;
        // The closure holds its own reference to the cancel token, so the token stays valid for as
        // long as the request may ask. A null token means the delivery cannot be cancelled.
        request->setBodyFile(
            f.path, f.file.size, [cancel = _cancel] { return cancel && cancel->isCancelled(); },
            [this, before](qint64 sent) {
                if (_progress)
                    _progress(before + sent, _total);
            });
        request->start([this, index](const PeerRequest::Result &r) {
            if (!r.ok) {
                // A failed request counts as a cancellation whenever the token is set, whatever
                // error the request reports. Otherwise it is a real failure and is logged.
                if (_cancel && _cancel->isCancelled()) {
                    sendCancel();
                    return;
                }
                logLine(QStringLiteral("upload failed: ") + r.error);
                finish(SendResult::failed);
                return;
            }
            // One refused file ends the whole delivery; the files after it are not tried.
            if (r.status != 200) {
                logLine(QStringLiteral("upload refused with status ") + QString::number(r.status));
                finish(SendResult::failed);
                return;
            }
            // Must be added before the next upload starts, because that call takes its starting
            // point for progress from this sum.
            _sentBefore += _files[index].file.size;
            upload(index + 1);
        });
    }

    // Tells the receiver to drop the transfer, then reports cancelled whatever comes of the
    // request. The connect limit also bounds the wait for the answer, since nothing depends on its
    // content.
    void sendCancel()
    {
        auto *request = new PeerRequest(_host, quint16(_device.port), "POST",
                                        "/mivora/v2/cancel/" + QUrl::toPercentEncoding(_transfer),
                                        _headers, this);
        request->setConnectTimeout(_limits.connectTimeoutMs);
        request->setResponseTimeout(_limits.connectTimeoutMs);
        request->start([this](const PeerRequest::Result &) { finish(SendResult::cancelled); });
    }

    // The callback is taken out first so that it can be called only once. deleteLater waits for
    // the event loop, so this object still exists while the callback runs; its requests are its
    // children and go with it.
    void finish(SendResult result)
    {
        auto done = std::move(_done);
        deleteLater();
        if (done)
            done(result);
    }

    NearbyLimits _limits;
    NearbyDevice _device;
    // Filled from _device, not from the constructor's parameter, which has been moved from by
    // then. It must therefore stay declared after _device.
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
    // Grows only when a file has been answered with 200.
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

    // Both limits are set on each request, so every host tried gets a fresh allowance and the
    // longest wait grows with the number of hosts.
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
            // The receiver in this program answers 202 once it has taken the document; 200 is
            // accepted as well. Any other status counts as a failure at this host and the next one
            // is tried.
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
    // Same order as in Delivery: take the callback, schedule the deletion, then report.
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
    // The delivery keeps its own copies of the device, offer and file list, so the caller's
    // objects need not outlive this call.
    auto *delivery = new Delivery(_limits, device, offer, files, std::move(cancel),
                                  senderHeaders(ownId, ownName), std::move(accepted),
                                  std::move(progress), std::move(done));
    // Parented so that an unfinished delivery is destroyed together with the transport.
    delivery->setParent(this);
    // With an empty host list this finishes immediately, so done may run before deliver returns.
    delivery->tryHost(0);
}

void NearbyTransport::send(const NearbyDevice &device, const QByteArray &document,
                           const QString &ownId, const QString &ownName,
                           std::function<void(bool)> done)
{
    auto headers = senderHeaders(ownId, ownName);
    // The document is the only thing V1Post sends, so its content type can sit in the shared
    // headers, unlike in a delivery. As above, done may run before this returns when there are no
    // hosts.
    headers.prepend(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    auto *post = new V1Post(_limits, device, document, headers, std::move(done));
    post->setParent(this);
    post->tryHost(0);
}
