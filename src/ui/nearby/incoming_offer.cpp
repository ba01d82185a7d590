/*
 * Turns one offer from a peer into the strings and rows the incoming sheet reads, and carries the
 * user's answer back. The constructor takes the record array out of the offer once; the title, the
 * rows, the overflow line and the link check in accept() all read that array. accept() and
 * decline() share one flag, so the first call of either settles the offer.
 */
#include "ui/nearby/incoming_offer.h"

#include "core/fmt.h"
#include "core/l10n.h"
#include "core/link_parser.h"
#include "data/library.h"
#include "data/video.h"
#include "ui/import_action.h"
#include "ui/nearby/nearby_send_model.h"

#include <QJsonObject>
#include <QUrl>
#include <QVariantMap>

IncomingOffer::IncomingOffer(IncomingTransfer offer, Library &library, Nearby &nearby,
                             QObject *parent)
    : QObject(parent), _offer(std::move(offer)), _library(&library), _nearby(&nearby)
{
    _videos = _offer.videos();
}

QString IncomingOffer::platformIcon() const
{
    return NearbySend::platformIcon(_offer.senderOs);
}

QString IncomingOffer::title() const
{
    return L10n::trf(QStringLiteral("«{name}» хочет передать {videos}"),
                     {{QStringLiteral("name"), _offer.senderName},
                      {QStringLiteral("videos"), Fmt::items(_videos.size())}});
}

QString IncomingOffer::sizeText() const
{
    const qint64 total = _offer.totalBytes();
    return total > 0 ? Fmt::fileSize(double(total)) : QString();
}

IncomingOffer::Row IncomingOffer::rowFor(const QJsonObject &record)
{
    const QString url = record.value(QLatin1String("url")).toString();
    const QUrl uri(url.trimmed());
    if (!uri.host().isEmpty()) {
        // A stand-in item gives the title and picture the library would show for it.
        const std::optional<QString> thumb = LinkParser::youTubeThumbnail(uri);
        Video item(uri.toString(), thumb);
        item.title = record.value(QLatin1String("title")).toString();
        return {Row::Kind::link, item.displayTitle(), url, thumb.value_or(QString())};
    }
    if (const std::optional<TransferFile> file = TransferFile::fromRecord(record))
        return {Row::Kind::file,
                file->name + QStringLiteral(" · ") + Fmt::fileSize(double(file->size)),
                {},
                {}};
    return {Row::Kind::text, url, {}, {}};
}

QString IncomingOffer::moreText(int recordCount)
{
    // With four rows shown, 7 records give "и ещё 3", while 4 or fewer give an empty string.
    if (recordCount <= shownRows)
        return {};
    return L10n::trf(QStringLiteral("и ещё {n}"), {{QStringLiteral("n"), recordCount - shownRows}});
}

QVariantList IncomingOffer::rows() const
{
    // Indexed by the value of Row::Kind, so the order here must match the enum.
    static const char *const kinds[] = {"link", "file", "text"};
    QVariantList out;
    for (qsizetype i = 0; i < _videos.size() && i < shownRows; ++i) {
        const Row row = rowFor(_videos[i].toObject());
        out.append(QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(kinds[int(row.kind)])},
                               {QStringLiteral("text"), row.text},
                               {QStringLiteral("url"), row.url},
                               {QStringLiteral("thumbnailUrl"), row.thumbnailUrl}});
    }
    return out;
}

QString IncomingOffer::moreText() const
{
    return moreText(int(_videos.size()));
}

void IncomingOffer::accept()
{
    if (_answered)
        return;
    // Set before the import and its signal, so a slot that answers again from noticeRequested
    // finds the offer already settled.
    _answered = true;
    bool hasLinks = false;
    // Records of files carry an empty url, so an offer of files alone skips the import and its
    // notice.
    for (const QJsonValue &v : _videos)
        hasLinks = hasLinks || !v.toObject().value(QLatin1String("url")).toString().isEmpty();
    if (hasLinks && _library) {
        const ImportNotice notice = importAndReport(_offer.linksDocument(), *_library);
        Q_EMIT noticeRequested(notice.text, notice.icon);
    }
    // Reached with or without links: this call is what passes the acceptance on to the controller.
    if (_nearby)
        _nearby->accept(_offer);
}

void IncomingOffer::decline()
{
    if (_answered)
        return;
    _answered = true;
    if (_nearby)
        _nearby->decline(_offer);
}
