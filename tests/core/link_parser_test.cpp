/*
 * Exercises QueryMap, QueryLookup and LinkParser, from finding links in text to normal forms,
 * canonical keys, identities, player addresses and time marks. The tests are mainly tables of
 * input and expected output: url() turns a row's text into a QUrl, the parser works on it, and
 * str() turns the result back into encoded text for an exact comparison. Some tests compare
 * operations with each other instead, such as keys before and after normalising, or facts() with
 * the single calls. No state is shared between tests, so they can run in any order.
 */
#include "core/link_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Tolerant mode lets QUrl repair what is not strictly valid, so "just words" becomes a relative
// link without a host instead of an error.
QUrl url(const char *text)
{
    return QUrl(QString::fromUtf8(text), QUrl::TolerantMode);
}

// Fully encoded text shows what would be sent: a space appears as %20 and Cyrillic letters as
// their UTF-8 escapes, so expected values can be written in ASCII.
std::string str(const QUrl &u)
{
    return u.toString(QUrl::FullyEncoded).toStdString();
}

// Order and repeats are kept, so comparing the result checks both.
std::vector<std::string> strs(const QList<QUrl> &list)
{
    std::vector<std::string> out;
    for (const QUrl &u : list)
        out.push_back(str(u));
    return out;
}

// Encodes a link for use as a query value inside another link. Nesting encodes again: a colon is
// %3A after one round and %253A after two.
std::string enc(const std::string &s)
{
    return QueryMap::encodeComponent(QString::fromStdString(s)).toStdString();
}

// Eleven characters, the length the YouTube rows below require of an id.
constexpr const char *yt = "dQw4w9WgXcQ";
// 32 hexadecimal digits in lower case, which is also what the upper-case Rutube row must come back
// as.
constexpr const char *rt = "0123456789abcdef0123456789abcdef";

} // namespace

// ---- Query map ----

TEST(QueryMap, ReadsPiecesInFirstPositionWithLastValue)
{
    // Pieces split at "&" and then at their first "=", so "x=1=2" gives x the value "1=2". A
    // repeated key keeps its first place and takes the last value: "a=1&b=2&a=3" gives a=3, then
    // b=2. A piece without "=" has an empty value, and one with an empty key is dropped. Escapes
    // are decoded after the split, so "%26%3D" is the value "&=" and cuts nothing.
    const struct {
        const char *query;
        std::vector<std::pair<QString, QString>> entries;
    } cases[] = {
        {"a=1&b=2&a=3", {{"a", "3"}, {"b", "2"}}},
        {"flag&=dropped&k=a+b%2Bc", {{"flag", ""}, {"k", "a b+c"}}},
        {"a=1&&b=&", {{"a", "1"}, {"b", ""}}},
        {"%D0%BA=%D0%B2&x=1=2", {{QString::fromUtf8("к"), QString::fromUtf8("в")}, {"x", "1=2"}}},
        {"q=%26%3D", {{"q", "&="}}},
        {"", {}},
    };
    for (const auto &c : cases) {
        // Adds the row's input to the message when a check in this round fails.
        SCOPED_TRACE(c.query);
        const QueryMap map = QueryMap::parse(QString::fromUtf8(c.query));
        EXPECT_EQ(map.entries(), QList<QueryMap::Entry>(c.entries.begin(), c.entries.end()));
    }
}

TEST(QueryMap, ManyKeysKeepFirstPositionAndLastValue)
{
    // Enough keys to pass the few that are looked up one by one.
    QStringList pieces;
    QList<QueryMap::Entry> expected;
    for (int i = 0; i < 40; ++i) {
        pieces << QStringLiteral("k%1=%1").arg(i);
        expected.append({QStringLiteral("k%1").arg(i), QString::number(i)});
    }
    // Four old keys and one new one, so the result has 41 entries. The bare "k30" and the "k39="
    // form both empty the earlier value.
    pieces << "k3=again"
           << "k30"
           << "k0=first"
           << "new=1"
           << "k39=";
    // Values change where they stand; moving a repeated key to the end would break the comparison.
    expected[3].second = "again";
    expected[30].second = "";
    expected[0].second = "first";
    expected[39].second = "";
    expected.append(QueryMap::Entry{"new", "1"});
    EXPECT_EQ(QueryMap::parse(pieces.join(u'&')).entries(), expected);
}

// QueryLookup reads single values straight from the query text. It has to follow the same rules as
// the map, or the same link would give different values depending on which of the two reads it.
TEST(QueryMap, LookupWithoutTheMapGivesTheMapsValues)
{
    // The awkward inputs are those where a key is spelled in several ways. In "%61=x&a=y&%61" the
    // three pieces name a, and the last, having no value, wins with an empty one. In "+a=1&%20a=2"
    // both keys are " a", so the value is 2. "&&&" holds no key at all.
    const char *queries[] = {
        "a=1&b=2&a=3",
        "flag&=dropped&k=a+b%2Bc",
        "a=1&&b=&",
        "%61=x&a=y&%61",
        "+a=1&%20a=2",
        "%D0%BA=%D0%B2&x=1=2",
        "a",
        "=a&a=&a",
        "",
        "&&&",
    };
    // Includes the empty key and keys absent from a query, so the two have to agree on misses as
    // well.
    const char *keys[] = {"a", "b", "flag", "k", " a", "x", "Ðº", "", "c"};
    for (const char *query : queries) {
        const QString text = QString::fromUtf8(query);
        const QueryMap map = QueryMap::parse(text);
        for (const char *key : keys) {
            SCOPED_TRACE(std::string(query) + " / " + key);
            EXPECT_EQ(QueryLookup(text).value(QString::fromUtf8(key)),
                      map.value(QString::fromUtf8(key)));
        }
    }
}

TEST(QueryMap, EncodesOnlyUnreservedAsIsAndSpaceAsPlus)
{
    QueryMap map;
    map.set("a b", "x&y=z+1");
    map.set(QString::fromUtf8("ключ"), "~-._!*'()");
    // Setting a key again replaces its value in place, so "a b" still comes out first.
    map.set("a b", "last");
    // The four marks ~ - . _ stay as they are, while ! * ' ( ) are escaped although many encoders
    // leave them alone.
    EXPECT_EQ(map.encoded().toStdString(), "a+b=last&%D0%BA%D0%BB%D1%8E%D1%87=~-._%21%2A%27%28%29");

    // What QUrl keeps of the encoded text reads back as the same map.
    QUrl u("https://example.com/");
    // In strict mode QUrl does not repair bad text, so getting the same text back shows that the
    // encoding was valid already.
    u.setQuery(map.encoded(), QUrl::StrictMode);
    EXPECT_EQ(u.query(QUrl::FullyEncoded), map.encoded());
    EXPECT_EQ(QueryMap::of(u), map);
}

// ---- Finding links ----

