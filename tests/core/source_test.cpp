/*
 * Checks that links are mapped to the right Source by their host, that source names can be read
 * back, and that titles follow the interface language. The tests call Sources and LinkKinds
 * directly and need no fixture. The language set through L10n is shared by the whole process, so
 * the title test picks one before comparing text and ends by putting Russian back.
 */
#include "core/l10n.h"
#include "core/source.h"

#include <gtest/gtest.h>

namespace {

// Text without a scheme or host still gives a QUrl, which is how "not a url" and "" reach
// detect().
QUrl url(const char *text)
{
    return QUrl(QString::fromUtf8(text));
}

} // namespace

TEST(Sources, NamesRoundTripAndUnknownNamesAreWeb)
{
    // Ties the list to the enum's count: a source added to one but not the other stops the test
    // here.
    ASSERT_EQ(Sources::all().size(), std::size_t(SourceCount));
    QStringList names;
    for (const Source s : Sources::all()) {
        names << Sources::name(s);
        EXPECT_EQ(Sources::fromName(Sources::name(s)), s);
    }
    // One joined string fixes the spelling and the order of the sixteen names together.
    EXPECT_EQ(names.join(u','),
              "youtube,instagram,tiktok,vimeo,x,facebook,vk,rutube,twitch,pinterest,"
              "reddit,telegram,dzen,threads,dailymotion,web");
    // Lookup is exact, case included, and falls back to web, so a caller cannot tell an unknown
    // name from a real "web".
    EXPECT_EQ(Sources::fromName(u""), Source::web);
    EXPECT_EQ(Sources::fromName(u"YouTube"), Source::web);
    EXPECT_EQ(Sources::fromName(u"twitter"), Source::web);
}

TEST(Sources, DetectsByDomainAndSubdomainOnly)
{
    // The near misses matter most here. notyoutube.com and box.com end in the letters of a known
    // domain, so a plain suffix test would accept them; a match has to begin at a dot or at the
    // start of the host. In the youtube.com.evil.example row the known domain is at the wrong end,
    // and in example.com/youtube.com/ it is in the path.
    const struct {
        const char *url;
        Source source;
    } cases[] = {
        {"https://www.youtube.com/watch?v=1", Source::youtube},
        {"https://youtu.be/x", Source::youtube},
        {"https://www.youtube-nocookie.com/embed/x", Source::youtube},
        {"https://notyoutube.com/watch", Source::web},
        {"https://youtube.com.evil.example/x", Source::web},
        {"https://instagr.am/p/x", Source::instagram},
        {"https://www.instagram.com/", Source::instagram},
        {"https://vm.tiktok.com/x", Source::tiktok},
        {"https://player.vimeo.com/video/1", Source::vimeo},
        {"https://twitter.com/a", Source::x},
        {"https://x.com/a", Source::x},
        {"https://box.com/a", Source::web},
        {"https://fb.watch/x", Source::facebook},
        {"https://fb.com/x", Source::facebook},
        {"https://m.facebook.com/x", Source::facebook},
        {"https://vk.ru/x", Source::vk},
        {"https://vkvideo.ru/x", Source::vk},
        {"https://rutube.ru/x", Source::rutube},
        {"https://clips.twitch.tv/x", Source::twitch},
        {"https://pin.it/x", Source::pinterest},
        {"https://ru.pinterest.com/pin/1", Source::pinterest},
        {"https://pinterest.co.uk/pin/1", Source::pinterest},
        {"https://redd.it/x", Source::reddit},
        {"https://t.me/x", Source::telegram},
        {"https://telegram.me/x", Source::telegram},
        {"https://dzen.ru/x", Source::dzen},
        {"https://threads.net/x", Source::threads},
        {"https://www.threads.com/x", Source::threads},
        {"https://dai.ly/x", Source::dailymotion},
        {"https://geo.dailymotion.com/x", Source::dailymotion},
        {"HTTPS://WWW.YOUTUBE.COM/", Source::youtube},
        {"https://example.com/youtube.com/", Source::web},
        {"not a url", Source::web},
        {"", Source::web},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        // Comparing names makes a failure print a word instead of a raw enum value.
        EXPECT_EQ(Sources::name(Sources::detect(url(c.url))), Sources::name(c.source));
    }
}

TEST(Sources, DisplayNamesAndOpenTitles)
{
    L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru"));
    EXPECT_EQ(Sources::displayName(Source::youtube), "YouTube");
    EXPECT_EQ(Sources::displayName(Source::x), "X");
    EXPECT_EQ(Sources::displayName(Source::vk), QString::fromUtf8("VK Видео"));
    EXPECT_EQ(Sources::displayName(Source::dzen), QString::fromUtf8("Дзен"));
    EXPECT_EQ(Sources::displayName(Source::web), QString::fromUtf8("Сайт"));
    EXPECT_EQ(Sources::openTitle(Source::web), QString::fromUtf8("Открыть в браузере"));
    EXPECT_EQ(Sources::openTitle(Source::vimeo), QString::fromUtf8("Открыть в Vimeo"));
    EXPECT_EQ(Sources::openTitle(Source::dzen), QString::fromUtf8("Открыть в Дзен"));

    // Brand names stay; the translated ones follow the language.
    L10n::resolveWithSystem(QStringLiteral("en"), QStringLiteral("en"));
    EXPECT_EQ(Sources::displayName(Source::youtube), "YouTube");
    // These checks ask that the text changed, without fixing the English wording.
    EXPECT_NE(Sources::displayName(Source::vk), QString::fromUtf8("VK Видео"));
    EXPECT_NE(Sources::displayName(Source::dzen), QString::fromUtf8("Дзен"));
    EXPECT_NE(Sources::openTitle(Source::web), QString::fromUtf8("Открыть в браузере"));
    EXPECT_TRUE(Sources::openTitle(Source::vimeo).contains(u"Vimeo"));
    // The placeholder has to be replaced by the brand name in the translated title too.
    EXPECT_FALSE(Sources::openTitle(Source::vimeo).contains(u"{app}"));
    // The language outlives the test, so later tests in the process would otherwise run in
    // English.
    L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru"));
}

TEST(LinkKinds, ValueNames)
{
    EXPECT_EQ(LinkKinds::name(LinkKind::video), "video");
    // The one value whose text differs from its enumerator.
    EXPECT_EQ(LinkKinds::name(LinkKind::shortVideo), "short");
    EXPECT_EQ(LinkKinds::name(LinkKind::live), "live");
    EXPECT_EQ(LinkKinds::name(LinkKind::clip), "clip");
    EXPECT_EQ(LinkKinds::name(LinkKind::post), "post");
    EXPECT_EQ(LinkKinds::name(LinkKind::photo), "photo");
}
