#include "ui/glass_shadow.h"

#include <gtest/gtest.h>

namespace {

int alphaAt(const QImage &image, qreal x, qreal y)
{
    return qAlpha(image.pixel(int(x), int(y)));
}

} // namespace

// The shadow falls below the shape, fades out within the margin and never shows through
// the shape itself; a wider blur reaches further.
TEST(GlassShadow, FallsOnlyOutsideTheShape)
{
    const QSize shape(200, 60);
    const qreal blur = 14, offset = 6, margin = GlassShadow::marginFor(blur);
    const QImage image = glassShadowImage(shape, 30, blur, offset);
    ASSERT_EQ(image.size(), QSize(200 + 2 * int(margin), 60 + 2 * int(margin)));

    const qreal centreX = margin + 100;
    EXPECT_EQ(alphaAt(image, centreX, margin + 30), 0) << "inside the shape";
    EXPECT_EQ(alphaAt(image, centreX, margin + 2), 0) << "inside, near the top edge";
    const int below = alphaAt(image, centreX, margin + 60 + 2);
    const int above = alphaAt(image, centreX, margin - 2);
    EXPECT_GT(below, 0);
    EXPECT_GT(below, above) << "the shadow is moved down";
    EXPECT_EQ(alphaAt(image, 1, 1), 0) << "nothing reaches the corner of the margin";

    // Twelve pixels under the shape a wider blur still leaves more shadow.
    const QImage wide = glassShadowImage(shape, 30, 18, offset);
    const qreal wideMargin = GlassShadow::marginFor(18);
    EXPECT_GT(alphaAt(wide, wideMargin + 100, wideMargin + 60 + 20),
              alphaAt(image, centreX, margin + 60 + 20));
}

TEST(GlassShadow, EmptyShapeGivesNoImage)
{
    EXPECT_TRUE(glassShadowImage(QSize(0, 40), 10, 14, 6).isNull());
}