TEST(LinkParserUrls, FindsLinksInText)
{
    const struct {
        const char *text;
        std::vector<std::string> urls;
    } cases[] = {
        {"no dot here http://localhost", {}},
        {"", {}},
        {"Смотри youtube.com/watch?v=dQw4w9WgXcQ.", {"https://youtube.com/watch?v=dQw4w9WgXcQ"}},
        {"«https://example.com/a» и (https://example.com/b)",
         {"https://example.com/a", "https://example.com/b"}},
        {"https://en.wikipedia.org/wiki/Foo_(bar)", {"https://en.wikipedia.org/wiki/Foo_"}},
        {"look: https://example.com/a?!…\"", {"https://example.com/a"}},
        {"‘https://example.com/q’ “https://example.com/r” [https://example.com/s]",
         {"https://example.com/q", "https://example.com/r", "https://example.com/s"}},
        // A bare host right after "/", "@", "." or an ASCII letter is not a link of its own.
        {"https://example.com/youtu.be/dQw4w9WgXcQ", {"https://example.com/youtu.be/dQw4w9WgXcQ"}},
        {"write to admin@vk.com/help or see abcx.com/foo and a.x.com/b", {}},
        {"ссылкаyoutu.be/dQw4w9WgXcQ", {"https://youtu.be/dQw4w9WgXcQ"}},
        {"youtube.com without a path", {}},
        {"www.youtube.com/watch?v=dQw4w9WgXcQ m.vk.com/video-1_2",
         {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", "https://m.vk.com/video-1_2"}},
        {"pinterest.co.uk/pin/123456/ pin.it/abc dai.ly/x8abcde",
         {"https://pinterest.co.uk/pin/123456/", "https://pin.it/abc", "https://dai.ly/x8abcde"}},
        {"VM.TIKTOK.COM/ZMabc/ clips.twitch.tv/Slug",
         {"https://vm.tiktok.com/ZMabc/", "https://clips.twitch.tv/Slug"}},
        {"twice youtu.be/dQw4w9WgXcQ and youtu.be/dQw4w9WgXcQ", {"https://youtu.be/dQw4w9WgXcQ"}},
        {"https://youtu.be/dQw4w9WgXcQ https://www.youtube.com/watch?v=dQw4w9WgXcQ",
         {"https://youtu.be/dQw4w9WgXcQ", "https://www.youtube.com/watch?v=dQw4w9WgXcQ"}},
        {"vk.com/x then https://b.example.com/ then youtu.be/dQw4w9WgXcQ",
         {"https://vk.com/x", "https://b.example.com/", "https://youtu.be/dQw4w9WgXcQ"}},
        {"HTTPS://EXAMPLE.COM/Path", {"https://example.com/Path"}},
        {"http://example.com/x", {"http://example.com/x"}},
        {"https://localhost/x https:// https://... ftp://example.com/x", {}},
        // Invisible characters are dropped before matching.
        {"https://exam\u200Bple.com/a\u00ADb\u2060c", {"https://example.com/abc"}},
        {"https://example.com/a\xC2\xA0tail https://example.com/b\xE3\x80\x80tail",
         {"https://example.com/a", "https://example.com/b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(strs(LinkParser::urls(QString::fromUtf8(c.text))), c.urls);
    }
}

TEST(LinkParserUrls, BrokenUtf16DoesNotHideLinks)
{
    QString text = QStringLiteral("a");
    // An unpaired high surrogate, and further down an unpaired low one, make the text invalid
    // UTF-16. The link, the hashtag and the time mark must be found all the same.
    text += QChar(0xD800);
    text += QStringLiteral(" https://example.com/a ");
    text += QChar(0xDC00);
    text += QStringLiteral("#tag 1:23");
    EXPECT_EQ(strs(LinkParser::urls(text)), std::vector<std::string>{"https://example.com/a"});
    EXPECT_EQ(LinkParser::hashtags(text), QStringList{"tag"});
    EXPECT_EQ(LinkParser::timecodes(text).size(), 1);
}

TEST(LinkParserUrls, HostsLongerThanADnsNameAreNotLinks)
{
    // 253 characters in five labels.
    const QString longest = QString(63, u'a') + u'.' + QString(63, u'b') + u'.' +
                            QString(61, u'c') + u'.' + QString(59, u'd') + QStringLiteral(".com");
    // 63+1+63+1+61+1+59+4 = 253. The check keeps the sample exactly at the limit if the constant
    // ever changes.
    ASSERT_EQ(longest.size(), LinkParser::MaxHostLength);
    // 100,003 characters of valid one-letter labels, so it is the total length alone that rules
    // this host out.
    const QString manyDots = QStringLiteral("a.").repeated(50'000) + QStringLiteral("com");
    // A closing dot makes 254 characters but is still accepted, so it does not count towards the
    // limit. A letter in front also makes 254 and is refused; it lengthens the first label to 64
    // as well.
    const struct {
        QString host;
        bool found;
    } cases[] = {
        {longest, true},
        {longest + u'.', true},
        {u'e' + longest, false},
        {manyDots, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host.size());
        const QString text =
            QStringLiteral("see https://") + c.host + QStringLiteral("/x and youtu.be/dQw4w9WgXcQ");
        const QList<QUrl> found = LinkParser::urls(text);
        // A refused host must not swallow the text behind it: the youtu.be link is found either
        // way, so the count is 2 or 1.
        ASSERT_EQ(found.size(), c.found ? 2 : 1);
        EXPECT_EQ(str(found.last()), "https://youtu.be/dQw4w9WgXcQ");
        if (c.found) {
            // The host comes back with its closing dot, if it had one.
            EXPECT_EQ(found.first().host(QUrl::FullyEncoded), c.host);
        }
    }
}

TEST(LinkParserUrls, FirstUrlPrefersWhatCanBeIdentifiedOrResolved)
{
    // The first link that can be identified or that needs resolving beats an earlier plain one:
    // youtu.be wins over the news article and bit.ly over example.com. When no link qualifies, as
    // with a.example.com and b.example.com, the first in the text is taken.
    const struct {
        const char *text;
        const char *first;
    } cases[] = {
        {"news https://news.example.com/article then https://youtu.be/dQw4w9WgXcQ",
         "https://youtu.be/dQw4w9WgXcQ"},
        {"https://a.example.com/x and https://b.example.com/y", "https://a.example.com/x"},
        {"https://example.com/x then https://bit.ly/abc", "https://bit.ly/abc"},
        {"nothing here", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto first = LinkParser::firstUrl(QString::fromUtf8(c.text));
        // A null expectation stands for a text without links; the row ends here because there is
        // no value to compare.
        if (!c.first) {
            EXPECT_FALSE(first.has_value());
            continue;
        }
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(str(*first), c.first);
    }
}

// ---- Normal form ----

TEST(LinkParserNormalize, RewritesPerService)
{
    // Embed, /v/ and m. forms of YouTube become a watch link with v in front, while shorts keep
    // their path. Tracking keys go, but keys that change what is shown stay, such as t, list and
    // start. Instagram paths lose the user name and gain a closing slash. Default ports, user
    // names and an empty fragment are removed, http becomes https, and port 8080 stays. Query
    // order is kept: "b=2&a=1" is not sorted here, unlike in the canonical key.
    const struct {
        const char *in;
        std::string out;
    } cases[] = {
        {"https://www.youtube.com/embed/dQw4w9WgXcQ?start=30&feature=oembed&autoplay=1",
         "https://www.youtube.com/watch?v=dQw4w9WgXcQ&start=30"},
        {"http://m.youtube.com/watch?feature=share&v=dQw4w9WgXcQ&list=PL1&index=2&pp=x&t=5",
         "https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=PL1&index=2&t=5"},
        {"https://youtu.be/dQw4w9WgXcQ?si=abc&t=42", "https://youtu.be/dQw4w9WgXcQ?t=42"},
        {"https://youtube.com/shorts/dQw4w9WgXcQ?feature=share",
         "https://www.youtube.com/shorts/dQw4w9WgXcQ"},
        {"https://www.youtube-nocookie.com/v/dQw4w9WgXcQ",
         "https://www.youtube.com/watch?v=dQw4w9WgXcQ"},
        {"https://www.youtube.com/@channel/videos?view=0&si=x",
         "https://www.youtube.com/@channel/videos"},
        {"https://instagram.com/reels/C1a2B3c4D5e/?igsh=xyz",
         "https://www.instagram.com/reel/C1a2B3c4D5e/"},
        {"https://www.instagram.com/user/p/CxYz123AbC?utm_source=ig",
         "https://www.instagram.com/p/CxYz123AbC/"},
        {"https://www.instagram.com/tv/CxYz123AbC", "https://www.instagram.com/tv/CxYz123AbC/"},
        {"https://instagram.com/someuser/?hl=en", "https://www.instagram.com/someuser/"},
        {"https://tiktok.com/@user/video/7234567890123456789?is_from_webapp=1&lang=en",
         "https://www.tiktok.com/@user/video/7234567890123456789"},
        // A share page names the video only in its query, so that key stays.
        {"https://www.tiktok.com/share?u_code=x&item_id=7234567890123456789&lang=en",
         "https://www.tiktok.com/share?item_id=7234567890123456789"},
        {"https://www.tiktok.com/@u/video/7234567890123456789?item_id=1",
         "https://www.tiktok.com/@u/video/7234567890123456789"},
        {"https://example.com/a//b///c?utm_source=x&b=2&fbclid=1&a=1#frag",
         "https://example.com/a/b/c?b=2&a=1"},
        // Tracking keys are compared exactly.
        {"https://example.com/?UTM_source=1&si=2&Si=3&utm_medium=4",
         "https://example.com/?UTM_source=1&Si=3"},
        {"https://www.vimeo.com/123456789?share=copy#t=30s",
         "https://vimeo.com/123456789?share=copy#t=30s"},
        {"https://vimeo.com/123456789#", "https://vimeo.com/123456789"},
        {"https://example.com:443/x", "https://example.com/x"},
        {"http://example.com:80/x", "https://example.com/x"},
        {"https://example.com:8080/x", "https://example.com:8080/x"},
        {"https://user:pw@example.com/x", "https://example.com/x"},
        {"https://example.com/x?", "https://example.com/x"},
        // The query is rebuilt from the map: last value, "+" for spaces, bare keys get "=".
        {"https://example.com/s?q=a+b%20c&x=%2B&flag&=dropped&k=%D0%B4&q=d",
         "https://example.com/s?q=d&x=%2B&flag=&k=%D0%B4"},
        {"https://l.facebook.com/"
         "l.php?u=https%3A%2F%2Fwww.youtube.com%2Fwatch%3Fv%3DdQw4w9WgXcQ%26feature%3Dshare&h=AT0",
         "https://www.youtube.com/watch?v=dQw4w9WgXcQ"},
        // A wrapper without a usable target stays, with its host made canonical.
        {"https://m.vk.com/away.php?to=not%20a%20link", "https://vk.com/away.php?to=not+a+link"},
        {"https://www.google.com/search?q=https%3A%2F%2Fexample.com%2F",
         "https://www.google.com/search?q=https%3A%2F%2Fexample.com%2F"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"just words", "just%20words"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        // The whole address is compared, so the order of the query keys counts too.
        EXPECT_EQ(str(LinkParser::normalize(url(c.in))), c.out);
    }
}

TEST(LinkParserNormalize, CanonicalHostPerService)
{
    const struct {
        const char *host;
        const char *canonical;
    } cases[] = {
        {"youtube.com", "www.youtube.com"},
        {"m.youtube.com", "www.youtube.com"},
        {"music.youtube.com", "www.youtube.com"},
        {"gaming.youtube.com", "www.youtube.com"},
        {"youtube-nocookie.com", "www.youtube.com"},
        {"www.youtube-nocookie.com", "www.youtube.com"},
        {"instagram.com", "www.instagram.com"},
        {"m.instagram.com", "www.instagram.com"},
        {"instagr.am", "www.instagram.com"},
        {"www.instagr.am", "www.instagram.com"},
        {"tiktok.com", "www.tiktok.com"},
        {"m.tiktok.com", "www.tiktok.com"},
        {"facebook.com", "www.facebook.com"},
        {"m.facebook.com", "www.facebook.com"},
        {"mbasic.facebook.com", "www.facebook.com"},
        {"web.facebook.com", "www.facebook.com"},
        {"touch.facebook.com", "www.facebook.com"},
        {"twitter.com", "x.com"},
        {"www.twitter.com", "x.com"},
        {"mobile.twitter.com", "x.com"},
        {"m.twitter.com", "x.com"},
        {"www.x.com", "x.com"},
        {"mobile.x.com", "x.com"},
        {"m.x.com", "x.com"},
        {"m.vk.com", "vk.com"},
        {"new.vk.com", "vk.com"},
        {"www.vk.com", "vk.com"},
        {"m.vk.ru", "vk.ru"},
        {"www.vk.ru", "vk.ru"},
        {"m.vkvideo.ru", "vkvideo.ru"},
        {"www.vkvideo.ru", "vkvideo.ru"},
        {"dailymotion.com", "www.dailymotion.com"},
        {"m.dailymotion.com", "www.dailymotion.com"},
        {"twitch.tv", "www.twitch.tv"},
        {"m.twitch.tv", "www.twitch.tv"},
        {"go.twitch.tv", "www.twitch.tv"},
        {"www.rutube.ru", "rutube.ru"},
        {"m.rutube.ru", "rutube.ru"},
        {"www.dzen.ru", "dzen.ru"},
        {"m.dzen.ru", "dzen.ru"},
        {"www.vimeo.com", "vimeo.com"},
        {"reddit.com", "www.reddit.com"},
        {"old.reddit.com", "www.reddit.com"},
        {"new.reddit.com", "www.reddit.com"},
        {"np.reddit.com", "www.reddit.com"},
        {"m.reddit.com", "www.reddit.com"},
        {"i.reddit.com", "www.reddit.com"},
        {"amp.reddit.com", "www.reddit.com"},
        {"telegram.me", "t.me"},
        {"www.telegram.me", "t.me"},
        {"www.t.me", "t.me"},
        {"threads.net", "www.threads.net"},
        {"threads.com", "www.threads.com"},
        {"pinterest.com", "www.pinterest.com"},
        // Hosts that are already canonical, or belong to no listed alias, stay.
        {"www.youtube.com", "www.youtube.com"},
        {"x.com", "x.com"},
        {"studio.youtube.com", "studio.youtube.com"},
        {"ru.pinterest.com", "ru.pinterest.com"},
        {"example.com", "example.com"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        // The links are built with http, so the same rows also show the change to https.
        const QUrl n =
            LinkParser::normalize(url((std::string("http://") + c.host + "/some/page").c_str()));
        EXPECT_EQ(n.host().toStdString(), c.canonical);
        EXPECT_EQ(n.scheme().toStdString(), "https");
    }
    // Host names ignore case, so a mixed-case alias is found as well.
    EXPECT_EQ(LinkParser::normalize(url("https://M.YouTube.COM/watch?v=dQw4w9WgXcQ")).host(),
              "www.youtube.com");
}

TEST(LinkParserNormalize, UnwrapsAtMostThreeRedirectWrappers)
{
    const std::string target = "https://example.com/page?id=7";
    // Built from the inside out: each link carries the one before it as an encoded query value, so
    // unwrapping has to decode exactly one level per step.
    const std::string one = "https://out.reddit.com/t3_x?url=" + enc(target);
    const std::string two = "https://www.google.ru/url?sa=t&url=" + enc(one);
    const std::string three = "https://l.instagram.com/?u=" + enc(two) + "&e=AT1";
    const std::string four = "https://away.vk.com/?to=" + enc(three);

    EXPECT_EQ(str(LinkParser::normalize(url(one.c_str()))), target);
    // Three wrappers are the most that are removed, so this one still reaches the target.
    EXPECT_EQ(str(LinkParser::normalize(url(three.c_str()))), target);
    // The fourth wrapper from the outside (the innermost one) stays.
    EXPECT_EQ(str(LinkParser::normalize(url(four.c_str()))), one);

    // Wrappers differ in the key that holds the target: u, to, q or url. Google accepts two of
    // them, and when both are present q wins, so the row with other.example.com still yields the
    // target. The youtube.com row without www shows that the wrapper is recognised before its host
    // is made canonical or under either name.
    const struct {
        std::string wrapped;
    } wrappers[] = {
        {"https://lm.facebook.com/l.php?u=" + enc(target)},
        {"https://l.messenger.com/l.php?u=" + enc(target)},
        {"https://l.threads.net/?u=" + enc(target)},
        {"https://vk.ru/away.php?to=" + enc(target)},
        {"https://google.com/url?q=" + enc(target) + "&url=https%3A%2F%2Fother.example.com%2F"},
        {"https://www.youtube.com/redirect?event=x&q=" + enc(target)},
        {"https://youtube.com/redirect?q=" + enc(target)},
    };
    for (const auto &w : wrappers) {
        SCOPED_TRACE(w.wrapped);
        EXPECT_EQ(str(LinkParser::normalize(url(w.wrapped.c_str()))), target);
    }
    // Path-bound wrappers only unwrap on their own path.
    const std::string elsewhere = "https://vk.com/feed?to=" + enc(target);
    // The same to= value that away.php would unwrap is an ordinary query value on /feed, so the
    // link stays whole.
    EXPECT_EQ(str(LinkParser::normalize(url(elsewhere.c_str()))), elsewhere);
}

// ---- Canonical key ----

TEST(LinkParserCanonicalKey, KeysPerCase)
{
    // An identified link gives the service's name and its id, so the watch, shorts and youtu.be
    // forms share one key. Otherwise the key is the service, then the host without www, the path
    // without closing slashes and the query sorted by key: "b=2&a=1&utm_source=x" ends as
    // "a=1&b=2". Scheme and fragment play no part, so http and https links to a page match. Twitch
    // clips carry an extra "clip:" part, which separates them from videos.
    const struct {
        const char *in;
        const char *key;
    } cases[] = {
        {"https://example.com/path/?b=2&a=1&utm_source=x", "web:example.com/path?a=1&b=2"},
        {"http://www.example.com/", "web:example.com"},
        {"https://www.example.com/a///", "web:example.com/a"},
        {"https://example.com/a#section", "web:example.com/a"},
        {"https://youtu.be/dQw4w9WgXcQ", "youtube:dQw4w9WgXcQ"},
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=5", "youtube:dQw4w9WgXcQ"},
        {"https://youtube.com/shorts/dQw4w9WgXcQ", "youtube:dQw4w9WgXcQ"},
        {"https://www.youtube.com/@channel?si=1", "youtube:youtube.com/@channel"},
        {"https://vimeo.com/channels/staffpicks/123456789#t=10", "vimeo:123456789"},
        {"https://www.vimeo.com/user/about?x=1#frag", "vimeo:vimeo.com/user/about?x=1"},
        {"https://t.me/Durov/123", "telegram:durov/123"},
        {"https://t.me/s/durov/123", "telegram:durov/123"},
        {"https://clips.twitch.tv/FunnyClip", "twitch:clip:FunnyClip"},
        {"https://www.twitch.tv/videos/1234567890", "twitch:1234567890"},
        {"https://www.instagram.com/someone/?igsh=1", "instagram:instagram.com/someone"},
        {"https://vm.tiktok.com/ZMabc123/", "tiktok:vm.tiktok.com/ZMabc123"},
        {"https://l.facebook.com/l.php?u=https%3A%2F%2Ft.me%2Fdurov%2F123", "telegram:durov/123"},
        // A port other than the default is a different site.
        {"https://example.com:8080/x", "web:example.com:8080/x"},
        {"https://example.com:443/x", "web:example.com/x"},
        {"mailto:a@example.com", "web:a@example.com"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(LinkParser::canonicalKey(url(c.in)).toStdString(), c.key);
    }
}

// Guards the agreement between normalize and canonicalKey: whatever the first removes must not
// matter to the second. If normalising dropped item_id from the TikTok share link, for instance,
// the video's id would be lost and the stored record would get another key than the link it came
// from.
TEST(LinkParserCanonicalKey, NormalFormKeepsTheKey)
{
    // Records store the normal form; it must still be recognised as the same item.
    const char *links[] = {
        "https://www.tiktok.com/share?item_id=7234567890123456789&u_code=x",
        "https://www.tiktok.com/link?share_item_id=72345678",
        "https://www.tiktok.com/@someone?lang=en",
        "https://www.youtube.com/embed/dQw4w9WgXcQ?start=30&feature=oembed",
        "https://www.youtube.com/@channel/videos?view=0&si=x",
        "https://instagram.com/user/reel/C1a2B3c4D5e/?igsh=1",
        "https://example.com/a//b/?utm_source=x&b=2&a=1#x",
        "https://www.vimeo.com/user/about?x=1#frag",
        "https://example.com:8080/x?q=a+b%20c&flag",
        "https://t.me/s/Durov/123",
        "https://www.google.com/"
        "url?q=https%3A%2F%2Fout.reddit.com%2F%3Furl%3Dhttps%253A%252F%252Fexample.com%252F",
    };
    for (const char *link : links) {
        SCOPED_TRACE(link);
        const QUrl u = url(link);
        // The raw link is the reference, and its normal form must lead to the same key.
        EXPECT_EQ(LinkParser::canonicalKey(LinkParser::normalize(u)), LinkParser::canonicalKey(u));
    }
}

// ---- Short links ----

TEST(LinkParserNeedsResolution, ShortAndShareLinks)
{
    const struct {
        const char *in;
        bool needs;
    } cases[] = {
        {"https://vm.tiktok.com/ZMabc123/", true},
        {"https://vt.tiktok.com/ZSabc/", true},
        {"https://www.tiktok.com/t/ZTabc123/", true},
        {"https://pin.it/abc123", true},
        {"https://fb.watch/abcDEF/", true},
        {"https://vk.cc/abc", true},
        {"https://t.co/abc", true},
        {"https://bit.ly/3xyz", true},
        {"https://clck.ru/abc", true},
        {"https://goo.gl/abc", true},
        {"https://tinyurl.com/abc", true},
        {"https://on.soundcloud.com/abc", true},
        {"https://spoti.fi/abc", true},
        {"https://www.facebook.com/share/v/abc123/", true},
        {"https://www.instagram.com/share/reel/abc", true},
        {"https://www.tiktok.com/@u/video/7234567890123456789", false},
        {"https://www.tiktok.com/share?item_id=7234567890123456789", false},
        {"https://youtu.be/dQw4w9WgXcQ", false},
        {"https://example.com/share/x", false},
        {"https://example.com/t/x", false},
        {"https://www.bit.ly/x", false},
        {"https://example.com", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(LinkParser::needsResolution(url(c.in)), c.needs);
    }
}

// ---- Hashtags and time marks ----

TEST(LinkParserText, Hashtags)
{
    // 64 characters is the longest tag accepted. One of 65 is ignored as a whole, not cut down to
    // 64.
    const QString long64(64, u'a');
    const QString long65(65, u'b');
    // A tag needs at least one letter, so "#123" and "#_1" are none. Tags are lower-cased before
    // repeats are dropped: "#Tag #tag #TAG" leaves a single "tag" at the place of the first. A
    // hyphen ends a tag, so "#a_b-c" gives "a_b". The bytes EF BC 83 are the full-width number
    // sign, which opens a tag like the plain one.
    const struct {
        QString text;
        QStringList tags;
    } cases[] = {
        {"no tags", {}},
        {"#123 #abc1", {"abc1"}},
        {QString::fromUtf8("#ПРИВЕТ мир"), {QString::fromUtf8("привет")}},
        {QString::fromUtf8("\xEF\xBC\x83tag"), {"tag"}},
        {"#Tag #tag #TAG #other", {"tag", "other"}},
        {"#a_b-c #_1", {"a_b"}},
        {QString::fromUtf8("#日本語 #é2"), {QString::fromUtf8("日本語"), QString::fromUtf8("é2")}},
        {"#" + long64 + " #" + long65, {long64}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(LinkParser::hashtags(c.text), c.tags);
    }
}

TEST(LinkParserText, Timecodes)
{
    // The seconds come from the parts: 12:34:56 is 12*3600 + 34*60 + 56 = 45296, and 99:00 is
    // 99*60 = 5940. Parts after the first must be below 60 and have two digits, so 1:75, 1:60:00
    // and 5:6 are refused. A longer run of digits and colons is refused whole, not read in part:
    // 1:23:45:67 and 123:45 give nothing. A letter in front does no harm, as in "a1:23". Repeats
    // are kept, unlike with hashtags.
    const struct {
        const char *text;
        QList<Timecode> marks;
    } cases[] = {
        {"no marks", {}},
        {"1:75", {}},
        {"12:34:56", {{"12:34:56", 45296}}},
        {"99:00", {{"99:00", 5940}}},
        {"1:23:45:67", {}},
        {"1:60:00", {}},
        {"a1:23 and 0:05, 0:05", {{"1:23", 83}, {"0:05", 5}, {"0:05", 5}}},
        {"123:45 :12:34 5:6", {}},
        {"(1:02:03)", {{"1:02:03", 3723}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LinkParser::timecodes(QString::fromUtf8(c.text)), c.marks);
    }
}

// ---- Identity ----

namespace {

// One expected identity. When id is null the row expects none, and source, kind and hash are not
// looked at. A row that names no kind expects a video, and one that names no hash expects the
// identity to have none.
struct IdCase {
    const char *url;
    Source source;
    const char *id; // nullptr: no identity
    LinkKind kind = LinkKind::video;
    const char *hash = nullptr;
};

void checkIdentities(const std::vector<IdCase> &cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const auto identity = LinkParser::identify(url(c.url));
        if (!c.id) {
            // The key is read only when the check fails, and then there is an identity to read it
            // from.
            EXPECT_FALSE(identity.has_value()) << identity->key().toStdString();
            continue;
        }
        // A failure here leaves this function, so the rows after it are not checked in that run.
        ASSERT_TRUE(identity.has_value());
        EXPECT_EQ(identity->source, c.source);
        EXPECT_EQ(identity->id.toStdString(), c.id);
        // Compared by name, so a failure prints readable words instead of numbers.
        EXPECT_EQ(LinkKinds::name(identity->kind), LinkKinds::name(c.kind));
        // A null hash must match an absent one; an empty string in its place would fail.
        EXPECT_EQ(identity->hash, c.hash ? std::optional<QString>(c.hash) : std::nullopt);
    }
}

// Short forms for the id tables below.
constexpr auto S = LinkKind::shortVideo;
constexpr auto V = LinkKind::video;
constexpr auto P = LinkKind::post;

} // namespace

TEST(LinkParserIdentify, YouTube)
{
    const auto s = Source::youtube;
    // An id has eleven characters: "dQw4w9WgXcQextra" on youtu.be is cut to the first eleven, and
    // "short" gives no identity. Length alone is not enough, since "videoseries" and "live_stream"
    // also have eleven letters but are embed pages, so they must be ruled out by name. The path
    // decides the kind: /live/ gives live and /shorts/ a short video, even though the id is the
    // same. The redirect row has to be unwrapped before its id can be read.
    checkIdentities({
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", s, yt},
        {"https://youtu.be/dQw4w9WgXcQ?si=abc", s, yt},
        {"https://youtu.be/dQw4w9WgXcQextra", s, yt},
        {"https://youtu.be/short", s, nullptr},
        {"https://youtu.be/", s, nullptr},
        {"https://www.youtube.com/live?v=dQw4w9WgXcQ", s, yt, LinkKind::live},
        {"https://m.youtube.com/live/dQw4w9WgXcQ?feature=share", s, yt, LinkKind::live},
        {"https://www.youtube.com/shorts/dQw4w9WgXcQ", s, yt, S},
        {"https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ", s, yt},
        {"https://www.youtube.com/v/dQw4w9WgXcQ", s, yt},
        {"https://www.youtube.com/e/dQw4w9WgXcQ", s, yt},
        {"https://www.youtube.com/watch/dQw4w9WgXcQ", s, yt},
        {"https://www.youtube.com/watch?v=short&x=1", s, nullptr},
        {"https://www.youtube.com/embed/videoseries?list=PL123", s, nullptr},
        {"https://www.youtube.com/embed/live_stream?channel=UC1234567890", s, nullptr},
        {"https://music.youtube.com/watch?v=dQw4w9WgXcQ&list=RD", s, yt},
        {"https://www.youtube.com/@channel", s, nullptr},
        {"https://www.youtube.com/redirect?q=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ", s, yt},
        // A look-alike domain is not YouTube; a subdomain is.
        {"https://notyoutube.com/watch?v=dQw4w9WgXcQ", s, nullptr},
        {"https://foo.youtube.com/watch?v=dQw4w9WgXcQ", s, yt},
    });
}

TEST(LinkParserIdentify, InstagramTikTokVimeo)
{
    const auto ig = Source::instagram;
    const auto tt = Source::tiktok;
    const auto vm = Source::vimeo;
    // Instagram allows one user name in front of the marker but not two segments, and the
    // four-letter "Abcd" is too short for an id. TikTok ids need eight digits: 72345678 passes,
    // 1234567 does not, and letters behind the digits are cut. The first query key present
    // decides, so item_id=x blocks a good share_item_id. On vm.tiktok.com even a full item_id is
    // ignored. Vimeo takes a second segment as the hash only if it looks like one: "notahash" is
    // dropped and the id kept, while the number after channels/ or showcase/ is not a video.
    checkIdentities({
        {"https://www.instagram.com/reel/C1a2B3c4D5e/", ig, "C1a2B3c4D5e", S},
        {"https://www.instagram.com/reels/C1a2B3c4D5e/", ig, "C1a2B3c4D5e", S},
        {"https://www.instagram.com/p/CxYz123AbC/?igsh=xyz", ig, "CxYz123AbC", P},
        {"https://instagram.com/tv/CxYz123AbC", ig, "CxYz123AbC", V},
        {"https://instagr.am/p/CxYz123AbC/", ig, "CxYz123AbC", P},
        {"https://www.instagram.com/someuser/reel/C1a2B3c4D5e/", ig, "C1a2B3c4D5e", S},
        {"https://www.instagram.com/a/b/reel/C1a2B3c4D5e/", ig, nullptr},
        {"https://www.instagram.com/reels/audio/123456789/", ig, nullptr},
        {"https://www.instagram.com/p/Abcd/", ig, nullptr},
        {"https://www.instagram.com/stories/user/123456789/", ig, nullptr},
        {"https://www.instagram.com/share/reel/BAxyz12345", ig, nullptr},

        {"https://www.tiktok.com/@user/video/7234567890123456789", tt, "7234567890123456789", S},
        {"https://www.tiktok.com/@user/video/1234567", tt, nullptr},
        {"https://www.tiktok.com/@user/video/7234567890123456789abc", tt, "7234567890123456789", S},
        {"https://www.tiktok.com/@user/photo/7234567890123456789", tt, "7234567890123456789",
         LinkKind::photo},
        {"https://www.tiktok.com/embed/v2/7234567890123456789", tt, "7234567890123456789", S},
        {"https://www.tiktok.com/player/v1/7234567890123456789?x=1", tt, "7234567890123456789", S},
        {"https://m.tiktok.com/v/7234567890123456789.html", tt, "7234567890123456789", S},
        {"https://www.tiktok.com/share?item_id=7234567890123456789", tt, "7234567890123456789", S},
        {"https://www.tiktok.com/link?share_item_id=72345678", tt, "72345678", S},
        {"https://www.tiktok.com/link?item_id=x&share_item_id=72345678", tt, nullptr},
        {"https://vm.tiktok.com/ZMabc123/?item_id=7234567890123456789", tt, nullptr},
        {"https://www.tiktok.com/t/ZTabc123/", tt, nullptr},

        {"https://vimeo.com/123456789", vm, "123456789"},
        {"https://vimeo.com/123456789/abcdef1234", vm, "123456789", V, "abcdef1234"},
        {"https://player.vimeo.com/video/123456789?h=abc123", vm, "123456789", V, "abc123"},
        {"https://vimeo.com/123456789/notahash", vm, "123456789"},
        {"https://vimeo.com/channels/staffpicks/123456789", vm, "123456789"},
        {"https://vimeo.com/channels/123456", vm, nullptr},
        {"https://vimeo.com/showcase/123456", vm, nullptr},
        {"https://vimeo.com/user/about", vm, nullptr},
    });
}

TEST(LinkParserIdentify, XFacebookVk)
{
    const auto x = Source::x;
    const auto fb = Source::facebook;
    const auto vk = Source::vk;
    // Posts on X need five digits or more, and "12345abc" is cut to 12345. On Facebook v=abc is
    // not passed over in favour of a valid video_id. A VK id is the owner and the item joined by
    // "_", with the owner's minus sign kept; video_ext.php carries them apart, so oid=7 and id=8
    // become 7_8. VK also opens videos over another page: in "wall-1_2?w=clip5_6" the query names
    // the clip, and the wall post in the path is ignored.
    checkIdentities({
        {"https://x.com/user/status/1234567890123456789", x, "1234567890123456789", P},
        {"https://twitter.com/user/status/1234567890123456789?s=20", x, "1234567890123456789", P},
        {"https://mobile.twitter.com/i/web/status/12345abc", x, "12345", P},
        {"https://x.com/user/statuses/12345", x, "12345", P},
        {"https://x.com/user/status/1234", x, nullptr},
        {"https://x.com/user", x, nullptr},

        {"https://www.facebook.com/watch/?v=1234567890", fb, "1234567890"},
        {"https://www.facebook.com/video.php?video_id=1234567890", fb, "1234567890"},
        {"https://www.facebook.com/watch?v=abc&video_id=12345678", fb, nullptr},
        {"https://www.facebook.com/user/videos/some-title/1234567890/", fb, "1234567890"},
        {"https://m.facebook.com/user/videos/1234", fb, nullptr},
        {"https://www.facebook.com/reel/1234567890123", fb, "1234567890123", S},
        {"https://fb.watch/abcDEF123/?v=1234567890", fb, nullptr},
        {"https://www.facebook.com/share/v/1234567890/", fb, nullptr},

        {"https://vk.com/video-12345_456239017", vk, "-12345_456239017"},
        {"https://vk.com/clip-12345_456239017", vk, "-12345_456239017", S},
        {"https://vkvideo.ru/video123_456", vk, "123_456"},
        {"https://vk.com/feed?z=video-1_2%2Fabc", vk, "-1_2"},
        {"https://vk.com/wall-1_2?w=clip5_6", vk, "5_6", S},
        {"https://vk.com/video_ext.php?oid=-12345&id=456239017&hash=abc", vk, "-12345_456239017", V,
         "abc"},
        {"https://vk.com/video_ext.php?oid=7&id=8", vk, "7_8"},
        {"https://vk.com/video_ext.php?oid=abc&id=456", vk, nullptr},
        {"https://vk.com/durov", vk, nullptr},
    });
}

TEST(LinkParserIdentify, RutubeTwitchPinterestReddit)
{
    const auto ru = Source::rutube;
    const auto tw = Source::twitch;
    const auto pi = Source::pinterest;
    const auto rd = Source::reddit;
    // Rutube ids are 32 hexadecimal digits, lower-cased; the row with 31 fails, and the p value of
    // a private link is kept as its hash. A Twitch clip takes its name from the path or from the
    // clip key, and "videos/12" is too short. Pinterest reads the number behind "--" in a titled
    // path and keeps upper case, as in "AbCdEf", whereas Reddit ids are lower-cased: "AbCdE1"
    // gives "abcde1". Three characters are too few for a Reddit id and five for a Pinterest one.
    checkIdentities({
        {"https://rutube.ru/video/0123456789ABCDEF0123456789abcdef/", ru, rt},
        {"https://rutube.ru/shorts/0123456789abcdef0123456789abcdef/", ru, rt, S},
        {"https://rutube.ru/live/video/0123456789abcdef0123456789abcdef/", ru, rt, LinkKind::live},
        {"https://rutube.ru/video/private/0123456789abcdef0123456789abcdef/?p=KeY123", ru, rt, V,
         "KeY123"},
        {"https://rutube.ru/video/0123456789abcdef0123456789abcde/", ru, nullptr},

        {"https://clips.twitch.tv/FunnyClipSlug-abc", tw, "FunnyClipSlug-abc", LinkKind::clip},
        {"https://clips.twitch.tv/embed?clip=FunnyClip&parent=x", tw, "FunnyClip", LinkKind::clip},
        {"https://www.twitch.tv/videos/1234567890", tw, "1234567890"},
        {"https://m.twitch.tv/streamer/clip/FunnyClipSlug", tw, "FunnyClipSlug", LinkKind::clip},
        {"https://www.twitch.tv/streamer", tw, nullptr},
        {"https://www.twitch.tv/videos/12", tw, nullptr},

        {"https://www.pinterest.com/pin/123456789012345678/", pi, "123456789012345678", P},
        {"https://pinterest.co.uk/pin/some-title--123456789012/", pi, "123456789012", P},
        {"https://ru.pinterest.com/pin/AbCdEf/", pi, "AbCdEf", P},
        {"https://www.pinterest.com/pin/12345/", pi, nullptr},
        {"https://pin.it/abc123", pi, nullptr},

        {"https://www.reddit.com/r/videos/comments/1abcde/some_title/", rd, "1abcde", P},
        {"https://old.reddit.com/r/x/comments/AbCdE1/", rd, "abcde1", P},
        {"https://redd.it/1abcde", rd, "1abcde", P},
        {"https://www.reddit.com/r/videos/", rd, nullptr},
        {"https://www.reddit.com/r/x/comments/abc/", rd, nullptr},
    });
}

TEST(LinkParserIdentify, TelegramDzenThreadsDailymotionWeb)
{
    const auto tg = Source::telegram;
    const auto dz = Source::dzen;
    const auto th = Source::threads;
    const auto dm = Source::dailymotion;
    // Telegram channel names are lower-cased and the /s/ preview segment skipped, so Durov/123 and
    // s/Durov/123 give one id. Links under /c/ keep that prefix in the id, which separates their
    // numbers from channel names; "abc" is too short for a name. Threads accepts both of its
    // domains. A Dailymotion id ends at the underscore before a title, but "x8a-b" is refused, not
    // cut at the hyphen. A plain site never has an identity, even with YouTube's v key.
    checkIdentities({
        {"https://t.me/durov/123", tg, "durov/123", P},
        {"https://t.me/s/Durov/123", tg, "durov/123", P},
        {"https://telegram.me/durov/123?single", tg, "durov/123", P},
        {"https://t.me/c/1234567890/55", tg, "c/1234567890/55", P},
        {"https://t.me/abc/12", tg, nullptr},
        {"https://t.me/durov", tg, nullptr},

        {"https://dzen.ru/video/watch/64a1b2c3d4e5f6a7b8c9d0e1", dz, "64a1b2c3d4e5f6a7b8c9d0e1"},
        {"https://dzen.ru/shorts/64a1b2c3d4e5f6a7b8c9d0e1", dz, "64a1b2c3d4e5f6a7b8c9d0e1", S},
        {"https://dzen.ru/video/watch/short", dz, nullptr},
        {"https://dzen.ru/a/ZabcDEF12", dz, nullptr},

        {"https://www.threads.net/@user/post/C1a2B3c4D5e", th, "C1a2B3c4D5e", P},
        {"https://threads.com/@user/post/C1a2B", th, "C1a2B", P},
        {"https://www.threads.net/@user", th, nullptr},

        {"https://www.dailymotion.com/video/x8abcde", dm, "x8abcde"},
        {"https://dai.ly/x8abcde", dm, "x8abcde"},
        {"https://dailymotion.com/video/x8abcde_some-title", dm, "x8abcde"},
        {"https://geo.dailymotion.com/player/xyz.html?video=x8abcde", dm, "x8abcde"},
        {"https://www.dailymotion.com/video/x8a-b", dm, nullptr},
        {"https://www.dailymotion.com/user", dm, nullptr},

        {"https://example.com/watch?v=dQw4w9WgXcQ", Source::web, nullptr},
        {"not a link", Source::web, nullptr},
    });
}

TEST(LinkParserIdentify, ShapeAndThumbnail)
{
    // The shape follows the service as well as the kind: a TikTok short link is vertical although
    // it has no identity yet, while an Instagram post or profile is not, since there only the reel
    // counts. The path alone proves nothing, as /shorts/ on example.com shows.
    const struct {
        const char *url;
        bool vertical;
    } shapes[] = {
        {"https://www.youtube.com/shorts/dQw4w9WgXcQ", true},
        {"https://youtu.be/dQw4w9WgXcQ", false},
        {"https://www.tiktok.com/@u/photo/7234567890123456789", true},
        {"https://vm.tiktok.com/ZMabc/", true},
        {"https://www.instagram.com/reel/C1a2B3c4D5e/", true},
        {"https://www.instagram.com/p/CxYz123AbC/", false},
        {"https://www.instagram.com/someone/", false},
        {"https://example.com/shorts/x", false},
    };
    for (const auto &c : shapes) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(LinkParser::isVertical(url(c.url)), c.vertical);
    }
    // A short has the same thumbnail address as an ordinary video, built from the id alone.
    EXPECT_EQ(LinkParser::youTubeThumbnail(url("https://youtube.com/shorts/dQw4w9WgXcQ")),
              QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"));
    EXPECT_EQ(LinkParser::youTubeThumbnail(url("https://vimeo.com/123456789")), std::nullopt);
    // A YouTube page without a video id has no thumbnail either.
    EXPECT_EQ(LinkParser::youTubeThumbnail(url("https://www.youtube.com/@channel")), std::nullopt);
}

TEST(LinkParserIdentify, KeysKeepTwitchClipsApartAndIgnoreKindAndHash)
{
    // A clip and a video with the same digits are different items, so their keys must not meet.
    const Identity clip{Source::twitch, "1234567890", LinkKind::clip, std::nullopt};
    const Identity video{Source::twitch, "1234567890", LinkKind::video, std::nullopt};
    EXPECT_EQ(clip.key(), "twitch:clip:1234567890");
    EXPECT_EQ(video.key(), "twitch:1234567890");
    // These two differ in kind and hash but are the same video, so saving one after the other must
    // not look like two items.
    const Identity a{Source::vimeo, "1", LinkKind::video, QStringLiteral("h1")};
    const Identity b{Source::vimeo, "1", LinkKind::shortVideo, std::nullopt};
    EXPECT_EQ(a.key(), b.key());
}

// ---- Player and time addresses ----

TEST(LinkParserEmbed, PlayerAddressPerSource)
{
    // The start time is written in each service's own way: start=42 for YouTube, #t=30s for Vimeo,
    // t=10s for VK and t=7 for Rutube. Instagram and TikTok players get none, so a start of 5
    // leaves no trace there. A start of 0 gives the same address as no start. Hashes are passed
    // on, since the player needs them for unlisted videos, and are encoded again: "a%26b" stays
    // one value. VK ids are split back, so -1_2 becomes oid=-1 and id=2. TikTok photos and the
    // remaining services have no player address.
    const struct {
        const char *url;
        std::optional<int> start;
        const char *embed; // nullptr: none
    } cases[] = {
        {"https://youtu.be/dQw4w9WgXcQ", std::nullopt,
         "https://www.youtube.com/embed/dQw4w9WgXcQ?playsinline=1&rel=0&autoplay=1"},
        {"https://youtu.be/dQw4w9WgXcQ", 0,
         "https://www.youtube.com/embed/dQw4w9WgXcQ?playsinline=1&rel=0&autoplay=1"},
        {"https://www.youtube.com/shorts/dQw4w9WgXcQ", 42,
         "https://www.youtube.com/embed/dQw4w9WgXcQ?playsinline=1&rel=0&autoplay=1&start=42"},
        {"https://www.instagram.com/reel/C1a2B3c4D5e/", 5,
         "https://www.instagram.com/p/C1a2B3c4D5e/embed/"},
        {"https://www.tiktok.com/@u/video/7234567890123456789", 5,
         "https://www.tiktok.com/player/v1/"
         "7234567890123456789?autoplay=1&rel=0&music_info=0&description=0"},
        {"https://www.tiktok.com/@u/photo/7234567890123456789", std::nullopt, nullptr},
        {"https://vimeo.com/123456789/abcdef1234", 30,
         "https://player.vimeo.com/video/"
         "123456789?h=abcdef1234&playsinline=1&dnt=1&autoplay=1#t=30s"},
        {"https://vimeo.com/123456789", std::nullopt,
         "https://player.vimeo.com/video/123456789?playsinline=1&dnt=1&autoplay=1"},
        {"https://player.vimeo.com/video/1?h=a%26b", std::nullopt,
         "https://player.vimeo.com/video/1?h=a%26b&playsinline=1&dnt=1&autoplay=1"},
        {"https://vk.com/video_ext.php?oid=-12345&id=456239017&hash=abc", 10,
         "https://vk.com/video_ext.php?oid=-12345&id=456239017&hd=2&autoplay=1&hash=abc&t=10s"},
        {"https://vk.com/clip-1_2", std::nullopt,
         "https://vk.com/video_ext.php?oid=-1&id=2&hd=2&autoplay=1"},
        {"https://rutube.ru/video/0123456789abcdef0123456789abcdef/", std::nullopt,
         "https://rutube.ru/play/embed/0123456789abcdef0123456789abcdef"},
        {"https://rutube.ru/video/private/0123456789abcdef0123456789abcdef/?p=KeY123", 7,
         "https://rutube.ru/play/embed/0123456789abcdef0123456789abcdef?p=KeY123&t=7"},
        {"https://rutube.ru/video/0123456789abcdef0123456789abcdef/", 7,
         "https://rutube.ru/play/embed/0123456789abcdef0123456789abcdef?t=7"},
        {"https://dai.ly/x8abcde", 9,
         "https://www.dailymotion.com/embed/video/x8abcde?autoplay=1&queue-enable=false&start=9"},
        {"https://x.com/user/status/1234567890123456789", std::nullopt, nullptr},
        {"https://www.facebook.com/reel/1234567890123", std::nullopt, nullptr},
        {"https://www.twitch.tv/videos/1234567890", std::nullopt, nullptr},
        {"https://www.pinterest.com/pin/123456789012345678/", std::nullopt, nullptr},
        {"https://redd.it/1abcde", std::nullopt, nullptr},
        {"https://t.me/durov/123", std::nullopt, nullptr},
        {"https://dzen.ru/shorts/64a1b2c3d4e5f6a7b8c9d0e1", std::nullopt, nullptr},
        {"https://www.threads.net/@user/post/C1a2B3c4D5e", std::nullopt, nullptr},
        {"https://example.com/video.mp4", std::nullopt, nullptr},
        {"https://www.youtube.com/@channel", std::nullopt, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const auto embed = LinkParser::embedUrl(url(c.url), c.start);
        // Null means that no player exists, so there is no address to check further.
        if (!c.embed) {
            EXPECT_FALSE(embed.has_value());
            continue;
        }
        ASSERT_TRUE(embed.has_value());
        EXPECT_TRUE(embed->isValid());
        EXPECT_EQ(str(*embed), c.embed);
    }
}

TEST(LinkParserEmbed, UrlAtPerSource)
{
    // Zero or a negative time returns the link untouched, tracking keys included. A positive one
    // works on the normal form and replaces an old mark: on YouTube t=5 goes and t=90s is added at
    // the end, while on Rutube the new value takes the old place, so "t=5&p=K" becomes "t=60&p=K".
    // Vimeo carries the time in the fragment. Links that cannot hold a time, such as a channel, a
    // TikTok video or a plain page, come back exactly as given, not normalised.
    const struct {
        const char *url;
        int seconds;
        const char *at;
    } cases[] = {
        {"https://youtu.be/dQw4w9WgXcQ?si=x", 0, "https://youtu.be/dQw4w9WgXcQ?si=x"},
        {"https://youtu.be/dQw4w9WgXcQ?si=x", -5, "https://youtu.be/dQw4w9WgXcQ?si=x"},
        {"https://youtu.be/dQw4w9WgXcQ?si=x", 90,
         "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=90s"},
        {"https://www.youtube.com/watch?t=5&list=PL1&v=dQw4w9WgXcQ", 90,
         "https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=PL1&t=90s"},
        {"https://www.youtube.com/@chan?si=1", 5, "https://www.youtube.com/@chan?si=1"},
        {"https://www.vimeo.com/123456789?share=copy", 30,
         "https://vimeo.com/123456789?share=copy#t=30s"},
        {"https://rutube.ru/video/0123456789abcdef0123456789abcdef/?t=5&p=K", 60,
         "https://rutube.ru/video/0123456789abcdef0123456789abcdef/?t=60&p=K"},
        {"https://m.rutube.ru/video/0123456789abcdef0123456789abcdef/", 60,
         "https://rutube.ru/video/0123456789abcdef0123456789abcdef/?t=60"},
        {"https://dailymotion.com/video/x8abcde?start=1&utm_source=a", 15,
         "https://www.dailymotion.com/video/x8abcde?start=15"},
        {"https://www.tiktok.com/@u/video/7234567890123456789?lang=en", 10,
         "https://www.tiktok.com/@u/video/7234567890123456789?lang=en"},
        {"https://example.com/a?utm_source=x", 10, "https://example.com/a?utm_source=x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(str(LinkParser::urlAt(url(c.url), c.seconds)), c.at);
    }
}

// ---- Totality ----

TEST(LinkParserTotal, OddInputsGiveEmptyResults)
{
    // An empty link, a host with an empty label, a script address without a host, an IPv6 host
    // with broken escapes, and a wrapper whose target is 3000 percent signs. Each operation must
    // return for all of them instead of throwing or looping.
    const QUrl odd[] = {
        QUrl(),
        QUrl("https://a..b/"),
        QUrl("javascript:alert(1)"),
        QUrl("https://[::1]:0/%zz?=&&=#"),
        QUrl("https://l.facebook.com/?u=" + QString(3000, u'%')),
    };
    for (const QUrl &u : odd) {
        SCOPED_TRACE(u.toString().toStdString());
        // Allows an identity only together with a host; the thumbnail check below has the same
        // form.
        EXPECT_FALSE(LinkParser::identify(u).has_value() && u.host().isEmpty());
        EXPECT_FALSE(LinkParser::embedUrl(u, 5).has_value());
        EXPECT_FALSE(LinkParser::youTubeThumbnail(u).has_value() && u.host().isEmpty());
        // Even an empty link has a key, so code that stores or compares keys never meets an empty
        // one.
        EXPECT_FALSE(LinkParser::canonicalKey(u).isEmpty());
        (void)LinkParser::normalize(u);
        (void)LinkParser::needsResolution(u);
        (void)LinkParser::isVertical(u);
        // With a time of 0 even a malformed link must come back equal to what went in.
        EXPECT_EQ(LinkParser::urlAt(u, 0), u);
    }
    // A link without scheme but with a host is still read.
    EXPECT_EQ(LinkParser::canonicalKey(QUrl("//youtube.com/watch?v=dQw4w9WgXcQ")),
              "youtube:dQw4w9WgXcQ");
    // Without a host a link is returned as it came.
    EXPECT_EQ(LinkParser::normalize(QUrl("javascript:alert(1)")), QUrl("javascript:alert(1)"));
}

TEST(LinkParserFacts, AgreeWithEachOperation)
{
    // Mixes links that take different routes through the parser: direct ids, share pages, short
    // links, two wrappers around each other, hashes, ports, user data, an encoded host, no host,
    // and no text at all. A shortcut taken in facts() for one route would show up as a difference
    // here.
    const char *links[] = {
        "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42s&si=x",
        "https://youtu.be/dQw4w9WgXcQ?si=x",
        "https://m.youtube.com/SHORTS/dQw4w9WgXcQ",
        "https://www.tiktok.com/share?item_id=7234567890123456789&u_code=1",
        "https://vm.tiktok.com/ZMabc/",
        "https://www.tiktok.com/t/ZMabc/",
        "https://vimeo.com/123456789/abcdef12#t=10",
        "https://www.instagram.com/share/abc",
        "https://l.facebook.com/"
        "l.php?u=https%3A%2F%2Fwww.google.com%2Furl%3Fq%3Dhttps%253A%252F%252F"
        "youtu.be%252FdQw4w9WgXcQ",
        "https://vk.com/video_ext.php?oid=-1&id=2&hash=abc",
        "https://t.me/s/Channel/123",
        "https://example.com:8080/a//b/?utm_source=x&b=2&a=1#frag",
        "http://user:pw@example.com:80/%D0%BF/",
        "https://xn--80ak6aa92e.com/p",
        "javascript:alert(1)",
        "",
    };
    for (const char *text : links) {
        SCOPED_TRACE(text);
        const QUrl u = url(text);
        // facts() gathers the answers in one call. The 7 is the start time, and the embedUrl check
        // at the end has to pass the same number.
        const LinkFacts f = LinkParser::facts(u, 7);
        // The separate calls are the reference, so changing one operation without facts() fails
        // here.
        EXPECT_EQ(f.normalized, LinkParser::normalize(u));
        EXPECT_EQ(f.canonicalKey, LinkParser::canonicalKey(u));
        // Detected from the link as given, not from its normal form.
        EXPECT_EQ(f.source, Sources::detect(u));
        EXPECT_EQ(f.identity, LinkParser::identify(u));
        EXPECT_EQ(f.needsResolution, LinkParser::needsResolution(u));
        EXPECT_EQ(f.isVertical, LinkParser::isVertical(u));
        EXPECT_EQ(f.youTubeThumbnail, LinkParser::youTubeThumbnail(u));
        EXPECT_EQ(f.embedUrl, LinkParser::embedUrl(u, 7));
    }
}

TEST(LinkParserIdentify, PathMarkersMatchWhenLowerCasedOnly)
{
    // Path words are decoded and lower-cased before they are compared, so "SHORTS" and "%53horts"
    // both read as shorts. A case-insensitive comparison would go further and also accept U+017F,
    // the long s, which must not match. For Vimeo the rule prevents a false hit: CHANNELS is
    // recognised as channels, so 123 is not taken for a video.
    const struct {
        const char *url;
        std::optional<std::string> key;
    } cases[] = {
        {"https://www.youtube.com/SHORTS/dQw4w9WgXcQ", "youtube:dQw4w9WgXcQ"},
        {"https://www.youtube.com/%53horts/dQw4w9WgXcQ", "youtube:dQw4w9WgXcQ"},
        // A long s folds to "s" but does not lower-case to it.
        {"https://www.youtube.com/\u017Fhorts/dQw4w9WgXcQ", std::nullopt},
        {"https://t.me/S/Channel/123", "telegram:channel/123"},
        {"https://vimeo.com/CHANNELS/123", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const auto identity = LinkParser::identify(url(c.url));
        // Turned into an optional text, so a missing identity and a wrong key are caught by the
        // same comparison.
        EXPECT_EQ(identity ? std::optional(identity->key().toStdString()) : std::nullopt, c.key);
    }
}
