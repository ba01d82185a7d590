/*
 * Finds web links, hashtags and time marks in free text, and reduces different addresses of one
 * item to the same key. A link first goes through _prepared, which settles its host and takes off
 * redirect wrappers, then through _identify, which tries to recognise the item behind it. A
 * recognised item supplies the key itself; otherwise the key is built from the normalized address.
 * The single-answer methods and facts all follow this path, and facts walks it once for every
 * answer. Patterns and the host table are built on first use and then shared.
 */
#include "core/link_parser.h"

#include "core/link_parser_hosts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// Characters that chat apps and editors slip into links without showing them.
bool isInvisible(char16_t c)
{
    // All of these fit in one UTF-16 unit, so the text can be tested unit by unit.
    return (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF || c == 0x00AD;
}

// The text without invisible characters, and with lone surrogates replaced so
// that the patterns can skip their own UTF-16 check (and not fail on the whole
// text because of one broken character). Returns false when nothing changes.
bool cleaned(QStringView text, bool dropInvisible, QString &out)
{
    // The first loop only looks for something to change, so text that needs no change is never
    // copied.
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (dropInvisible && isInvisible(c))
            break;
        // A proper surrogate pair is stepped over as a whole; otherwise its second half would be
        // taken for a lone one.
        if (QChar::isHighSurrogate(c) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c))
            break;
    }
    // `out` is left untouched here, so the caller must go on using its own text.
    if (i == n)
        return false;
    // Units are dropped or replaced one for one, so the result never outgrows the input; the
    // surplus is cut off at the end.
    out.resize(n);
    QChar *dst = out.data();
    std::copy(text.begin(), text.begin() + i, dst);
    qsizetype w = i;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (dropInvisible && isInvisible(c))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            dst[w++] = text[i];
            dst[w++] = text[++i];
            continue;
        }
        dst[w++] = QChar::isSurrogate(c) ? QChar(QChar::ReplacementCharacter) : text[i];
    }
    out.truncate(w);
    return true;
}

// Characters that end a link in text: whitespace, angle brackets, quotes,
// guillemets and brackets.
#define MIVORA_URL_STOP                                                                            \
    "\\x{9}-\\x{D}\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"    \
    "\\x{205F}\\x{3000}<>\"'\\x{AB}\\x{BB}\\x{201C}\\x{201D}\\x{2018}\\x{2019}()\\[\\]{}"

const QRegularExpression &schemePattern()
{
    static const QRegularExpression re = [] {
        QRegularExpression r(QStringLiteral("https?://[^" MIVORA_URL_STOP "]+"),
                             QRegularExpression::CaseInsensitiveOption);
        r.optimize();
        return r;
    }();
    return re;
}

// Matches known hosts written without a scheme. A slash after the host is required, so a site
// merely mentioned by name is not taken for a link.
const QRegularExpression &barePattern()
{
    static const QRegularExpression re = [] {
        QStringList hosts;
        for (const auto &h : LinkHosts::bareLinkHosts) {
            // An empty entry in the host table stands for Pinterest under any domain ending, which
            // a fixed string could not express.
            if (h.isEmpty())
                hosts << QStringLiteral("pinterest\\.[a-z.]+");
            else
                hosts << QRegularExpression::escape(h);
        }
        QRegularExpression r(QStringLiteral("(?<![A-Za-z0-9_@/.])(?:www\\.|m\\.)?(?:") +
                                 hosts.join(u'|') + QStringLiteral(")/[^" MIVORA_URL_STOP "]*"),
                             QRegularExpression::CaseInsensitiveOption);
        r.optimize();
        return r;
    }();
    return re;
}

// Accepts the plain and the full-width number sign, and captures the tag without it.
const QRegularExpression &hashtagPattern()
{
    static const QRegularExpression re = [] {
        QRegularExpression r(QStringLiteral("[#\\x{FF03}]([\\p{L}\\p{N}_]+)"),
                             QRegularExpression::UseUnicodePropertiesOption);
        r.optimize();
        return r;
    }();
    return re;
}

