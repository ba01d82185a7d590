/*
 * Recognises which video, photo or post a link points to and builds other addresses from that
 * answer. The public methods prepare the link, then _identify detects the service from the host
 * and hands the path segments and query to that service's rule. A rule returns nothing when no
 * candidate passes its checks, and its callers carry that through. The methods with a leading
 * underscore take a link or identity already worked out, so one reading can feed several answers.
 * Segments holds views, so rules copy the text they return into strings.
 */
#include "core/link_parser.h"

#include "core/link_parser_hosts.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using L1 = QLatin1String;

// Compares plain ASCII ranges instead of using Qt's letter tests, which would also accept letters
// and digits of other alphabets.
bool isTokenChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '-';
}

// QChar::isDigit would also accept digits of other scripts, which must not end up in an id.
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isAsciiAlnum(QChar c)
{
    return isTokenChar(c) && c != u'_' && c != u'-';
}

// At least `min` characters, all of [A-Za-z0-9_-].
bool isToken(QStringView s, qsizetype min)
{
    return s.size() >= min && std::all_of(s.begin(), s.end(), isTokenChar);
}

bool isAllDigits(QStringView s)
{
    // The empty check matters because all_of is true for an empty range, so "" would otherwise
    // count as a number.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isAsciiDigit);
}

bool isHex(QStringView s, qsizetype min)
{
    return s.size() >= min && std::all_of(s.begin(), s.end(), [](QChar c) {
               const char16_t u = c.unicode();
               return isAsciiDigit(c) || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
           });
}

// The digits at the start of the text, when there are at least `min` of them.
std::optional<QString> digitRun(std::optional<QStringView> s, qsizetype min)
{
    if (!s)
        return std::nullopt;
    // The run stops at the first other character: with min 5, "12345.html" gives "12345", while
    // "1234x" has a run of four and gives nothing.
    const auto end = std::find_if_not(s->begin(), s->end(), isAsciiDigit);
    const qsizetype n = end - s->begin();
    if (n < min)
        return std::nullopt;
    return s->first(n).toString();
}

// An eleven-character YouTube id; a longer text is judged by its first eleven.
std::optional<QString> youTubeId(std::optional<QStringView> s)
{
    // first(11) needs at least eleven characters, so the length is tested before the cut.
    if (!s || s->size() < 11)
        return std::nullopt;
    const QStringView id = s->first(11);
    if (!isToken(id, 11))
        return std::nullopt;
    return id.toString();
}

// A signed decimal integer, as written.
bool readsAsInteger(QStringView s)
{
    // One sign at most is dropped; a second one, or a sign on its own, then fails the digit check.
    if (s.startsWith(u'-') || s.startsWith(u'+'))
        s = s.sliced(1);
    if (!isAllDigits(s))
        return false;
    // The digit check alone would accept a number of any length; the conversion rejects one that
    // overflows 64 bits.
    bool ok = false;
    (void)s.toLongLong(&ok);
    return ok;
}

// Not anchored, so it matches anywhere in the text, and case-sensitive. In "/video-12_345" the
// captures are "video", "-12" and "345"; the optional minus belongs to the first number. The
// static is built once, on first use, and shared by later calls.
const QRegularExpression &vkPattern()
{
    static const QRegularExpression re = [] {
        QRegularExpression r(QStringLiteral("(video|clip)(-?[0-9]+)_([0-9]+)"));
        r.optimize();
        return r;
    }();
    return re;
}

// Digits and punctuation pass too: the test is that lower-casing would change nothing, so the text
// can be compared as it is.
bool isLowerAscii(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        return c.unicode() < 0x80 && !(c.unicode() >= 'A' && c.unicode() <= 'Z');
    });
}

// The path segments of a prepared link as written, held as views so that a path of
// millions of segments costs no string per segment. A segment is lower-cased into a
// string only to compare it when it is not plain ASCII.
struct Segments {
    // These views point into the link's path or into `decoded`, so both must outlive them.
    std::vector<QStringView> seg;
    QStringList decoded; // segments that held escapes
    QString firstLow;

    // Call this once `seg` is filled. Without segments the first one reads as empty text, which
    // equals none of the markers, so rules may call first() without checking the size.
    void setFirst() { firstLow = seg.empty() ? QString() : lower(0); }

