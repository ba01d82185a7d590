#include "core/source.h"

#include "core/l10n.h"
#include "core/link_parser_hosts.h"

namespace {

constexpr std::array<const char16_t *, SourceCount> sourceNames{
    u"youtube", u"instagram", u"tiktok",  u"vimeo",    u"x",      u"facebook",
    u"vk",      u"rutube",    u"twitch",  u"pinterest", u"reddit", u"telegram",
    u"dzen",    u"threads",   u"dailymotion", u"web",
};

bool belongsTo(QStringView host, QLatin1String domain)
{
    if (!host.endsWith(domain))
        return false;
    const qsizetype rest = host.size() - domain.size();
    return rest == 0 || host.at(rest - 1) == u'.';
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
    const QString host = uri.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return Source::web;
    for (const auto &d : LinkHosts::sourceDomains) {
        if (d.source == Source::pinterest) {
            // Pinterest has a domain per country, hence the looser test after the short link.
            if (belongsTo(host, d.domain) || host.contains(LinkHosts::pinterestName))
                return Source::pinterest;
            continue;
        }
        if (belongsTo(host, d.domain))
            return d.source;
    }
    return Source::web;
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