// Matches "m:ss" and "h:mm:ss" with one or two leading digits. Neither side may touch another
// digit or colon, so "12:34:56:78" gives no match at all instead of a piece of it.
const QRegularExpression &timecodePattern()
{
    static const QRegularExpression re = [] {
        QRegularExpression r(
            QStringLiteral("(?<![0-9:])(?:[0-9]{1,2}:)?[0-9]{1,2}:[0-9]{2}(?![0-9:])"));
        r.optimize();
        return r;
    }();
    return re;
}

bool isTrailingPunctuation(QChar c)
{
    static constexpr char16_t set[] = u".,;:!?\u2026\u00BB\u201D\u2019)]}>'\"";
    // The size counts the closing null of the literal, which must not pass for punctuation.
    return std::char_traits<char16_t>::find(set, std::size(set) - 1, c.unicode()) != nullptr;
}

// Case matters in this comparison, so the caller lowers the text first where it should not.
template <std::size_t N> bool isOneOf(QStringView s, const std::array<QLatin1String, N> &set)
{
    return std::any_of(set.begin(), set.end(), [&](QLatin1String v) { return s == v; });
}

// Keys that only say where a link was shared from.
constexpr std::array<QLatin1String, 37> trackingKeys{{
    QLatin1String("si"),
    QLatin1String("feature"),
    QLatin1String("igsh"),
    QLatin1String("igshid"),
    QLatin1String("fbclid"),
    QLatin1String("gclid"),
    QLatin1String("yclid"),
    QLatin1String("mc_cid"),
    QLatin1String("mc_eid"),
    QLatin1String("ref"),
    QLatin1String("ref_src"),
    QLatin1String("ref_url"),
    QLatin1String("share_id"),
    QLatin1String("share_app_id"),
    QLatin1String("sender_device"),
    QLatin1String("sender_web_id"),
    QLatin1String("is_from_webapp"),
    QLatin1String("web_id"),
    QLatin1String("u_code"),
    QLatin1String("preview_pb"),
    QLatin1String("checksum"),
    QLatin1String("sec_user_id"),
    QLatin1String("timestamp"),
    QLatin1String("utm_id"),
    QLatin1String("rdt"),
    QLatin1String("mibextid"),
    QLatin1String("xmt"),
    QLatin1String("from"),
    QLatin1String("pp"),
    QLatin1String("embeds_referring_euri"),
    QLatin1String("source_ve_path"),
    QLatin1String("ab_channel"),
    QLatin1String("context"),
    QLatin1String("app"),
    QLatin1String("is_copy_url"),
    QLatin1String("share_source"),
    QLatin1String("social_sharing"),
}};

// YouTube keys that still mean something: the video, where to start, the playlist.
constexpr std::array<QLatin1String, 5> youTubeKeptKeys{{
    QLatin1String("v"),
    QLatin1String("t"),
    QLatin1String("list"),
    QLatin1String("index"),
    QLatin1String("start"),
}};

// First path parts after which a video address is rewritten to the "/watch?v=" form.
constexpr std::array<QLatin1String, 4> youTubeWatchMarkers{{
    QLatin1String("embed"),
    QLatin1String("v"),
    QLatin1String("e"),
    QLatin1String("watch"),
}};

} // namespace

// ---- Finding links in text ----

