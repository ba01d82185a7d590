#include "core/source.h"

#include "core/l10n.h"
#include "core/link_parser_hosts.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

constexpr std::array<const char16_t *, SourceCount> sourceNames{
    u"youtube", u"instagram", u"tiktok",      u"vimeo",     u"x",      u"facebook",
    u"vk",      u"rutube",    u"twitch",      u"pinterest", u"reddit", u"telegram",
    u"dzen",    u"threads",   u"dailymotion", u"web",
};

// Domain -> its position in the detection table. Views point into `storage`,
// which lives as long as the table.
struct DomainIndex {
    QStringList storage;
    QHash<QStringView, int> position;
    qsizetype longest = 0; // no longer tail of a host can be in the table
};

const DomainIndex &domainIndex()
{
    static const DomainIndex index = [] {
        DomainIndex d;
        d.storage.reserve(qsizetype(LinkHosts::sourceDomains.size()));
        for (const auto &entry : LinkHosts::sourceDomains)
            d.storage << QString(entry.domain);
        for (qsizetype i = 0; i < d.storage.size(); ++i) {
            d.position.insert(QStringView(d.storage[i]), int(i));
            d.longest = std::max(d.longest, d.storage[i].size());
        }
        return d;
    }();
    return index;
}

} // namespace

const std::array<Source, SourceCount> &Sources::all()
{
    static const std::array<Source, SourceCount> values = [] {
        std::array<Source, SourceCount> v{};
        for (int i = 0; i < SourceCount; ++i)
            v[i] = Source(i);
        return v;
    }();
    return values;
}

QString Sources::name(Source s)
{
    const auto i = qsizetype(s);
    if (i < 0 || i >= SourceCount)
        return QStringLiteral("web");
    return QString::fromUtf16(sourceNames[i]);
}

Source Sources::fromName(QStringView name)
{
    for (int i = 0; i < SourceCount; ++i) {
        if (name == QStringView(sourceNames[i]))
            return Source(i);
    }
    return Source::web;
}

Source Sources::detect(const QUrl &uri)
{
    // QUrl keeps hosts lower-case, and the encoded (ACE) form is plain ASCII.
    return detect(QStringView(uri.host(QUrl::FullyEncoded)));
}

Source Sources::detect(QStringView host)
{
    if (host.isEmpty())
        return Source::web;
    // A host belongs to a domain when it is the domain or ends with "." and the
    // domain: look up the host and each of its tails after a dot. The earliest
    // entry of the table wins, as if the table were tried in order. Only tails no
    // longer than the longest domain can match, so a host of many dots costs linear time.
    const DomainIndex &index = domainIndex();
    int best = -1;
    auto tryTail = [&](qsizetype from) {
        const auto it = index.position.constFind(host.sliced(from));
        if (it != index.position.cend() && (best < 0 || *it < best))
            best = *it;
    };
    const qsizetype shortestFrom = std::max<qsizetype>(0, host.size() - index.longest);
    if (shortestFrom == 0)
        tryTail(0);
    for (qsizetype dot = host.size() - 1; dot >= 0 && dot + 1 >= shortestFrom; --dot) {
        if (host[dot] == u'.')
            tryTail(dot + 1);
    }
    const Source found =
        best < 0 ? Source::web : LinkHosts::sourceDomains[std::size_t(best)].source;
    // Pinterest has a domain per country: any host with the service name and a dot.
    if (found > Source::pinterest && host.contains(LinkHosts::pinterestName))
        return Source::pinterest;
    return found;
}

QString Sources::displayName(Source s)
{
    switch (s) {
    case Source::youtube:
        return QStringLiteral("YouTube");
    case Source::instagram:
        return QStringLiteral("Instagram");
    case Source::tiktok:
        return QStringLiteral("TikTok");
    case Source::vimeo:
        return QStringLiteral("Vimeo");
    case Source::x:
        return QStringLiteral("X");
    case Source::facebook:
        return QStringLiteral("Facebook");
    case Source::vk:
        return L10n::tr(QStringLiteral("VK Видео"));
    case Source::rutube:
        return QStringLiteral("Rutube");
    case Source::twitch:
        return QStringLiteral("Twitch");
    case Source::pinterest:
        return QStringLiteral("Pinterest");
    case Source::reddit:
        return QStringLiteral("Reddit");
    case Source::telegram:
        return QStringLiteral("Telegram");
    case Source::dzen:
        return L10n::tr(QStringLiteral("Дзен"));
    case Source::threads:
        return QStringLiteral("Threads");
    case Source::dailymotion:
        return QStringLiteral("Dailymotion");
    case Source::web:
        break;
    }
    return L10n::tr(QStringLiteral("Сайт"));
}

QString Sources::openTitle(Source s)
{
    if (s == Source::web)
        return L10n::tr(QStringLiteral("Открыть в браузере"));
    return L10n::trf(QStringLiteral("Открыть в {app}"), {{QStringLiteral("app"), displayName(s)}});
}

QString LinkKinds::name(LinkKind k)
{
    switch (k) {
    case LinkKind::video:
        return QStringLiteral("video");
    case LinkKind::shortVideo:
        return QStringLiteral("short");
    case LinkKind::live:
        return QStringLiteral("live");
    case LinkKind::clip:
        return QStringLiteral("clip");
    case LinkKind::post:
        return QStringLiteral("post");
    case LinkKind::photo:
        return QStringLiteral("photo");
    }
    return QStringLiteral("video");
}

QString Identity::key() const
{
    // A clip and a video of Twitch may share an id text; the extra part keeps them apart.
    if (source == Source::twitch && kind == LinkKind::clip)
        return QStringLiteral("twitch:clip:") + id;
    return Sources::name(source) + u':' + id;
}