    qsizetype size() const { return qsizetype(seg.size()); }
    QStringView first() const { return firstLow; }
    QString lower(qsizetype i) const { return seg[std::size_t(i)].toString().toLower(); }
    QStringView at(qsizetype i) const { return seg[std::size_t(i)]; }
    // Whether segment i lower-cased is `marker` (lower-case ASCII).
    bool is(qsizetype i, QStringView marker) const
    {
        // Cheapest test first: text of equal length that is already lower-case ASCII is compared
        // directly.
        const QStringView s = at(i);
        if (s.size() == marker.size() && isLowerAscii(s))
            return s == marker;
        // ASCII text with capitals is compared without building a string; the remaining text needs
        // full Unicode lower-casing, which allocates.
        const bool ascii =
            std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii)
            return s.compare(marker, Qt::CaseInsensitive) == 0;
        return s.toString().toLower() == marker;
    }
    qsizetype indexOf(QStringView marker) const
    {
        for (qsizetype i = 0; i < size(); ++i) {
            if (is(i, marker))
                return i;
        }
        return -1;
    }
    // The segment that follows the first occurrence of `marker` (lower-case).
    std::optional<QStringView> after(QStringView marker) const
    {
        // Only the first occurrence counts. When it is the last segment the result is empty, even
        // if the caller expected an id there.
        const qsizetype i = indexOf(marker);
        if (i < 0 || i + 1 >= size())
            return std::nullopt;
        return at(i + 1);
    }
};

// The view points into the string held by `s`. Passing a temporary is fine inside one expression,
// as in digitRun(view(...)), because the result is a copy; keeping the view beyond that expression
// would leave it dangling.
std::optional<QStringView> view(const std::optional<QString> &s)
{
    if (!s)
        return std::nullopt;
    return QStringView(*s);
}

// `hash` is the extra value some services need beside the id; _embedUrl puts it back into the
// player address for Vimeo, VK and RuTube.
Identity make(Source source, QString id, LinkKind kind, std::optional<QString> hash = std::nullopt)
{
    return Identity{source, std::move(id), kind, std::move(hash)};
}

using Result = std::optional<Identity>;

// On the short host the id is the first segment. Elsewhere a valid "v" in the query wins over the
// path, and the path markers are tried after it.
Result youTube(const QString &host, const Segments &s, const QueryLookup &query)
{
    if (host == LinkHosts::youTubeShort) {
        if (auto id = youTubeId(s.size() ? std::optional<QStringView>(s.at(0)) : std::nullopt))
            return make(Source::youtube, *id, LinkKind::video);
        return std::nullopt;
    }
    // A "v" that is missing or malformed does not end the search; the path still gets its turn.
    if (auto id = youTubeId(view(query.value(u"v"))))
        return make(Source::youtube, *id, s.first() == u"live" ? LinkKind::live : LinkKind::video);
    // Tried in this order, not in path order, and the marker that yields the id also decides the
    // kind.
    static constexpr std::pair<const char16_t *, LinkKind> markers[] = {
        {u"shorts", LinkKind::shortVideo}, {u"live", LinkKind::live}, {u"embed", LinkKind::video},
        {u"v", LinkKind::video},           {u"e", LinkKind::video},   {u"watch", LinkKind::video},
    };
    // The two words excluded below are each exactly eleven token characters, so youTubeId would
    // accept them as ids. A marker without a usable id passes the turn to the next one.
    for (const auto &[marker, kind] : markers) {
        const auto next = s.after(marker);
        if (!next)
            continue;
        // Playlists and channel live pages sit where an id would.
        if (next->compare(L1("videoseries"), Qt::CaseInsensitive) == 0 ||
            next->compare(L1("live_stream"), Qt::CaseInsensitive) == 0)
            continue;
        if (auto id = youTubeId(next))
            return make(Source::youtube, *id, kind);
    }
    return std::nullopt;
}