QList<QUrl> LinkParser::urls(QStringView text)
{
    // `clean` may be a view into this string, so it has to live until the end of the method.
    QString owned;
    const QStringView clean = cleaned(text, true, owned) ? QStringView(owned) : text;
    // A link needs a dot in its host, so text without one can skip the patterns.
    if (!clean.contains(u'.'))
        return {};

    // A half-open range of positions in the cleaned text, not in the text passed in.
    struct Span {
        qsizetype start;
        qsizetype end;
    };
    std::vector<Span> spans;
    const auto collect = [&](const QRegularExpression &re) {
        // Skipping Qt's UTF-16 check is allowed only because cleaned has already replaced lone
        // surrogates.
        auto it = re.globalMatch(clean, 0, QRegularExpression::NormalMatch,
                                 QRegularExpression::DontCheckSubjectStringMatchOption);
        while (it.hasNext()) {
            const auto m = it.next();
            spans.push_back({m.capturedStart(), m.capturedEnd()});
        }
    };
    // A link with a scheme always holds "://"; skip that scan when there is none.
    if (clean.contains(QLatin1String("://")))
        collect(schemePattern());
    collect(barePattern());
    // The two scans ran one after the other, so their matches are put back into text order, the
    // longer first where two start together.
    std::stable_sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.end - a.start > b.end - b.start;
    });

    QList<QUrl> result;
    QSet<QString> seen;
    seen.reserve(qsizetype(spans.size()));
    qsizetype runningEnd = 0;
    for (const Span &s : spans) {
        if (s.start < runningEnd)
            continue;
        // Moved on before the piece is checked, so a rejected piece still hides the matches within
        // it.
        runningEnd = s.end;
        auto uri = _makeUri(clean.sliced(s.start, s.end - s.start));
        if (!uri)
            continue;
        // Duplicates are judged by the full encoded address, not by canonicalKey, so two different
        // addresses of one video both stay.
        QString form = uri->toString(QUrl::FullyEncoded);
        if (seen.contains(form))
            continue;
        seen.insert(std::move(form));
        result.append(std::move(*uri));
    }
    return result;
}

std::optional<QUrl> LinkParser::firstUrl(QStringView text)
{
    return firstUrl(urls(text));
}

// Prefers the first link that is recognised or could be after resolution, and falls back to the
// first one found. The link is returned as found, without normalizing.
std::optional<QUrl> LinkParser::firstUrl(const QList<QUrl> &found)
{
    if (found.isEmpty())
        return std::nullopt;
    for (const QUrl &uri : found) {
        const QString host = uri.host(QUrl::FullyEncoded);
        const auto p = _prepared(uri, host, 0);
        if ((p && _identify(*p)) || _needsResolution(uri, host, Sources::detect(QStringView(host))))
            return uri;
    }
    return found.first();
}

std::optional<QUrl> LinkParser::_makeUri(QStringView piece)
{
    piece = piece.trimmed();
    while (!piece.isEmpty() && isTrailingPunctuation(piece.back()))
        piece.chop(1);
    if (piece.isEmpty())
        return std::nullopt;
    // Matches from the bare pattern have no scheme and get https, without which the host would be
    // read as part of a path.
    QString text = piece.startsWith(QLatin1String("http"), Qt::CaseInsensitive)
                       ? piece.toString()
                       : QStringLiteral("https://") + piece.toString();
    QUrl uri(text, QUrl::TolerantMode);
    if (!uri.isValid())
        return std::nullopt;
    // The dot requirement turns away names such as "localhost".
    const QString host = uri.host(QUrl::FullyEncoded);
    if (host.isEmpty() || !host.contains(u'.'))
        return std::nullopt;
    // Longer is no DNS name; such a host is noise, and costly to carry along.
    if (host.size() - (host.endsWith(u'.') ? 1 : 0) > MaxHostLength)
        return std::nullopt;
    const QString scheme = uri.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return uri;
}

// ---- Preparing a link: canonical host, unwrapped redirects ----

