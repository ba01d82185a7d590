#pragma once

// Host names of the outside services, one table per role. Every host the link
// rules know by name is written here and nowhere else; review changes to the
// services' domains against this file.

#include "core/source.h"

#include <QLatin1String>

#include <array>

namespace LinkHosts {

using H = QLatin1String;

// Hosts that a rule names individually.
inline constexpr H youTube{"youtube.com"};
inline constexpr H youTubeWww{"www.youtube.com"};
inline constexpr H youTubeShort{"youtu.be"};
inline constexpr H youTubeNoCookie{"youtube-nocookie.com"};
inline constexpr H youTubeImage{"i.ytimg.com"};
inline constexpr H instagram{"instagram.com"};
inline constexpr H instagramWww{"www.instagram.com"};
inline constexpr H instagramShort{"instagr.am"};
inline constexpr H tikTok{"tiktok.com"};
inline constexpr H tikTokWww{"www.tiktok.com"};
inline constexpr H tikTokVm{"vm.tiktok.com"};
inline constexpr H tikTokVt{"vt.tiktok.com"};
inline constexpr H vimeo{"vimeo.com"};
inline constexpr H vimeoPlayer{"player.vimeo.com"};
inline constexpr H x{"x.com"};
inline constexpr H twitter{"twitter.com"};
inline constexpr H facebook{"facebook.com"};
inline constexpr H facebookWww{"www.facebook.com"};
inline constexpr H facebookShortCom{"fb.com"};
inline constexpr H facebookVideoShort{"fb.watch"};
inline constexpr H messenger{"messenger.com"};
inline constexpr H vkCom{"vk.com"};
inline constexpr H vkRu{"vk.ru"};
inline constexpr H vkVideo{"vkvideo.ru"};
inline constexpr H rutube{"rutube.ru"};
inline constexpr H twitch{"twitch.tv"};
inline constexpr H twitchWww{"www.twitch.tv"};
inline constexpr H twitchClips{"clips.twitch.tv"};
inline constexpr H pinterestShort{"pin.it"};
inline constexpr H pinterestCom{"pinterest.com"};
inline constexpr H pinterestName{"pinterest."};
inline constexpr H reddit{"reddit.com"};
inline constexpr H redditWww{"www.reddit.com"};
inline constexpr H redditShort{"redd.it"};
inline constexpr H telegramShort{"t.me"};
inline constexpr H telegramLong{"telegram.me"};
inline constexpr H dzen{"dzen.ru"};
inline constexpr H threadsNet{"threads.net"};
inline constexpr H threadsCom{"threads.com"};
inline constexpr H dailymotion{"dailymotion.com"};
inline constexpr H dailymotionWww{"www.dailymotion.com"};
inline constexpr H dailymotionShort{"dai.ly"};

// Domains that Sources::detect recognises, in source order. A host belongs to a
// domain when it equals it or ends with "." and the domain. Pinterest's "any
// host containing the service name and a dot" rule lives in detect itself.
struct SourceDomain {
    Source source;
    H domain;
};
inline constexpr std::array<SourceDomain, 27> sourceDomains{{
    {Source::youtube, youTube},
    {Source::youtube, youTubeShort},
    {Source::youtube, youTubeNoCookie},
    {Source::instagram, instagram},
    {Source::instagram, instagramShort},
    {Source::tiktok, tikTok},
    {Source::vimeo, vimeo},
    {Source::x, x},
    {Source::x, twitter},
    {Source::facebook, facebook},
    {Source::facebook, facebookShortCom},
    {Source::facebook, facebookVideoShort},
    {Source::vk, vkCom},
    {Source::vk, vkRu},
    {Source::vk, vkVideo},
    {Source::rutube, rutube},
    {Source::twitch, twitch},
    {Source::pinterest, pinterestShort},
    {Source::reddit, reddit},
    {Source::reddit, redditShort},
    {Source::telegram, telegramShort},
    {Source::telegram, telegramLong},
    {Source::dzen, dzen},
    {Source::threads, threadsNet},
    {Source::threads, threadsCom},
    {Source::dailymotion, dailymotion},
    {Source::dailymotion, dailymotionShort},
}};

// Exact host -> the one form each service's links are stored with.
struct HostAlias {
    H from;
    H to;
};
inline constexpr std::array<HostAlias, 54> canonicalHosts{{
    {H("youtube.com"), youTubeWww},
    {H("m.youtube.com"), youTubeWww},
    {H("music.youtube.com"), youTubeWww},
    {H("gaming.youtube.com"), youTubeWww},
    {H("youtube-nocookie.com"), youTubeWww},
    {H("www.youtube-nocookie.com"), youTubeWww},
    {H("instagram.com"), instagramWww},
    {H("m.instagram.com"), instagramWww},
    {H("instagr.am"), instagramWww},
    {H("www.instagr.am"), instagramWww},
    {H("tiktok.com"), tikTokWww},
    {H("m.tiktok.com"), tikTokWww},
    {H("facebook.com"), facebookWww},
    {H("m.facebook.com"), facebookWww},
    {H("mbasic.facebook.com"), facebookWww},
    {H("web.facebook.com"), facebookWww},
    {H("touch.facebook.com"), facebookWww},
    {H("twitter.com"), x},
    {H("www.twitter.com"), x},
    {H("mobile.twitter.com"), x},
    {H("m.twitter.com"), x},
    {H("www.x.com"), x},
    {H("mobile.x.com"), x},
    {H("m.x.com"), x},
    {H("m.vk.com"), vkCom},
    {H("new.vk.com"), vkCom},
    {H("www.vk.com"), vkCom},
    {H("m.vk.ru"), vkRu},
    {H("www.vk.ru"), vkRu},
    {H("m.vkvideo.ru"), vkVideo},
    {H("www.vkvideo.ru"), vkVideo},
    {H("dailymotion.com"), dailymotionWww},
    {H("m.dailymotion.com"), dailymotionWww},
    {H("twitch.tv"), twitchWww},
    {H("m.twitch.tv"), twitchWww},
    {H("go.twitch.tv"), twitchWww},
    {H("www.rutube.ru"), rutube},
    {H("m.rutube.ru"), rutube},
    {H("www.dzen.ru"), dzen},
    {H("m.dzen.ru"), dzen},
    {H("www.vimeo.com"), vimeo},
    {H("reddit.com"), redditWww},
    {H("old.reddit.com"), redditWww},
    {H("new.reddit.com"), redditWww},
    {H("np.reddit.com"), redditWww},
    {H("m.reddit.com"), redditWww},
    {H("i.reddit.com"), redditWww},
    {H("amp.reddit.com"), redditWww},
    {H("telegram.me"), telegramShort},
    {H("www.telegram.me"), telegramShort},
    {H("www.t.me"), telegramShort},
    {H("threads.net"), H("www.threads.net")},
    {H("threads.com"), H("www.threads.com")},
    {pinterestCom, H("www.pinterest.com")},
}};

// Redirect wrappers: the canonical host, the exact path ("" for any) and the
// query keys that carry the target (the second is read when the first is absent).
struct Wrapper {
    H host;
    H path;
    H key;
    H fallbackKey;
};
inline constexpr std::array<Wrapper, 14> wrappers{{
    {H("l.facebook.com"), H(""), H("u"), H("")},
    {H("lm.facebook.com"), H(""), H("u"), H("")},
    {H("l.messenger.com"), H(""), H("u"), H("")},
    {H("l.instagram.com"), H(""), H("u"), H("")},
    {H("l.threads.net"), H(""), H("u"), H("")},
    {H("away.vk.com"), H(""), H("to"), H("")},
    {vkCom, H("/away.php"), H("to"), H("")},
    {vkRu, H("/away.php"), H("to"), H("")},
    {H("google.com"), H("/url"), H("q"), H("url")},
    {H("www.google.com"), H("/url"), H("q"), H("url")},
    {H("google.ru"), H("/url"), H("q"), H("url")},
    {H("www.google.ru"), H("/url"), H("q"), H("url")},
    {youTubeWww, H("/redirect"), H("q"), H("")},
    {H("out.reddit.com"), H(""), H("url"), H("")},
}};

// Short-link hosts whose links must be followed before they can be identified.
inline constexpr std::array<H, 12> shortLinkHosts{{
    tikTokVm, tikTokVt, pinterestShort, facebookVideoShort,
    H("vk.cc"),   // VK's link shortener
    H("t.co"),    // X's link shortener
    H("bit.ly"),  // Bitly
    H("clck.ru"), // Yandex's link shortener
    H("goo.gl"),  // Google's former link shortener
    H("tinyurl.com"), H("on.soundcloud.com"),
    H("spoti.fi"), // Spotify
}};

// Hosts a link may be written with and without a scheme ("youtu.be/…"), in the
// order the alternation tries them. The empty entry stands for any Pinterest
// domain (the service name, a dot, then letters and dots).
inline constexpr std::array<H, 26> bareLinkHosts{{
    youTubeShort,
    youTube,
    instagram,
    tikTok,
    tikTokVm,
    vimeo,
    x,
    twitter,
    facebookVideoShort,
    facebook,
    vkCom,
    vkRu,
    vkVideo,
    rutube,
    twitch,
    twitchClips,
    pinterestShort,
    H(),
    reddit,
    redditShort,
    telegramShort,
    dzen,
    threadsNet,
    threadsCom,
    dailymotion,
    dailymotionShort,
}};

} // namespace LinkHosts