Result instagram(const Segments &s)
{
    // Must come before the markers: in "/share/reel/abcde" the marker sits at index 1 and "abcde"
    // would pass as an id.
    if (s.first() == u"share" || s.first() == u"stories")
        return std::nullopt;
    static constexpr std::pair<const char16_t *, LinkKind> markers[] = {
        {u"reel", LinkKind::shortVideo},
        {u"reels", LinkKind::shortVideo},
        {u"p", LinkKind::post},
        {u"tv", LinkKind::video},
    };
    for (const auto &[marker, kind] : markers) {
        // Only right at the start, or after the author's name.
        const qsizetype i = s.indexOf(marker);
        // Accepts "/reel/ID" (index 0) and "/name/reel/ID" (index 1). A marker deeper in the path,
        // or with nothing after it, is skipped.
        if (i < 0 || i > 1 || i + 1 >= s.size())
            continue;
        const QStringView next = s.at(i + 1);
        // "audio" has five token characters and would otherwise pass as an id in
        // "/reels/audio/123".
        if (s.is(i + 1, u"audio") || !isToken(next, 5))
            continue;
        return make(Source::instagram, next.toString(), kind);
    }
    return std::nullopt;
}

// Short links carry a code instead of the numeric id, so they give nothing here. For other links
// the path is tried before the query, and the first run of at least eight digits wins.
Result tikTok(const QString &host, const Segments &s, const QueryLookup &query)
{
    if (host == LinkHosts::tikTokVm || host == LinkHosts::tikTokVt || s.first() == u"t")
        return std::nullopt;
    if (auto id = digitRun(s.after(u"video"), 8))
        return make(Source::tiktok, *id, LinkKind::shortVideo);
    if (auto id = digitRun(s.after(u"photo"), 8))
        return make(Source::tiktok, *id, LinkKind::photo);
    // Scans all later segments because the id's place varies. In "/player/v1/7123456789" the
    // segment "v1" has no leading digits and is passed over; "/v/7123456789.html" loses its ending
    // in digitRun.
    if (s.first() == u"v" || s.first() == u"embed" || s.first() == u"player") {
        for (qsizetype i = 1; i < s.size(); ++i) {
            if (auto id = digitRun(s.at(i), 8))
                return make(Source::tiktok, *id, LinkKind::shortVideo);
        }
    }
    auto item = query.value(u"item_id");
    // The second key is read only when the first is absent; a malformed "item_id" is not replaced
    // by it.
    if (!item)
        item = query.value(u"share_item_id");
    if (auto id = digitRun(view(item), 8))
        return make(Source::tiktok, *id, LinkKind::shortVideo);
    return std::nullopt;
}

Result vimeo(const Segments &s, const QueryLookup &query)
{
    // Searches from the end for an all-digit segment; with an empty path `i` starts at -1 and the
    // loop does not run.
    qsizetype i = s.size() - 1;
    while (i >= 0 && !isAllDigits(s.at(i)))
        --i;
    if (i < 0)
        return std::nullopt;
    // A collection's own number, not a video's.
    static const QStringList collections = {
        QStringLiteral("showcase"), QStringLiteral("album"),      QStringLiteral("channels"),
        QStringLiteral("groups"),   QStringLiteral("categories"), QStringLiteral("user"),
        QStringLiteral("ondemand"),
    };
    // Index 1 means the number directly follows the collection word: "/showcase/123" is refused,
    // while "/showcase/123/video/456" has its last number at index 3 and gives 456.
    if (i == 1 && collections.contains(s.first()))
        return std::nullopt;
    // The query's "h" wins over the path form, where a hexadecimal segment follows the number:
    // "/123456/ab12cd34ef" gives the hash "ab12cd34ef".
    std::optional<QString> hash = query.value(u"h");
    if (!hash && i + 1 < s.size() && isHex(s.at(i + 1), 6))
        hash = s.at(i + 1).toString();
    return make(Source::vimeo, s.at(i).toString(), LinkKind::video, hash);
}

Result x(const Segments &s)
{
    qsizetype i = 0;
    while (i < s.size() && !s.is(i, u"status") && !s.is(i, u"statuses"))
        ++i;
    // Covers both failures at once: no marker, where `i` has reached the size, and a marker that
    // is the last segment.
    if (i + 1 >= s.size())
        return std::nullopt;
    if (auto id = digitRun(s.at(i + 1), 5))
        return make(Source::x, *id, LinkKind::post);
    return std::nullopt;
}