QString LinkParser::_canonicalHost(const QString &host)
{
    // Views point into `storage`, which lives as long as the map.
    struct Aliases {
        QStringList storage;
        QHash<QStringView, QLatin1String> to;
    };
    // The list is filled completely before views are taken from it. Its order matches the source
    // table, so one index serves both.
    static const Aliases aliases = [] {
        Aliases a;
        a.storage.reserve(qsizetype(LinkHosts::canonicalHosts.size()));
        for (const auto &alias : LinkHosts::canonicalHosts)
            a.storage << QString(alias.from);
        for (qsizetype i = 0; i < a.storage.size(); ++i)
            a.to.insert(QStringView(a.storage[i]), LinkHosts::canonicalHosts[std::size_t(i)].to);
        return a;
    }();
    // A host without an alias is its own canonical form.
    const auto it = aliases.to.constFind(QStringView(host));
    return it == aliases.to.cend() ? host : QString(*it);
}

// The query is parsed on first use and kept in the link, so repeated calls cost nothing. A copied
// link carries the parsed query along.
const QueryMap &LinkParser::Link::query() const
{
    if (!parsedQuery)
        parsedQuery = QueryMap::parse(queryText);
    return *parsedQuery;
}

// Reads the real address out of a redirect link's query. None means that the link is not a wrapper
// or that its target is unusable.
std::optional<std::pair<QUrl, QString>> LinkParser::_wrappedTarget(const Link &link)
{
    for (const auto &w : LinkHosts::wrappers) {
        if (link.host != w.host)
            continue;
        // An empty path in the table accepts any path. A mismatch ends the search, so later
        // entries for the same host are not tried.
        if (!w.path.isEmpty() && link.path != w.path)
            return std::nullopt;
        const QueryLookup query = link.lookup();
        std::optional<QString> target = query.value(w.key);
        if (!target && !w.fallbackKey.isEmpty())
            target = query.value(w.fallbackKey);
        if (!target)
            return std::nullopt;
        QUrl parsed(*target, QUrl::TolerantMode);
        if (!parsed.isValid())
            return std::nullopt;
        QString host = parsed.host(QUrl::FullyEncoded);
        // A relative target such as "/page" has no host and cannot stand as a link.
        if (host.isEmpty())
            return std::nullopt;
        return std::pair{std::move(parsed), std::move(host)};
    }
    return std::nullopt;
}

std::optional<LinkParser::Link> LinkParser::_prepared(const QUrl &uri, int depth)
{
    return _prepared(uri, uri.host(QUrl::FullyEncoded), depth);
}

std::optional<LinkParser::Link> LinkParser::_prepared(const QUrl &uri, QString host, int depth)
{
    // Links without a host, such as "mailto:" ones, cannot be prepared; callers then fall back on
    // the address as given.
    if (host.isEmpty())
        return std::nullopt;
    Link p;
    p.uri = uri;
    // With one scheme for all, the http and https forms of an address end up equal.
    if (p.uri.scheme() != QLatin1String("https"))
        p.uri.setScheme(QStringLiteral("https"));
    // QUrl already keeps hosts lower-case.
    p.host = _canonicalHost(host);
    if (p.host != host)
        p.uri.setHost(p.host);
    p.path = p.uri.path(QUrl::FullyEncoded);
    p.queryText = p.uri.query(QUrl::FullyEncoded);
    // At most three wrappers come off; a fourth stays in place.
    if (depth < 3) {
        // The target goes through the same steps, so its own host is made canonical and a wrapper
        // inside it comes off too.
        if (auto target = _wrappedTarget(p))
            return _prepared(target->first, std::move(target->second), depth + 1);
    }
    return p;
}

// The views returned point into `path` or into `decoded`, so both must outlive the result.
std::vector<QStringView> LinkParser::_parts(QStringView path, QStringList &decoded)
{
    std::vector<QStringView> parts;
    // Reserved at once: growing by doubling would hold a huge path's list twice over.
    parts.reserve(std::size_t(path.count(u'/')) + 1);
    for (QStringView seg : path.tokenize(u'/', Qt::SkipEmptyParts)) {
        // Decoding comes after the split, so an encoded slash does not divide a part: "a%2Fb/c"
        // gives "a/b" and "c".
        if (seg.contains(u'%')) {
            // QString keeps its characters in place when the list grows.
            decoded.append(QUrl::fromPercentEncoding(seg.toUtf8()));
            parts.push_back(QStringView(decoded.last()));
        } else {
            parts.push_back(seg);
        }
    }
    return parts;
}

