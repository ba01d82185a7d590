/*
 * Fetches the update manifest and reduces it to one offered update or nothing. check sends a GET
 * to the address from manifestUrl and passes a successful response to fromAnswer, which tests
 * status, encoding, JSON shape and build number before it returns anything. The only state kept
 * here is the address override.
 */
#include "services/updates.h"

#include "services/http_client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>

#include <cmath>

namespace {

// The static is returned by reference, so setManifestUrl and manifestUrl work on the same
// optional.
std::optional<QUrl> &manifestOverride()
{
    static std::optional<QUrl> url;
    return url;
}

// A member that must be text when present: none when absent or null, an error otherwise.
bool readText(const QJsonObject &o, const QString &key, QString &into)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString())
        return false;
    into = v.toString();
    return true;
}

} // namespace

QUrl Updates::manifestUrl()
{
    return manifestOverride().value_or(QUrl(QString::fromUtf16(defaultManifestAddress)));
}

void Updates::setManifestUrl(std::optional<QUrl> url)
{
    manifestOverride() = std::move(url);
}

QString Updates::platformKey()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#else
    return QStringLiteral("linux");
#endif
}

void Updates::check(QObject *context, std::function<void(std::optional<AppUpdate>)> done)
{
    HttpRequest request;
    request.url = manifestUrl();
    request.timeLimitMs = timeLimitMs;
    HttpClient::get(request, context, [done = std::move(done)](const HttpResponse &r) {
        done(r.ok() ? fromAnswer(r.status, r.body) : std::nullopt);
    });
}

std::optional<AppUpdate> Updates::fromAnswer(int status, const QByteArray &body)
{
    if (status != 200)
        return std::nullopt;
    // The decoder runs only for its error flag, so bytes that are not valid UTF-8 are refused
    // before parsing; the decoded text is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(body);
    if (utf8.hasError())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject manifest = doc.object();

    double build = 0;
    const QJsonValue buildValue = manifest.value(QLatin1String("build"));
    if (!buildValue.isUndefined() && !buildValue.isNull()) {
        if (!buildValue.isDouble())
            return std::nullopt;
        build = std::trunc(buildValue.toDouble()); // 9.9 is build 9
    }
    AppUpdate update;
    // A missing or non-object "downloads" leaves the link empty, which the last test turns into
    // none. A link that is not text is refused here.
    const QJsonValue downloads = manifest.value(QLatin1String("downloads"));
    if (downloads.isObject() && !readText(downloads.toObject(), platformKey(), update.download))
        return std::nullopt;
    if (!readText(manifest, QStringLiteral("version"), update.version) ||
        !readText(manifest, QStringLiteral("notes"), update.notes))
        return std::nullopt;
    // A manifest without a build still has 0 here and offers nothing; 10.7 was cut to 10 and
    // passes.
    if (build < firstNewerBuild || update.download.isEmpty())
        return std::nullopt;
    return update;
}

bool Updates::isOpenable(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}
