#include "services/metadata.h"

#include "core/ids.h"
#include "core/link_parser.h"
#include "services/http_client.h"
#include "services/metadata_endpoints.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

using Found = MetadataService::Outcome<Metadata>;

bool has(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// An empty text carries nothing.
std::optional<QString> nonEmpty(QString text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// A member that must be text when present: absent or null gives none, any other type
// is an error.
std::optional<QString> textMember(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw std::runtime_error(QStringLiteral("\"%1\" is not text").arg(key).toStdString());
    return nonEmpty(v.toString());
}

std::optional<double> numberMember(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        throw std::runtime_error(QStringLiteral("\"%1\" is not a number").arg(key).toStdString());
    return v.toDouble();
}

std::optional<double> positiveNumber(const QJsonValue &v)
{
    if (v.isDouble() && v.toDouble() > 0)
        return v.toDouble();
    return std::nullopt;
}

std::optional<double> positiveDecimal(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double d = text->toDouble(&ok);
    if (!ok || !std::isfinite(d) || d <= 0)
        return std::nullopt;
    return d;
}

void logFailure(const QUrl &uri, const QString &error)
{
    qWarning().noquote() << QStringLiteral("Mivora: metadata for ") + uri.toString() +
                                QStringLiteral(" failed: ") + error;
}

// Following a short link one hop at a time.
struct Resolution {
    QUrl start;
    QUrl current;
    int hops = 0;
    QObject *context = nullptr;
    std::function<void(std::optional<QUrl>)> then;

    void finish()
    {
        if (current == start)
            then(std::nullopt);
        else
            then(current);
    }
};

void resolveHop(const std::shared_ptr<Resolution> &r)
{
    if (r->hops == MetadataService::maxResolveHops) {
        r->finish();
        return;
    }
    ++r->hops;
    HttpRequest request;
    request.url = r->current;
    request.headers = {{"User-Agent", MetadataEndpoints::browserUserAgent.toByteArray()}};
    request.timeLimitMs = MetadataService::timeLimitMs;
    request.followRedirects = false;
    request.headOnly = true;
    HttpClient::get(request, r->context, [r](const HttpResponse &response) {
        if (!response.ok()) {
            r->then(std::nullopt);
            return;
        }
        const auto location = response.header("location");
        if (!response.isRedirect() || !location || location->isEmpty()) {
            r->finish();
            return;
        }
        const QUrl next = r->current.resolved(QUrl::fromEncoded(*location, QUrl::TolerantMode));
        if (!next.isValid()) {
            r->then(std::nullopt);
            return;
        }
        r->current = next;
        if (LinkParser::identify(next)) {
            r->finish();
            return;
        }
        resolveHop(r);
    });
}

// A query text with every component encoded strictly, so "+" and "&" inside a link
// survive the trip.
QString encodedQuery(const MetadataService::Query &query)
{
    QString out;
    for (const auto &[key, value] : query) {
        if (!out.isEmpty())
            out += u'&';
        out += QueryMap::encodeComponent(key) + u'=' + QueryMap::encodeComponent(value);
    }
    return out;
}

QUrl withQuery(const QString &address, const MetadataService::Query &query)
{
    return QUrl::fromEncoded((address + u'?' + encodedQuery(query)).toUtf8(), QUrl::StrictMode);
}

// The first string value of a JSON member in page source, still escaped.
std::optional<QString> memberText(const QRegularExpression &pattern, const QString &page)
{
    const QRegularExpressionMatch m = pattern.match(page);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

// An escaped JSON string body read with the JSON rules; none when it is not valid.
std::optional<QString> decodeJsonString(const QString &escaped)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson("[\"" + escaped.toUtf8() + "\"]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    return doc.array().at(0).toString();
}

QRegularExpression stringMemberPattern(const char *name)
{
    return QRegularExpression(
        QStringLiteral("\"%1\"\\s*:\\s*\"((?:[^\"\\\\]++|\\\\.)*+)\"").arg(QLatin1String(name)));
}

} // namespace

// ---- Metadata ----

void Metadata::merge(const Metadata &other)
{
    const auto fill = [](std::optional<QString> &mine, const std::optional<QString> &theirs) {
        if (!has(mine) && has(theirs))
            mine = theirs;
    };
    fill(title, other.title);
    fill(author, other.author);
    fill(authorUrl, other.authorUrl);
    fill(thumbnailUrl, other.thumbnailUrl);
    if (!aspectRatio)
        aspectRatio = other.aspectRatio;
    if (!duration)
        duration = other.duration;
    if (!publishedAt)
        publishedAt = other.publishedAt;
    if (!resolvedUrl)
        resolvedUrl = other.resolvedUrl;
    if (other.description.value_or(QString()).size() > description.value_or(QString()).size())
        description = other.description;
}

// ---- fetch ----

// One fetch in progress. It is the context of its own requests, so deleting it (when
// the caller's context goes away) abandons them.
class MetadataService::Fetch : public QObject {
public:
    Fetch(const QUrl &uri, QObject *context, Done done)
        : _uri(uri), _context(context), _hasContext(context != nullptr), _done(std::move(done))
    {
        if (context)
            connect(context, &QObject::destroyed, this, [this] { deleteLater(); });
    }

    void start()
    {
        if (!LinkParser::needsResolution(_uri)) {
            identified();
            return;
        }
        _resolve(_uri, this, [this](std::optional<QUrl> address) {
            if (address) {
                _uri = LinkParser::normalize(*address);
                _m.resolvedUrl = _uri;
            }
            identified();
        });
    }

private:
    void identified()
    {
        _identity = LinkParser::identify(_uri);
        if (_identity && _identity->source == Source::youtube) {
            _m.thumbnailUrl = youTubeImage();
            _m.aspectRatio = _identity->kind == LinkKind::shortVideo ? 0.5625 : 16.0 / 9.0;
        }
        _source = Sources::detect(_uri);
        guarded([this] { bySource(); });
    }

    QString youTubeImage() const
    {
        return MetadataEndpoints::youTubeThumbnail.toString() + _identity->id +
               MetadataEndpoints::youTubeThumbnailFile.toString();
    }

    void bySource()
    {
        switch (_source) {
        case Source::youtube:
            youTube();
            return;
        case Source::vimeo:
            _oembed(QUrl(MetadataEndpoints::vimeoOEmbed.toString()), _uri,
                    {{QStringLiteral("width"), QStringLiteral("1280")},
                     {QStringLiteral("dnt"), QStringLiteral("1")}},
                    this, merged());
            return;
        case Source::tiktok:
            _oembed(QUrl(MetadataEndpoints::tikTokOEmbed.toString()), _uri, {}, this,
                    merged([this] {
                        if (!_m.aspectRatio)
                            _m.aspectRatio = 0.5625;
                    }));
            return;
        case Source::reddit:
            _oembed(QUrl(MetadataEndpoints::redditOEmbed.toString()), _uri, {}, this, merged());
            return;
        case Source::rutube:
            if (_identity) {
                _rutube(_identity->id, this, merged());
                return;
            }
            break;
        case Source::dailymotion:
            if (_identity) {
                _dailymotion(_identity->id, this, merged());
                return;
            }
            break;
        default:
            break;
        }
        fromPage();
    }

    // The service's answer and the watch page, requested together and merged in that
    // order; a failure of either ends the chain without merging anything.
    void youTube()
    {
        struct Pair {
            Found oembed;
            Found page;
            int waiting = 0;
        };
        auto pair = std::make_shared<Pair>();
        pair->waiting = _identity ? 2 : 1;
        const auto arrived = [this, pair] {
            if (--pair->waiting > 0)
                return;
            guarded([this, pair] {
                for (const Found *o : {&pair->oembed, &pair->page}) {
                    if (!o->error.isEmpty()) {
                        failed(o->error);
                        return;
                    }
                }
                _m.merge(pair->oembed.value);
                _m.merge(pair->page.value);
                if (_identity)
                    _m.thumbnailUrl = youTubeImage();
                fromPage();
            });
        };
        _oembed(QUrl(MetadataEndpoints::youTubeOEmbed.toString()), _uri, {}, this,
                [pair, arrived](Found o) {
                    pair->oembed = std::move(o);
                    arrived();
                });
        if (_identity) {
            _youTubePage(*_identity, this, [pair, arrived](Found o) {
                pair->page = std::move(o);
                arrived();
            });
        }
    }

    // A step's continuation: merge its result, run after, then go on to the page scrape.
    Then<Metadata> merged(std::function<void()> after = {})
    {
        return [this, after = std::move(after)](Found o) {
            if (!o.error.isEmpty()) {
                failed(o.error);
                return;
            }
            guarded([&] {
                _m.merge(o.value);
                if (after)
                    after();
                fromPage();
            });
        };
    }

    void fromPage()
    {
        if (has(_m.title) && has(_m.thumbnailUrl) && has(_m.description)) {
            finish();
            return;
        }
        _page(_uri, _source, this, [this](Found o) {
            if (!o.error.isEmpty()) {
                failed(o.error);
                return;
            }
            guarded([&] {
                _m.merge(o.value);
                finish();
            });
        });
    }

    void guarded(const std::function<void()> &step)
    {
        try {
            step();
        } catch (const std::exception &e) {
            failed(QString::fromUtf8(e.what()));
        }
    }

    void failed(const QString &error)
    {
        logFailure(_uri, error);
        finish();
    }

    void finish()
    {
        if (_finished)
            return;
        _finished = true;
        if (_identity &&
            (_identity->kind == LinkKind::shortVideo || _identity->source == Source::tiktok))
            _m.aspectRatio = 0.5625;
        deleteLater();
        if (!_hasContext) {
            _done(_m);
            return;
        }
        if (_context) {
            QMetaObject::invokeMethod(
                _context, [done = std::move(_done), m = _m] { done(m); }, Qt::AutoConnection);
        }
    }

    QUrl _uri;
    Metadata _m;
    std::optional<Identity> _identity;
    Source _source = Source::web;
    QPointer<QObject> _context;
    bool _hasContext;
    Done _done;
    bool _finished = false;
};

void MetadataService::fetch(const QUrl &uri, QObject *context, Done done)
{
    auto *job = new Fetch(uri, context, std::move(done));
    job->start();
}

// ---- steps ----

void MetadataService::_resolve(const QUrl &uri, QObject *context,
                               std::function<void(std::optional<QUrl>)> then)
{
    auto r = std::make_shared<Resolution>();
    r->start = uri;
    r->current = uri;
    r->context = context;
    r->then = std::move(then);
    resolveHop(r);
}

void MetadataService::_oembed(const QUrl &endpoint, const QUrl &uri, const Query &extra,
                              QObject *context, Then<Metadata> then)
{
    Query query{{QStringLiteral("url"), uri.toString(QUrl::FullyEncoded)},
                {QStringLiteral("format"), QStringLiteral("json")}};
    query += extra;
    const QUrl address = withQuery(endpoint.toString(QUrl::RemoveQuery), query);
    _jsonMetadata(address, context, _fromOEmbed, std::move(then));
}

void MetadataService::_jsonMetadata(const QUrl &uri, QObject *context,
                                    std::function<Metadata(const QJsonObject &)> read,
                                    Then<Metadata> then)
{
    _json(uri, context,
          [read = std::move(read), then = std::move(then)](Outcome<QJsonObject> json) {
              Found result;
              result.error = json.error;
              if (json.value) {
                  try {
                      result.value = read(*json.value);
                  } catch (const std::exception &e) {
                      result.error = QString::fromUtf8(e.what());
                  }
              }
              then(std::move(result));
          });
}

Metadata MetadataService::_fromOEmbed(const QJsonObject &map)
{
    Metadata m;
    m.title = _clean(map.value(u"title"));
    m.author = _clean(map.value(u"author_name"));
    m.description = _clean(map.value(u"description"));
    m.authorUrl = textMember(map, QStringLiteral("author_url"));
    m.thumbnailUrl = textMember(map, QStringLiteral("thumbnail_url"));
    m.duration = numberMember(map, QStringLiteral("duration"));
    const auto width = positiveNumber(map.value(u"width"));
    const auto height = positiveNumber(map.value(u"height"));
    const auto thumbWidth = positiveNumber(map.value(u"thumbnail_width"));
    const auto thumbHeight = positiveNumber(map.value(u"thumbnail_height"));
    if (width && height)
        m.aspectRatio = *width / *height;
    else if (thumbWidth && thumbHeight)
        m.aspectRatio = *thumbWidth / *thumbHeight;
    return m;
}

void MetadataService::_json(const QUrl &uri, QObject *context, Then<QJsonObject> then)
{
    HttpRequest request;
    request.url = uri;
    request.headers = {{"User-Agent", MetadataEndpoints::browserUserAgent.toByteArray()}};
    request.timeLimitMs = timeLimitMs;
    HttpClient::get(request, context, [then = std::move(then)](const HttpResponse &response) {
        Outcome<QJsonObject> result;
        if (!response.ok()) {
            result.error = response.error;
        } else if (response.status == 200) {
            QStringDecoder strict(QStringDecoder::Utf8);
            (void)strict.decode(response.body);
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
            if (strict.hasError())
                result.error = QStringLiteral("the answer is not valid UTF-8");
            else if (error.error != QJsonParseError::NoError)
                result.error = QStringLiteral("the answer is not JSON: ") + error.errorString();
            else if (doc.isObject())
                result.value = doc.object();
        }
        then(std::move(result));
    });
}

void MetadataService::_youTubePage(const Identity &identity, QObject *context, Then<Metadata> then)
{
    HttpRequest request;
    request.url = withQuery(
        MetadataEndpoints::youTubeWatch.toString(),
        {{QStringLiteral("v"), identity.id}, {QStringLiteral("hl"), QStringLiteral("en")}});
    request.headers = {{"User-Agent", MetadataEndpoints::browserUserAgent.toByteArray()},
                       {"Accept-Language", "en"}};
    request.timeLimitMs = timeLimitMs;
    // The members read here sit near the top of the page; keep at most the usual JSON cap.
    request.truncateBody = true;
    HttpClient::get(request, context, [then = std::move(then)](const HttpResponse &response) {
        Found result;
        if (!response.ok()) {
            result.error = response.error;
            then(std::move(result));
            return;
        }
        if (response.status != 200) {
            then(std::move(result));
            return;
        }
        static const QRegularExpression lengthSeconds(
            QStringLiteral("\"lengthSeconds\"\\s*:\\s*\"(\\d+)\""));
        static const QRegularExpression shortDescription = stringMemberPattern("shortDescription");
        static const QRegularExpression publishDate = stringMemberPattern("publishDate");
        static const QRegularExpression ownerChannelName = stringMemberPattern("ownerChannelName");
        const QString page = QString::fromUtf8(response.body);
        Metadata m;
        if (const auto digits = memberText(lengthSeconds, page)) {
            bool ok = false;
            const double seconds = digits->toDouble(&ok);
            if (ok)
                m.duration = seconds;
        }
        if (const auto text = memberText(shortDescription, page))
            m.description = _clean(decodeJsonString(*text));
        if (const auto text = memberText(publishDate, page)) {
            if (const auto date = decodeJsonString(*text))
                m.publishedAt = parseDate(*date);
        }
        if (const auto text = memberText(ownerChannelName, page)) {
            if (const auto name = decodeJsonString(*text))
                m.author = nonEmpty(*name);
        }
        result.value = std::move(m);
        then(std::move(result));
    });
}

void MetadataService::_dailymotion(const QString &id, QObject *context, Then<Metadata> then)
{
    const QUrl address =
        withQuery(MetadataEndpoints::dailymotionVideo.toString() + QueryMap::encodeComponent(id),
                  {{QStringLiteral("fields"), MetadataEndpoints::dailymotionFields.toString()}});
    _jsonMetadata(
        address, context,
        [](const QJsonObject &o) {
            Metadata m;
            m.title = _clean(o.value(u"title"));
            m.description = _clean(o.value(u"description"));
            m.duration = numberMember(o, QStringLiteral("duration"));
            m.thumbnailUrl = textMember(o, QStringLiteral("thumbnail_720_url"));
            m.author = _clean(o.value(u"owner.screenname"));
            m.authorUrl = textMember(o, QStringLiteral("owner.url"));
            m.aspectRatio = numberMember(o, QStringLiteral("aspect_ratio"));
            const QJsonValue created = o.value(u"created_time");
            if (created.isDouble())
                m.publishedAt = parseDate(created.toDouble());
            return m;
        },
        std::move(then));
}

void MetadataService::_rutube(const QString &id, QObject *context, Then<Metadata> then)
{
    const QUrl address =
        withQuery(MetadataEndpoints::rutubeVideo.toString() + QueryMap::encodeComponent(id) + u'/',
                  {{QStringLiteral("format"), QStringLiteral("json")}});
    _jsonMetadata(
        address, context,
        [](const QJsonObject &o) {
            Metadata m;
            m.title = _clean(o.value(u"title"));
            m.description = _clean(o.value(u"description"));
            m.duration = numberMember(o, QStringLiteral("duration"));
            m.thumbnailUrl = textMember(o, QStringLiteral("thumbnail_url"));
            const QJsonValue author = o.value(u"author");
            if (author.isObject())
                m.author = _clean(author.toObject().value(u"name"));
            const QJsonValue published = o.value(u"publication_ts");
            if (published.isString())
                m.publishedAt = parseDate(published.toString());
            return m;
        },
        std::move(then));
}

void MetadataService::_page(const QUrl &uri, Source source, QObject *context, Then<Metadata> then)
{
    const bool crawler =
        source == Source::instagram || source == Source::facebook || source == Source::threads;
    HttpRequest request;
    request.url = uri;
    request.headers = {{"User-Agent", (crawler ? MetadataEndpoints::crawlerUserAgent
                                               : MetadataEndpoints::browserUserAgent)
                                          .toByteArray()},
                       {"Accept-Language", "ru,en;q=0.8"}};
    request.timeLimitMs = timeLimitMs;
    request.bodyLimit = pageBytes;
    request.truncateBody = true;
    HttpClient::get(request, context, [then = std::move(then)](const HttpResponse &response) {
        Found result;
        if (!response.ok())
            result.error = response.error;
        else if (response.status <= 399)
            // Relative images belong to the page that answered, after any redirects.
            result.value = _fromPage(response.url, QString::fromUtf8(response.body));
        then(std::move(result));
    });
}

Metadata MetadataService::_fromPage(const QUrl &uri, const QString &html)
{
    static const QRegularExpression metaTag(QStringLiteral("<meta\\s[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nameAttribute(
        QStringLiteral("\\s(?:property|name|itemprop)\\s*=\\s*(?:\"([^\"]+)\"|'([^']+)')"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression contentAttribute(
        QStringLiteral("\\scontent\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"),
        QRegularExpression::CaseInsensitiveOption);

    QHash<QString, QString> tags;
    for (auto it = metaTag.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        const QRegularExpressionMatch name = nameAttribute.match(tag);
        const QRegularExpressionMatch content = contentAttribute.match(tag);
        if (!name.hasMatch() || !content.hasMatch())
            continue;
        const QString key = (name.hasCaptured(1) ? name.captured(1) : name.captured(2)).toLower();
        if (!tags.contains(key))
            tags.insert(
                key, _unescape(content.hasCaptured(1) ? content.captured(1) : content.captured(2)));
    }
    const auto pick = [&tags](std::initializer_list<const char *> names) -> std::optional<QString> {
        for (const char *n : names) {
            const QString value = tags.value(QLatin1String(n)).trimmed();
            if (!value.isEmpty())
                return value;
        }
        return std::nullopt;
    };

    Metadata m;
    auto title = pick({"og:title", "twitter:title", "title"});
    if (!title)
        title = _pageTitle(html);
    m.title = _clean(title);
    m.description = _clean(pick({"og:description", "twitter:description", "description"}));
    m.author = _clean(pick({"author", "og:site_name", "twitter:creator"}));
    m.thumbnailUrl = pick(
        {"og:image:secure_url", "og:image", "twitter:image", "twitter:image:src", "thumbnailurl"});
    if (m.thumbnailUrl && m.thumbnailUrl->startsWith(u'/'))
        m.thumbnailUrl = uri.resolved(QUrl(*m.thumbnailUrl)).toString();
    const auto width = positiveDecimal(pick({"og:video:width", "og:image:width"}));
    const auto height = positiveDecimal(pick({"og:video:height", "og:image:height"}));
    if (width && height)
        m.aspectRatio = *width / *height;
    m.duration = positiveDecimal(pick({"video:duration", "og:video:duration"}));
    return m;
}

std::optional<QString> MetadataService::_pageTitle(const QString &html)
{
    static const QRegularExpression title(QStringLiteral("<title[^>]*>([^<]*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = title.match(html);
    if (!m.hasMatch())
        return std::nullopt;
    return _unescape(m.captured(1));
}

QString MetadataService::_unescape(QString text)
{
    if (!text.contains(u'&'))
        return text;
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&#x27;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    static const QRegularExpression decimal(QStringLiteral("&#(\\d+);"));
    static const QRegularExpression hex(QStringLiteral("&#x([0-9a-fA-F]+);"));
    for (const auto &[pattern, base] : {std::pair{&decimal, 10}, std::pair{&hex, 16}}) {
        QString out;
        qsizetype from = 0;
        for (auto it = pattern->globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            bool ok = false;
            const uint code = m.captured(1).toUInt(&ok, base);
            out += QStringView(text).mid(from, m.capturedStart() - from);
            // A reference to no character stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && !QChar::isSurrogate(code)) {
                const char32_t c = code;
                out += QString::fromUcs4(&c, 1);
            } else
                out += m.captured(0);
            from = m.capturedEnd();
        }
        out += QStringView(text).mid(from);
        text = std::move(out);
    }
    return text;
}

std::optional<QString> MetadataService::_clean(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return nonEmpty(value.toString().trimmed());
}

std::optional<QString> MetadataService::_clean(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    return nonEmpty(value->trimmed());
}