// Gives the same first part as _parts would, without building the whole list.
std::optional<QString> LinkParser::_firstPart(QStringView path)
{
    for (QStringView seg : path.tokenize(u'/', Qt::SkipEmptyParts)) {
        if (seg.contains(u'%'))
            return QUrl::fromPercentEncoding(seg.toUtf8());
        return seg.toString();
    }
    return std::nullopt;
}

// ---- Normal form and canonical key ----

QUrl LinkParser::normalize(const QUrl &uri)
{
    const auto p = _prepared(uri);
    if (!p)
        return uri;
    return _normalized(*p, _identify(*p));
}

// Rewrites a prepared link to one agreed form, with rules that depend on the site. `identity` may
// be empty; then the path is kept apart from repeated slashes.
QUrl LinkParser::_normalized(const Link &link, const std::optional<Identity> &identity)
{
    const QUrl &p = link.uri;
    const Source source = Sources::detect(QStringView(link.host));
    QString path = link.path;
    QueryMap query = link.query();

    switch (source) {
    case Source::youtube: {
        // Only the kept keys are left first: setting each of thousands of keys would
        // look through all the others.
        query.removeIf([](const QString &key) { return !isOneOf(key, youTubeKeptKeys); });
        const QString first = _firstPart(path).value_or(QString()).toLower();
        // Turns "/embed/abc?t=5", when its video id is abc, into "/watch?v=abc&t=5". The short
        // host is left out because its links keep their own form.
        if (identity && identity->kind == LinkKind::video && link.host != LinkHosts::youTubeShort &&
            isOneOf(first, youTubeWatchMarkers)) {
            path = QStringLiteral("/watch");
            QueryMap watch;
            watch.set(QStringLiteral("v"), identity->id);
            for (const auto &[key, value] : query.entries()) {
                // The identity's id has already been set, and a "v" from the query must not
                // overwrite it.
                if (key != u"v")
                    watch.set(key, value);
            }
            query = std::move(watch);
        }
        break;
    }
    case Source::instagram:
        if (identity) {
            // The path is rebuilt from the kind and the id, so whatever else the old path held is
            // gone. Kinds other than post and video become "reel".
            const QLatin1String kind = identity->kind == LinkKind::post    ? QLatin1String("p")
                                       : identity->kind == LinkKind::video ? QLatin1String("tv")
                                                                           : QLatin1String("reel");
            path = u'/' + kind + u'/' + QueryMap::encodeComponent(identity->id) + u'/';
        }
        query = QueryMap();
        break;
    case Source::tiktok: {
        // Share pages name the video only in the query ("/share?item_id=…"). Emptying
        // the query there would lose the video, and give every such link the same key.
        QueryMap kept;
        if (identity) {
            for (const char16_t *key : {u"item_id", u"share_item_id"}) {
                const auto value = query.value(key);
                if (!value)
                    continue;
                // Tries the link again without its query. If it is still recognised, the path
                // names the video and the query can go; if not, this key is kept.
                Link bare = link;
                bare.uri.setQuery(QString());
                bare.queryText = QString();
                // The copy brought along the query parsed above, which would otherwise still
                // answer for the emptied one.
                bare.parsedQuery = QueryMap();
                if (!_identify(bare))
                    kept.set(QString::fromUtf16(key), *value);
                break;
            }
        }
        query = std::move(kept);
        break;
    }
    default:
        // On other sites a key may select the page itself, so only those known to be tracking are
        // removed and the rest stay in place.
        query.removeIf([](const QString &key) {
            return key.startsWith(QLatin1String("utm_")) || isOneOf(key, trackingKeys);
        });
        break;
    }

    // One replacement only halves a long run, "////" to "//", so it repeats until no double slash
    // is left.
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));

    // Built from the prepared link rather than afresh, so that its host is kept as it
    // is instead of being put through Qt's host checks once more.
    QUrl n = p;
    n.setScheme(QStringLiteral("https"));
    n.setUserInfo(QString());
    const int port = p.port();
    // Port 80 is a leftover of plain http once the scheme is https, and 443 is the default; any
    // other port, such as 8080, stays.
    if (port == 443 || port == 80)
        n.setPort(-1);
    n.setPath(path, QUrl::TolerantMode);
    // A null string removes the query altogether, while an empty one would leave a bare "?"
    // behind. The fragment below is treated alike.
    n.setQuery(query.isEmpty() ? QString() : query.encoded(), QUrl::TolerantMode);
    // Only Vimeo links keep the part after "#"; elsewhere it is dropped.
    const QString fragment = source == Source::vimeo ? p.fragment(QUrl::FullyEncoded) : QString();
    n.setFragment(fragment.isEmpty() ? QString() : fragment, QUrl::TolerantMode);
    return n;
}

