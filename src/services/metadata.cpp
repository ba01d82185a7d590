/*
 * Fills one Metadata record for a link from several web answers and stops asking once enough is
 * known. A Fetch object carries each run: it follows a short link to its target, picks a service
 * by source, merges the answer, then scrapes the page if the title, picture or description is
 * still missing. The request steps take the Fetch as their context, which ties pending answers to
 * its life. Merging mostly fills gaps, so the order of the answers decides which value stays. An
 * error is logged and ends the run, and the caller gets what was gathered until then.
 */
#include "services/metadata.h"

#include "core/ids.h"
#include "core/link_parser.h"
#include "services/http_client.h"
#include "services/metadata_endpoints.h"
#include "services/metadata_page.h"
#include "services/metadata_readers.h"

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

// An empty string counts as missing, so a later source can still fill it.
bool has(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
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

    // Reports nothing when the address did not move, so the caller keeps its own link and leaves
    // resolvedUrl unset. A chain that loops back to the start counts as not moved.
    void finish()
    {
        if (current == start)
            then(std::nullopt);
        else
            then(current);
    }
};

// Sends one request and calls itself from the answer's callback until the chain ends. The callback
// holds the shared Resolution, which keeps the state alive between hops, and each way out calls
// then once.
void resolveHop(const std::shared_ptr<Resolution> &r)
{
    // Tested before sending, so at most maxResolveHops requests go out and a redirect loop ends.
    // The address reached by then is still reported.
    if (r->hops == MetadataService::maxResolveHops) {
        r->finish();
        return;
    }
    ++r->hops;
    HttpRequest request;
    request.url = r->current;
    request.headers = {{"User-Agent", MetadataEndpoints::browserUserAgent.toByteArray()}};
    request.timeLimitMs = MetadataService::timeLimitMs;
    // Redirects must come back unfollowed, because each Location is examined here before the next
    // request. Only headers are needed for that, hence headOnly.
    request.followRedirects = false;
    request.headOnly = true;
    HttpClient::get(request, r->context, [r](const HttpResponse &response) {
        // A failed hop discards the progress of earlier hops too: then gets nullopt even if
        // current has already moved.
        if (!response.ok()) {
            r->then(std::nullopt);
            return;
        }
        const auto location = response.header("location");
        if (!response.isRedirect() || !location || location->isEmpty()) {
            r->finish();
            return;
        }
        // Location may be relative: "/v/1" keeps the scheme and host of the address that sent it.
        const QUrl next = r->current.resolved(QUrl::fromEncoded(*location, QUrl::TolerantMode));
        if (!next.isValid()) {
            r->then(std::nullopt);
            return;
        }
        // Must be set before finish(), which reports current. A link that identify() recognises
        // ends the chain without being requested itself.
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
    // The text is already percent-encoded, so it is parsed with fromEncoded to keep those escapes
    // as they are.
    return QUrl::fromEncoded((address + u'?' + encodedQuery(query)).toUtf8(), QUrl::StrictMode);
}

} // namespace

// ---- Metadata ----

void Metadata::merge(const Metadata &other)
{
    // The value already held wins unless it is missing or empty, so whatever is merged first takes
    // precedence.
    const auto fill = [](std::optional<QString> &mine, const std::optional<QString> &theirs) {
        if (!has(mine) && has(theirs))
            mine = theirs;
    };
    fill(title, other.title);
    fill(author, other.author);
    fill(authorUrl, other.authorUrl);
    fill(thumbnailUrl, other.thumbnailUrl);
    // These optionals are tested for presence, not value: a duration of zero that is already set
    // is kept.
    if (!aspectRatio)
        aspectRatio = other.aspectRatio;
    if (!duration)
        duration = other.duration;
    if (!publishedAt)
        publishedAt = other.publishedAt;
    if (!resolvedUrl)
        resolvedUrl = other.resolvedUrl;
    // Description alone can be replaced: the longer text wins. With 40 characters held, an
    // incoming 200 replace them, while an equal length changes nothing.
    if (other.description.value_or(QString()).size() > description.value_or(QString()).size())
        description = other.description;
}

// ---- fetch ----

// One fetch in progress. It is the context of its own requests, so deleting it (when
// the caller's context goes away) abandons them.
class MetadataService::Fetch : public QObject {
public:
    // A null context is allowed and remembered in _hasContext, since _context also becomes null
    // when a given context is destroyed, and finish() treats the two cases differently.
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
        // When nothing comes back the run goes on with the original link, so a failed resolution
        // costs only the better address.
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
        // Identity and source are both taken from _uri, so this has to run after any short link
        // has been replaced.
        _identity = LinkParser::identify(_uri);
        if (_identity && _identity->source == Source::youtube) {
            // Set before any request, so the picture and ratio survive a failed fetch, and merge()
            // will not overwrite them.
            _m.thumbnailUrl = youTubeImage();
            _m.aspectRatio = _identity->kind == LinkKind::shortVideo ? PortraitAspectRatio : 16.0 / 9.0;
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
        // Without an identity there is no id to ask Rutube or Dailymotion for, so those cases
        // break out to the plain page scrape, as do sources that have no endpoint here.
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
                            _m.aspectRatio = PortraitAspectRatio;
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
        // Set before either request is sent, so the first answer cannot pass for the last. With an
        // identity it goes from 2 to 1, which waits, then to 0, which merges. Without one, page
        // stays empty and merging it adds nothing.
        pair->waiting = _identity ? 2 : 1;
        const auto arrived = [this, pair] {
            if (--pair->waiting > 0)
                return;
            guarded([this, pair] {
                // The service's error is looked at first, and only the first error found is
                // logged.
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
        // The callback holds a bare pointer to the job, which is sound because the job is the
        // context of the request that calls it.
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
        // All three must be present to save the page request: a title and a picture without a
        // description still lead to a download.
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

    // Turns a std::exception thrown by a step into failed(), so the caller still gets an answer.
    // It covers only what runs inside the step; later callbacks need a guard of their own.
    void guarded(const std::function<void()> &step)
    {
        try {
            step();
        } catch (const std::exception &e) {
            failed(QString::fromUtf8(e.what()));
        }
    }

    // The caller is not told of the error: it receives the partial metadata through the same
    // finish() as a success.
    void failed(const QString &error)
    {
        logFailure(_uri, error);
        finish();
    }

    void finish()
    {
        // Keeps done to a single call. Without a context done runs right here, often inside
        // guarded(), so an exception from it leads back through failed() to this point.
        if (_finished)
            return;
        _finished = true;
        // Overrides whatever ratio was merged, so it has to come after the last merge.
        if (_identity &&
            (_identity->kind == LinkKind::shortVideo || _identity->source == Source::tiktok))
            _m.aspectRatio = PortraitAspectRatio;
        // Deletion is deferred to the event loop, so the members used below are still valid.
        deleteLater();
        if (!_hasContext) {
            _done(_m);
            return;
        }
        // A context that has been destroyed means done is dropped. Otherwise the call runs in the
        // context's thread: directly if that is the current one, queued if not. The lambda owns
        // the callback and a copy of the result, as the job may be gone by then.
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

// The job owns itself and is deleted after finish() or when the context is destroyed. In the
// latter case done may not be called at all.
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
    // The link is encoded here and once more as a query value: a space becomes %20, then %2520.
    // The service decodes once and gets back a valid encoded link.
    Query query{{QStringLiteral("url"), uri.toString(QUrl::FullyEncoded)},
                {QStringLiteral("format"), QStringLiteral("json")}};
    query += extra;
    // Any query on the endpoint is dropped, because withQuery() adds its own "?".
    const QUrl address = withQuery(endpoint.toString(QUrl::RemoveQuery), query);
    _jsonMetadata(address, context, MetadataReaders::oEmbed, std::move(then));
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
                  // The reader runs in the HTTP callback, outside guarded(), so its exceptions are
                  // turned into an error text here.
                  try {
                      result.value = read(*json.value);
                  } catch (const std::exception &e) {
                      result.error = QString::fromUtf8(e.what());
                  }
              }
              then(std::move(result));
          });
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
            // A status other than 200 sets neither value nor error, so the fetch carries on to the
            // page scrape instead of ending as failed.
            result.error = response.error;
        } else if (response.status == 200) {
            result.value = MetadataReaders::jsonObject(response.body, &result.error);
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
        // Yields an empty result without an error, so the other answer is still merged. An error
        // here would discard both.
        if (response.status != 200) {
            then(std::move(result));
            return;
        }
        result.value = MetadataReaders::youTubePage(QString::fromUtf8(response.body));
        then(std::move(result));
    });
}

void MetadataService::_dailymotion(const QString &id, QObject *context, Then<Metadata> then)
{
    // The id becomes part of the path, so it is encoded before being joined to the address.
    const QUrl address =
        withQuery(MetadataEndpoints::dailymotionVideo.toString() + QueryMap::encodeComponent(id),
                  {{QStringLiteral("fields"), MetadataEndpoints::dailymotionFields.toString()}});
    _jsonMetadata(address, context, MetadataReaders::dailymotion, std::move(then));
}

void MetadataService::_rutube(const QString &id, QObject *context, Then<Metadata> then)
{
    const QUrl address =
        withQuery(MetadataEndpoints::rutubeVideo.toString() + QueryMap::encodeComponent(id) + u'/',
                  {{QStringLiteral("format"), QStringLiteral("json")}});
    _jsonMetadata(address, context, MetadataReaders::rutube, std::move(then));
}

void MetadataService::_page(const QUrl &uri, Source source, QObject *context, Then<Metadata> then)
{
    const bool crawler =
        source == Source::instagram || source == Source::facebook || source == Source::threads;
    HttpRequest request;
    request.url = uri;
    // Russian is preferred in the answer, with English accepted at a lower weight.
    request.headers = {{"User-Agent", (crawler ? MetadataEndpoints::crawlerUserAgent
                                               : MetadataEndpoints::browserUserAgent)
                                          .toByteArray()},
                       {"Accept-Language", "ru,en;q=0.8"}};
    request.timeLimitMs = timeLimitMs;
    // Longer pages are cut, possibly inside a character; fromUtf8 replaces broken bytes instead of
    // failing.
    request.bodyLimit = pageBytes;
    request.truncateBody = true;
    HttpClient::get(request, context, [then = std::move(then)](const HttpResponse &response) {
        Found result;
        // A status of 400 or more gives an empty result without an error, so the fetch finishes
        // with what it has and logs nothing.
        if (!response.ok())
            result.error = response.error;
        else if (response.status <= 399)
            // Relative images belong to the page that answered, after any redirects.
            result.value = MetadataPage::read(response.url, QString::fromUtf8(response.body));
        then(std::move(result));
    });
}
