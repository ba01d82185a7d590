#pragma once

#include <QString>
#include <QUrl>

#include <array>
#include <optional>

// The service a link belongs to, stored by its value name.
enum class Source : quint8 {
    youtube,
    instagram,
    tiktok,
    vimeo,
    x,
    facebook,
    vk,
    rutube,
    twitch,
    pinterest,
    reddit,
    telegram,
    dzen,
    threads,
    dailymotion,
    web,
};

inline constexpr int SourceCount = 16;

namespace Sources {
// Every source in enumeration order.
const std::array<Source, SourceCount> &all();
// The value name ("youtube", …, "web").
QString name(Source s);
// The value with that name; web for anything else.
Source fromName(QStringView name);
Source detect(const QUrl &uri);
// The same for a host already read from a link (encoded, lower-case).
Source detect(QStringView host);
QString displayName(Source s);
QString openTitle(Source s);
} // namespace Sources

enum class LinkKind : quint8 { video, shortVideo, live, clip, post, photo };

// The width-to-height ratio of an upright (9:16) video: shorts, reels, TikTok.
inline constexpr double PortraitAspectRatio = 0.5625;

namespace LinkKinds {
QString name(LinkKind k);
}

// The service, id and kind of the item behind a link.
struct Identity {
    Source source = Source::web;
    QString id;
    LinkKind kind = LinkKind::video;
    std::optional<QString> hash;

    QString key() const;
    bool operator==(const Identity &) const = default;
};