// Query ids come first, then the path after "videos", then "reel". Share links and the short video
// host hold no numeric id to read.
Result facebook(const QString &host, const Segments &s, const QueryLookup &query)
{
    if (s.first() == u"share" || host == LinkHosts::facebookVideoShort)
        return std::nullopt;
    auto v = query.value(u"v");
    if (!v)
        v = query.value(u"video_id");
    if (auto id = digitRun(view(v), 5))
        return make(Source::facebook, *id, LinkKind::video);
    const qsizetype videos = s.indexOf(u"videos");
    if (videos >= 0) {
        // Going backwards takes the last number and steps over text between:
        // "/page/videos/vb.100/1234567" gives 1234567. Stopping above `videos` keeps a number in
        // the page's name or place from being used.
        for (qsizetype i = s.size() - 1; i > videos; --i) {
            if (isAllDigits(s.at(i)) && s.at(i).size() >= 5)
                return make(Source::facebook, s.at(i).toString(), LinkKind::video);
        }
    }
    if (auto id = digitRun(s.after(u"reel"), 5))
        return make(Source::facebook, *id, LinkKind::shortVideo);
    return std::nullopt;
}

// The path is searched before the "z" and "w" parameters, so "/video-1_2?z=video-3_4" gives
// "-1_2". The id has the form owner_number with exactly one underscore, which _embedUrl relies on
// to split it again.
Result vk(const QString &path, const Segments &s, const QueryLookup &query)
{
    const std::optional<QString> places[] = {path, query.value(u"z"), query.value(u"w")};
    for (const auto &place : places) {
        if (!place)
            continue;
        const auto m = vkPattern().match(*place);
        if (!m.hasMatch())
            continue;
        const LinkKind kind = m.capturedView(1) == u"clip" ? LinkKind::shortVideo : LinkKind::video;
        return make(Source::vk, m.captured(2) + u'_' + m.captured(3), kind);
    }
    if (s.first() == u"video_ext.php") {
        const auto oid = query.value(u"oid");
        const auto id = query.value(u"id");
        // Requiring integers keeps stray underscores out of the joined id: "oid=-12&id=345"
        // becomes "-12_345".
        if (oid && id && readsAsInteger(*oid) && readsAsInteger(*id))
            return make(Source::vk, *oid + u'_' + *id, LinkKind::video, query.value(u"hash"));
    }
    return std::nullopt;
}

// The id is the first segment of exactly 32 hexadecimal digits, wherever it stands. It is
// lower-cased so that links differing only in case get the same id.
Result rutube(const Segments &s, const QueryLookup &query)
{
    const auto at = std::find_if(s.seg.begin(), s.seg.end(),
                                 [](QStringView v) { return v.size() == 32 && isHex(v, 32); });
    if (at == s.seg.end())
        return std::nullopt;
    // "shorts" counts anywhere in the path, "live" only as the first segment.
    const LinkKind kind = s.indexOf(u"shorts") >= 0 ? LinkKind::shortVideo
                          : s.first() == u"live"    ? LinkKind::live
                                                    : LinkKind::video;
    return make(Source::rutube, at->toString().toLower(), kind, query.value(u"p"));
}

Result twitch(const QString &host, const Segments &s, const QueryLookup &query)
{
    if (host == LinkHosts::twitchClips) {
        // "/embed?clip=NAME" keeps the name in the query; otherwise the first segment is the name.
        // If neither gives a valid name, the general rules below still run.
        const std::optional<QString> candidate =
            s.first() == u"embed"
                ? query.value(u"clip")
                : (s.size() ? std::optional<QString>(s.at(0).toString()) : std::nullopt);
        if (candidate && isToken(*candidate, 3))
            return make(Source::twitch, *candidate, LinkKind::clip);
    }
    if (auto id = digitRun(s.after(u"videos"), 3))
        return make(Source::twitch, *id, LinkKind::video);
    if (s.size() >= 3 && s.is(1, u"clip") && isToken(s.at(2), 3))
        return make(Source::twitch, s.at(2).toString(), LinkKind::clip);
    return std::nullopt;
}

Result pinterest(const Segments &s)
{
    const auto next = s.after(u"pin");
    if (!next)
        return std::nullopt;
    // Pins are also written "some-title--1234567": the id is the last "--" piece.
    QStringView id = *next;
    // In "some-title--1234567" the cut is at 10, so slicing from 12 leaves "1234567". Each pass
    // shortens the text by at least two characters, so the loop ends; text ending in "--" becomes
    // empty and fails the check below.
    for (qsizetype cut = id.indexOf(u"--"); cut >= 0; cut = id.indexOf(u"--"))
        id = id.sliced(cut + 2);
    if (!isToken(id, 6))
        return std::nullopt;
    return make(Source::pinterest, id.toString(), LinkKind::post);
}

