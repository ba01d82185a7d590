/*
 * Checks the list of built-in categories, the lookup by name, and the title and icon shown for a
 * key. Titles follow the program-wide language, so the last test sets it before it compares them.
 */
#include "core/category.h"
#include "core/l10n.h"

#include <gtest/gtest.h>

TEST(Category, NamesRoundTripInOrder)
{
    const auto &all = ItemCategories::all();
    // Pins the size and three positions, so an inserted or moved category shows up here.
    ASSERT_EQ(all.size(), 24u);
    EXPECT_EQ(ItemCategories::name(all.front()), u"editing");
    EXPECT_EQ(ItemCategories::name(all[8]), u"musicVideos");
    EXPECT_EQ(ItemCategories::name(all.back()), u"other");
    for (ItemCategory c : all)
        EXPECT_EQ(ItemCategories::fromName(ItemCategories::name(c)), c);
}

TEST(Category, FromNameIsExact)
{
    EXPECT_EQ(ItemCategories::fromName(u"sound"), ItemCategory::sound);
    // Wrong case, a custom key, an empty name and a trailing space are all refused; nothing is
    // trimmed or folded.
    for (QStringView bad : {u"Sound", u"custom:sound", u"", u"sound "})
        EXPECT_FALSE(ItemCategories::fromName(bad)) << bad.toString().toStdString();
}

TEST(Category, InfoOfKeys)
{
    L10n::resolve(QStringLiteral("en"));
    // The prefix is cut off and the rest becomes the title.
    const auto custom = CategoryInfo::of(QStringLiteral("custom:Weddings"));
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->title, u"Weddings");
    EXPECT_EQ(custom->icon, u"sparkles");

    const auto sound = CategoryInfo::of(QStringLiteral("sound"));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->title, u"Music");
    EXPECT_EQ(sound->icon, u"waveform");

    // A custom category named like a built-in title stays custom and untranslated.
    const auto named = CategoryInfo::of(QStringLiteral("custom:Музыка"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->title, u"Музыка");

    EXPECT_FALSE(CategoryInfo::of(QString()));
    EXPECT_FALSE(CategoryInfo::of(QStringLiteral("hologramsFromTheFuture")));
    L10n::resolve(QStringLiteral("ru"));
    // The same key now gives a Russian title, so titles must not be fixed at first use.
    EXPECT_EQ(CategoryInfo::of(QStringLiteral("sound"))->title, u"Музыка");
}
