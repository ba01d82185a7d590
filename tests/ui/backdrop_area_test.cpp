#include "ui/backdrop_area.h"

#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A backdrop with a panel on it and a glass button on the panel, 40 x 20 at (5, 6) in it.
struct Scene {
    QQuickItem backdrop;
    QQuickItem panel;
    QQuickItem glass;
    BackdropArea area;
    Scene()
    {
        panel.setParentItem(&backdrop);
        panel.setPosition({100, 50});
        glass.setParentItem(&panel);
        glass.setPosition({5, 6});
        glass.setSize({40, 20});
        area.setMargin(8);
        area.setBackdrop(&backdrop);
        area.setTarget(&glass);
    }
};

} // namespace

TEST(BackdropArea, FollowsTheGlassWhereverAnAncestorTakesItWhileInSight)
{
    struct Case {
        const char *name;
        std::function<void(Scene &)> change;
        QRectF area;
        int told;
    };
    const QRectF start(97, 48, 56, 36);
    const Case cases[] = {
        {"still", [](Scene &) {}, start, 0},
        {"the panel moves", [](Scene &s) { s.panel.setX(300); }, {297, 48, 56, 36}, 1},
        {"the panel scales about its corner",
         [](Scene &s) {
             s.panel.setTransformOrigin(QQuickItem::TopLeft);
             s.panel.setScale(2);
         },
         {102, 54, 56, 36},
         1},
        {"the glass grows", [](Scene &s) { s.glass.setWidth(60); }, {97, 48, 76, 36}, 1},
        {"a wider margin", [](Scene &s) { s.area.setMargin(10); }, {95, 46, 60, 40}, 1},
        // Out of sight the last area stays; back in sight it follows again.
        {"moved while hidden",
         [](Scene &s) {
             s.panel.setVisible(false);
             s.panel.setX(300);
             s.area.follow();
         },
         start, 0},
        {"moved while hidden, then shown",
         [](Scene &s) {
             s.panel.setVisible(false);
             s.panel.setX(300);
             s.area.follow();
             s.panel.setVisible(true);
         },
         {297, 48, 56, 36},
         1},
    };
    for (const Case &c : cases) {
        Scene s;
        EXPECT_EQ(s.area.area(), start) << c.name;
        QSignalSpy told(&s.area, &BackdropArea::areaChanged);
        c.change(s);
        s.area.follow();
        EXPECT_EQ(s.area.area(), c.area) << c.name;
        EXPECT_EQ(told.count(), c.told) << c.name;
    }
}

TEST(BackdropArea, FollowsOnEveryFrameOfTheWindowTheGlassIsIn)
{
    Scene s;
    QQuickWindow window;
    // Put in a window after the area was made: it follows that window's frames.
    s.backdrop.setParentItem(window.contentItem());
    s.panel.setX(200);
    Q_EMIT window.afterAnimating();
    EXPECT_EQ(s.area.area(), QRectF(197, 48, 56, 36));
    // Taken out of the window: its frames no longer move the area.
    s.backdrop.setParentItem(nullptr);
    s.panel.setX(250);
    Q_EMIT window.afterAnimating();
    EXPECT_EQ(s.area.area(), QRectF(197, 48, 56, 36));
}