Result reddit(const QString &host, const Segments &s)
{
    const std::optional<QStringView> candidate =
        host == LinkHosts::redditShort
            ? (s.size() ? std::optional<QStringView>(s.at(0)) : std::nullopt)
            : s.after(u"comments");
    if (!candidate || !isToken(*candidate, 5))
        return std::nullopt;
    // Lower-casing gives links that differ only in the id's case one identity.
    return make(Source::reddit, candidate->toString().toLower(), LinkKind::post);
}

Result telegram(const Segments &s)
{
    // The web preview form "/s/channel/123" shows the same post.
    const qsizetype o = s.first() == u"s" ? 1 : 0;
    // `n` counts the segments left after an optional leading "s"; the indexes below all start from
    // `o`.
    const qsizetype n = s.size() - o;
    // "/c/123/45" becomes "c/123/45". The prefix keeps these numeric channels apart from named
    // ones.
    if (n >= 3 && s.is(o, u"c") && isAllDigits(s.at(o + 1)) && isAllDigits(s.at(o + 2)))
        return make(Source::telegram,
                    QStringLiteral("c/") + s.at(o + 1).toString() + u'/' + s.at(o + 2).toString(),
                    LinkKind::post);
    // The name is lower-cased, so "/Channel/12" and "/channel/12" share the id "channel/12". Four
    // characters are the minimum, so "c" cannot pass as a name.
    if (n >= 2 && isToken(s.at(o), 4) && isAllDigits(s.at(o + 1)))
        return make(Source::telegram, s.lower(o) + u'/' + s.at(o + 1).toString(), LinkKind::post);
    return std::nullopt;
}

// The markers must stand at fixed places, at the very start of the path, unlike the rules that
// search with after().
Result dzen(const Segments &s)
{
    if (s.size() >= 3 && s.is(0, u"video") && s.is(1, u"watch") && isToken(s.at(2), 8))
        return make(Source::dzen, s.at(2).toString(), LinkKind::video);
    if (s.size() >= 2 && s.is(0, u"shorts") && isToken(s.at(1), 8))
        return make(Source::dzen, s.at(1).toString(), LinkKind::shortVideo);
    return std::nullopt;
}

Result threads(const Segments &s)
{
    const auto next = s.after(u"post");
    if (!next || !isToken(*next, 5))
        return std::nullopt;
    return make(Source::threads, next->toString(), LinkKind::post);
}

Result dailymotion(const QString &host, const Segments &s, const QueryLookup &query)
{
    // The sources exclude each other: the short host reads only its first segment, and a "geo."
    // host with a "video" parameter does not look at the path.
    std::optional<QString> candidate;
    if (host == LinkHosts::dailymotionShort) {
        if (s.size())
            candidate = s.at(0).toString();
    } else if (host.startsWith(L1("geo.")) && query.contains(u"video")) {
        candidate = query.value(u"video");
    } else if (auto next = s.after(u"video")) {
        candidate = next->toString();
    }
    if (!candidate)
        return std::nullopt;
    // "/video/x8abcde_some-title": the id ends at the first underscore.
    const QStringView id = QStringView(*candidate).left(candidate->indexOf(u'_'));
    // Without an underscore indexOf gives -1, and left() with a negative length returns the whole
    // text, so plain ids arrive here uncut. Hyphens are refused, unlike in isToken.
    if (id.size() < 5 || !std::all_of(id.begin(), id.end(), isAsciiAlnum))
        return std::nullopt;
    return make(Source::dailymotion, id.toString(), LinkKind::video);
}

QString seconds(int s)
{
    return QString::number(s);
}

} // namespace

std::optional<Identity> LinkParser::identify(const QUrl &uri)
{
    const auto p = _prepared(uri);
    if (!p)
        return std::nullopt;
    return _identify(*p);
}