QString LinkParser::canonicalKey(const QUrl &uri)
{
    const QString host = uri.host(QUrl::FullyEncoded);
    const auto p = _prepared(uri, host, 0);
    // Without a host there is nothing to prepare, so the key comes from the address as given.
    if (!p)
        return _canonicalKey(uri, host);
    if (const auto identity = _identify(*p))
        return identity->key();
    return _canonicalKey(_normalized(*p, std::nullopt), p->host);
}

QString LinkParser::_canonicalKey(const QUrl &n, QStringView host)
{
    QString text =
        host.startsWith(QLatin1String("www.")) ? host.sliced(4).toString() : host.toString();
    // Another port is another server, so it stays part of the key.
    if (n.port() != -1)
        text += u':' + QString::number(n.port());
    QString pathText = n.path(QUrl::FullyEncoded);
    while (pathText.endsWith(u'/'))
        pathText.chop(1);
    text += pathText;
    const QString query = n.query(QUrl::FullyEncoded);
    if (!query.isEmpty()) {
        QList<QStringView> pieces = QStringView(query).split(u'&');
        // Sorting makes the order of the parameters irrelevant to the key.
        std::sort(pieces.begin(), pieces.end());
        text.reserve(text.size() + query.size() + 1);
        QChar separator = u'?';
        for (QStringView piece : pieces) {
            text += separator;
            text += piece;
            separator = u'&';
        }
    }
    return Sources::name(Sources::detect(host)) + u':' + text;
}

// A recognised link needs no lookup. Otherwise the original host and path decide, not the prepared
// ones.
bool LinkParser::needsResolution(const QUrl &uri)
{
    const QString host = uri.host(QUrl::FullyEncoded);
    const auto p = _prepared(uri, host, 0);
    if (p && _identify(*p))
        return false;
    return _needsResolution(uri, host, Sources::detect(QStringView(host)));
}

// The rule for a link that has no identity; `host` and `source` are the link's own.
bool LinkParser::_needsResolution(const QUrl &uri, const QString &host, Source source)
{
    // Hosts in this table need resolving whatever the path; the sites below do so only for certain
    // paths.
    if (isOneOf(host, LinkHosts::shortLinkHosts))
        return true;
    if (source != Source::tiktok && source != Source::instagram && source != Source::facebook)
        return false;
    const auto first = _firstPart(uri.path(QUrl::FullyEncoded));
    if (!first)
        return false;
    const QString low = first->toLower();
    // TikTok links qualify as "/t/…", Instagram and Facebook ones as "/share/…", in any letter
    // case.
    return source == Source::tiktok ? low == u"t" : low == u"share";
}

