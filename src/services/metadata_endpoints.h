#pragma once

#include <QByteArrayView>
#include <QStringView>

// The outside services' public addresses that metadata fetching talks to, in one place.
namespace MetadataEndpoints {
// oEmbed answers.
inline constexpr QStringView youTubeOEmbed = u"https://www.youtube.com/oembed";
inline constexpr QStringView vimeoOEmbed = u"https://vimeo.com/api/oembed.json";
inline constexpr QStringView tikTokOEmbed = u"https://www.tiktok.com/oembed";
inline constexpr QStringView redditOEmbed = u"https://www.reddit.com/oembed";
// YouTube's watch page, read for duration, description, date and channel.
inline constexpr QStringView youTubeWatch = u"https://www.youtube.com/watch";
// YouTube's image host: this prefix, the video id, then youTubeThumbnailFile.
inline constexpr QStringView youTubeThumbnail = u"https://i.ytimg.com/vi/";
inline constexpr QStringView youTubeThumbnailFile = u"/hqdefault.jpg";
// Rutube's video interface: this prefix, the id, "/", and "?format=json".
inline constexpr QStringView rutubeVideo = u"https://rutube.ru/api/video/";
// Dailymotion's video interface: this prefix and the id, with the fields below.
inline constexpr QStringView dailymotionVideo = u"https://api.dailymotion.com/video/";
inline constexpr QStringView dailymotionFields =
    u"title,description,duration,thumbnail_720_url,owner.screenname,owner.url,"
    u"aspect_ratio,created_time";
// The user agents sent: a desktop browser's, and Facebook's crawler's (naming its
// information page), which some sites require before they show their meta tags.
inline constexpr QByteArrayView browserUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 15_0) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/18.0 Safari/605.1.15";
inline constexpr QByteArrayView crawlerUserAgent =
    "facebookexternalhit/1.1 (+http://www.facebook.com/externalhit_uatext.php)";
} // namespace MetadataEndpoints
