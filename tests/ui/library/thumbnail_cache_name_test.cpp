#include "../bench/thumbnail_cache_name.h"

#include <gtest/gtest.h>

// The generator's copy of the cache naming, checked against values worked out by hand.
TEST(ThumbnailCacheName, SignedHexOfTheUtf16Hash)
{
    const std::pair<QString, const char *> cases[] = {
        {QStringLiteral("abc"), "-18e05de6fabea8b5"},
        {QString(), "-340d631b7bdddcdb"},          // the offset basis alone
        {QStringLiteral("ab"), "89c4407b545986a"}, // top bit clear, no leading zero
        {QStringLiteral("https://i.ytimg.com/vi/x/hqdefault.jpg"), "30541cd6bb3d7075"},
        {QString::fromUtf8("Ж"), "-509834b379f76457"},
        {QString::fromUtf8("😀"), "-1a1ba5f5dbe47728"}, // two code units
    };
    for (const auto &[url, name] : cases)
        EXPECT_EQ(thumbnailCacheName(url).toStdString(), name) << url.toStdString();
}