// Gathers all that is known about a link while preparing and identifying it only once. `startAt`
// affects the embed address alone.
LinkFacts LinkParser::facts(const QUrl &uri, std::optional<int> startAt)
{
    LinkFacts f;
    const QString host = uri.host(QUrl::FullyEncoded);
    // Taken from the link's own host, so for a redirect link it describes the wrapper, while the
    // key and normalized address follow the target.
    f.source = Sources::detect(QStringView(host));
    const auto p = _prepared(uri, host, 0);
    if (p) {
        f.identity = _identify(*p);
        f.normalized = _normalized(*p, f.identity);
    } else {
        f.normalized = uri;
    }
    if (f.identity)
        f.canonicalKey = f.identity->key();
    else
        f.canonicalKey = _canonicalKey(f.normalized, p ? QStringView(p->host) : QStringView(host));
    f.needsResolution = !f.identity && _needsResolution(uri, host, f.source);
    f.isVertical = _isVertical(f.identity, f.source);
    f.youTubeThumbnail = _youTubeThumbnail(f.identity);
    f.embedUrl = _embedUrl(f.identity, startAt);
    return f;
}

// ---- Hashtags and time marks ----

QStringList LinkParser::hashtags(QStringView text)
{
    if (!text.contains(u'#') && !text.contains(QChar(0xFF03)))
        return {};
    QString owned;
    // Invisible characters are kept here, unlike in urls, so a zero-width space ends a tag instead
    // of joining it to the next word.
    const QStringView clean = cleaned(text, false, owned) ? QStringView(owned) : text;
    QStringList tags;
    QSet<QString> seen;
    auto it = hashtagPattern().globalMatch(clean, 0, QRegularExpression::NormalMatch,
                                           QRegularExpression::DontCheckSubjectStringMatchOption);
    while (it.hasNext()) {
        // Lowered before the duplicate check, so tags that differ only in case count as one and
        // the first place in the text is kept.
        const QString tag = it.next().capturedView(1).toString().toLower();
        qsizetype length = 0;
        bool hasLetter = false;
        // Counts whole code points, so a letter stored as a surrogate pair counts once towards the
        // limit of 64.
        for (const char32_t c : QStringView(tag).toUcs4()) {
            ++length;
            hasLetter = hasLetter || QChar::isLetter(c);
        }
        // A tag needs at least one letter: "#2024" is skipped, "#2024год" is kept.
        if (length > 64 || !hasLetter || seen.contains(tag))
            continue;
        seen.insert(tag);
        tags.append(tag);
    }
    return tags;
}

// Returns the marks in text order, repeats included, each with its label as written and its
// position in seconds.
QList<Timecode> LinkParser::timecodes(QStringView text)
{
    if (!text.contains(u':'))
        return {};
    QString owned;
    const QStringView clean = cleaned(text, false, owned) ? QStringView(owned) : text;
    QList<Timecode> marks;
    auto it = timecodePattern().globalMatch(clean, 0, QRegularExpression::NormalMatch,
                                            QRegularExpression::DontCheckSubjectStringMatchOption);
    while (it.hasNext()) {
        const QStringView label = it.next().capturedView();
        int values[3] = {0, 0, 0};
        int count = 0;
        // The pattern allows at most three parts, so the array cannot overflow.
        for (QStringView piece : label.tokenize(u':'))
            values[count++] = piece.toInt();
        int seconds = 0;
        // With two parts the first is minutes and may exceed 59: "75:30" gives 4530 seconds, while
        // "1:75" is skipped.
        if (count == 2) {
            if (values[1] > 59)
                continue;
            seconds = values[0] * 60 + values[1];
        } else {
            // With hours present, minutes are limited as well: "1:02:03" gives 3723 seconds, and
            // "1:60:00" is skipped.
            if (values[1] > 59 || values[2] > 59)
                continue;
            seconds = values[0] * 3600 + values[1] * 60 + values[2];
        }
        marks.append({label.toString(), seconds});
    }
    return marks;
}