// Expects a prepared link. The rules get `s` and `query` by reference and return identities that
// own their strings, so nothing refers to these locals afterwards.
std::optional<Identity> LinkParser::_identify(const Link &link)
{
    const Source source = Sources::detect(QStringView(link.host));
    if (source == Source::web)
        return std::nullopt;
    const QString &host = link.host;
    Segments s;
    // `decoded` lives in the same object as the views into it, so both last until the rule has
    // returned.
    s.seg = _parts(link.path, s.decoded);
    s.setFirst();
    const QueryLookup query = link.lookup();

    switch (source) {
    case Source::youtube:
        return youTube(host, s, query);
    case Source::instagram:
        return instagram(s);
    case Source::tiktok:
        return tikTok(host, s, query);
    case Source::vimeo:
        return vimeo(s, query);
    case Source::x:
        return x(s);
    case Source::facebook:
        return facebook(host, s, query);
    case Source::vk:
        return vk(link.path, s, query);
    case Source::rutube:
        return rutube(s, query);
    case Source::twitch:
        return twitch(host, s, query);
    case Source::pinterest:
        return pinterest(s);
    case Source::reddit:
        return reddit(host, s);
    case Source::telegram:
        return telegram(s);
    case Source::dzen:
        return dzen(s);
    case Source::threads:
        return threads(s);
    case Source::dailymotion:
        return dailymotion(host, s, query);
    case Source::web:
        break;
    }
    return std::nullopt;
}

bool LinkParser::isVertical(const QUrl &uri)
{
    // The source comes from the link as given, the identity from its prepared form. The host is
    // read once and handed on, since each read is costly.
    const QString host = uri.host(QUrl::FullyEncoded);
    const auto p = _prepared(uri, host, 0);
    return _isVertical(p ? _identify(*p) : std::nullopt, Sources::detect(QStringView(host)));
}

// A known identity decides alone, and any TikTok one counts, photos included. Without an identity
// the source decides, so a TikTok short link, which cannot be identified yet, is still vertical.
bool LinkParser::_isVertical(const std::optional<Identity> &identity, Source source)
{
    if (identity)
        return identity->kind == LinkKind::shortVideo || identity->source == Source::tiktok;
    return source == Source::tiktok;
}

std::optional<QString> LinkParser::youTubeThumbnail(const QUrl &uri)
{
    return _youTubeThumbnail(identify(uri));
}

// The id goes in unencoded: the YouTube rule lets through only eleven token characters, which need
// no escaping in a path.
std::optional<QString> LinkParser::_youTubeThumbnail(const std::optional<Identity> &identity)
{
    if (!identity || identity->source != Source::youtube)
        return std::nullopt;
    return QStringLiteral("https://") + LinkHosts::youTubeImage + QStringLiteral("/vi/") +
           identity->id + QStringLiteral("/hqdefault.jpg");
}

std::optional<QUrl> LinkParser::embedUrl(const QUrl &uri, std::optional<int> startAt)
{
    return _embedUrl(identify(uri), startAt);
}

