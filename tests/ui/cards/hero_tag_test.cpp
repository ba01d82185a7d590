#include "ui/cards/hero_tag.h"

#include <gtest/gtest.h>

#include <memory>

TEST(HeroTag, NewestTaggedItemAnswersUntilItGoes)
{
    QQuickItem card, poster;
    auto cardTag = std::make_unique<HeroTag>();
    cardTag->setTarget(&card);
    cardTag->setTag(QStringLiteral("thumb-a"));
    EXPECT_EQ(HeroTag::find(QStringLiteral("thumb-a")), &card);
    EXPECT_EQ(HeroTag::find(QStringLiteral("thumb-b")), nullptr);

    // The page pushed over the card takes the tag while it lives.
    {
        HeroTag posterTag;
        posterTag.setTag(QStringLiteral("thumb-a"));
        posterTag.setTarget(&poster);
        EXPECT_EQ(HeroTag::find(QStringLiteral("thumb-a")), &poster);
    }
    EXPECT_EQ(HeroTag::find(QStringLiteral("thumb-a")), &card);

    // A recycled card moves to another item's tag.
    cardTag->setTag(QStringLiteral("thumb-b"));
    EXPECT_EQ(HeroTag::find(QStringLiteral("thumb-a")), nullptr);
    EXPECT_EQ(HeroTag::find(QStringLiteral("thumb-b")), &card);

    // No target, no answer; the tag object going away takes its entry with it.
    cardTag->setTarget(nullptr);
    EXPECT_EQ(HeroTag::find(QStringLiteral("thumb-b")), nullptr);
    cardTag->setTarget(&card);
    cardTag.reset();
    EXPECT_EQ(HeroTag::find(QStringLiteral("thumb-b")), nullptr);
}

TEST(HeroTag, DestroyedTargetIsNotFound)
{
    HeroTag tag;
    tag.setTag(QStringLiteral("thumb-gone"));
    {
        QQuickItem item;
        tag.setTarget(&item);
        EXPECT_EQ(HeroTag::find(QStringLiteral("thumb-gone")), &item);
    }
    EXPECT_EQ(HeroTag::find(QStringLiteral("thumb-gone")), nullptr);
}