// Works from the identity alone, so parameters of the original link survive only through its id
// and hash. Instagram and TikTok addresses ignore the start time, and services without a case give
// nothing.
std::optional<QUrl> LinkParser::_embedUrl(const std::optional<Identity> &identity,
                                          std::optional<int> startAt)
{
    if (!identity)
        return std::nullopt;
    // The offset counts only from the first second on; "" when there is none.
    const QString start = startAt.value_or(0) >= 1 ? seconds(*startAt) : QString();
    // Ids are checked tokens; hashes come from the link's own query, so they are encoded.
    const QString id = QueryMap::encodeComponent(identity->id);
    const QString hash = identity->hash ? QueryMap::encodeComponent(*identity->hash) : QString();
    const QString https = QStringLiteral("https://");
    QString address;

    switch (identity->source) {
    case Source::youtube:
        address = https + LinkHosts::youTubeWww + QStringLiteral("/embed/") + id +
                  QStringLiteral("?playsinline=1&rel=0&autoplay=1");
        if (!start.isEmpty())
            address += QStringLiteral("&start=") + start;
        break;
    case Source::instagram:
        address = https + LinkHosts::instagramWww + QStringLiteral("/p/") + id +
                  QStringLiteral("/embed/");
        break;
    case Source::tiktok:
        if (identity->kind == LinkKind::photo)
            return std::nullopt;
        address = https + LinkHosts::tikTokWww + QStringLiteral("/player/v1/") + id +
                  QStringLiteral("?autoplay=1&rel=0&music_info=0&description=0");
        break;
    case Source::vimeo:
        address = https + LinkHosts::vimeoPlayer + QStringLiteral("/video/") + id + u'?';
        // With a hash the query begins "?h=HASH&playsinline=1"; without one it begins
        // "?playsinline=1".
        if (identity->hash)
            address += QStringLiteral("h=") + hash + u'&';
        address += QStringLiteral("playsinline=1&dnt=1&autoplay=1");
        // The time is a fragment, so it has to be added after the last query parameter.
        if (!start.isEmpty())
            address += QStringLiteral("#t=") + start + u's';
        break;
    case Source::vk: {
        // Undoes the join made in the VK rule: "-12_345" gives owner "-12" and number "345". An id
        // with any other number of underscores is refused.
        const QStringList parts = identity->id.split(u'_');
        if (parts.size() != 2)
            return std::nullopt;
        address = https + LinkHosts::vkCom + QStringLiteral("/video_ext.php?oid=") +
                  QueryMap::encodeComponent(parts[0]) + QStringLiteral("&id=") +
                  QueryMap::encodeComponent(parts[1]) + QStringLiteral("&hd=2&autoplay=1");
        if (identity->hash)
            address += QStringLiteral("&hash=") + hash;
        if (!start.isEmpty())
            address += QStringLiteral("&t=") + start + u's';
        break;
    }
    case Source::rutube: {
        address = https + LinkHosts::rutube + QStringLiteral("/play/embed/") + id;
        // Both parameters are optional, so they are collected first and "?" is added only when
        // there is at least one, as in "?p=KEY&t=90".
        QStringList query;
        if (identity->hash)
            query << QStringLiteral("p=") + hash;
        if (!start.isEmpty())
            query << QStringLiteral("t=") + start;
        if (!query.isEmpty())
            address += u'?' + query.join(u'&');
        break;
    }
    case Source::dailymotion:
        address = https + LinkHosts::dailymotionWww + QStringLiteral("/embed/video/") + id +
                  QStringLiteral("?autoplay=1&queue-enable=false");
        if (!start.isEmpty())
            address += QStringLiteral("&start=") + start;
        break;
    default:
        return std::nullopt;
    }
    // Strict mode does not repair malformed text as the tolerant mode does, which is why the id
    // and hash were encoded above.
    return QUrl(address, QUrl::StrictMode);
}

// Returns the link as given, not its normal form, when the time is not positive, the service has
// no case here, or a YouTube link has no id.
QUrl LinkParser::urlAt(const QUrl &uri, int at)
{
    if (at <= 0)
        return uri;
    QUrl n = normalize(uri);
    switch (Sources::detect(n)) {
    case Source::youtube: {
        const auto identity = identify(n);
        if (!identity)
            return uri;
        // Builds a fresh watch link, so shorts, live and embed forms all end up at "/watch". Only
        // the id and the playlist are carried over; other parameters are dropped.
        QueryMap query;
        query.set(QStringLiteral("v"), identity->id);
        const QString encodedQuery = n.query(QUrl::FullyEncoded);
        if (const auto list = QueryLookup(encodedQuery).value(u"list"))
            query.set(QStringLiteral("list"), *list);
        query.set(QStringLiteral("t"), seconds(at) + u's');
        QUrl watch;
        watch.setScheme(QStringLiteral("https"));
        watch.setHost(LinkHosts::youTubeWww);
        watch.setPath(QStringLiteral("/watch"));
        watch.setQuery(query.encoded(), QUrl::StrictMode);
        return watch;
    }
    case Source::vimeo:
        // Vimeo takes the time in the fragment, which replaces any fragment already there; 90
        // gives "#t=90s".
        n.setFragment(QStringLiteral("t=") + seconds(at) + u's');
        return n;
    case Source::rutube:
    case Source::dailymotion: {
        QueryMap query = QueryMap::of(n);
        // Both keys take bare seconds here, without the "s" used for YouTube and Vimeo. The link's
        // other parameters stay, as the map starts from its own query.
        query.set(Sources::detect(n) == Source::rutube ? QStringLiteral("t")
                                                       : QStringLiteral("start"),
                  seconds(at));
        n.setQuery(query.encoded(), QUrl::StrictMode);
        return n;
    }
    default:
        return uri;
    }
}
