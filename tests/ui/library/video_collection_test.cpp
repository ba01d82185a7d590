/*
 * Checks the video collection QML item in both of its views, a masonry grid and a list, over a
 * real library of 300 items. The fixture builds services, library, list model and QML engine in
 * that order, then loads a scene whose plain delegates carry names made of a prefix and the video
 * id. Tests drive the collection through its properties and find delegates by walking the item
 * tree, so they compare what is on screen with what the models report. Window and view changes may
 * settle in the event loop, which is why some checks retry.
 */
#include "app/app_services.h"
#include "ui/library/masonry_model.h"
#include "ui/library/video_list_model.h"
#include "ui/services.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The collection in a window with stand-ins for the cards and rows: each announces
// itself by an object name and has the two signals the real ones have.
const char *scene = R"(
import QtQuick
import Mivora

Window {
    width: 1000
    height: 700
    visible: true
    VideoCollection {
        objectName: "collection"
        anchors.fill: parent
        footerSpace: 100
        header: Component {
            Rectangle { objectName: "header"; height: 120; color: "red" }
        }
        cardDelegate: Component {
            Rectangle {
                required x
                required y
                required width
                required height
                required property string videoId
                required property real tileWidth
                required property int sourceRow
                objectName: "card:" + videoId
                visible: height > 0
                signal activated()
                signal menuRequested(point windowPos)
            }
        }
        rowDelegate: Component {
            Rectangle {
                required property string videoId
                required property int index
                objectName: "row:" + videoId
                width: ListView.view.width
                height: 60
                signal activated()
                signal menuRequested(point windowPos)
            }
        }
    }
}
)";

// Holds one window and its data per test. The list model takes raw pointers to videos owned by the
// library, so the library has to outlive it.
class VideoCollectionTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends the setup and skips the test body, but TearDown still runs, with
    // some of the pointers possibly null.
    void SetUp() override
    {
        // The kit's theme reads the preferences.
        services = AppServices::start({});
        // The preferences are shared by the whole run; the other tests read Russian texts.
        services->prefs->setLanguage(QStringLiteral("ru"));
        Services::install(services.get());
        // Items of their own, which the services' background sorter leaves alone.
        library.load();
        {
            // The inner block ends the batch before the list model is filled from the library.
            Library::Batch batch(library);
            // Landscape, square-ish and portrait links, so columns differ in height.
            for (int i = 0; i < 300; ++i) {
                // The number is padded to three digits, so each link differs: i = 0 gives the id
                // vid000xxxxx. QString::arg reads up to two digits of a marker, so the second
                // pattern holds %10 followed by five zeros, and i = 1 gives 700100000.
                const QString url =
                    i % 3 == 0   ? QStringLiteral("https://www.youtube.com/watch?v=vid%1xxxxx")
                    : i % 3 == 1 ? QStringLiteral("https://www.tiktok.com/@u/video/7%1000000")
                                 : QStringLiteral("https://www.instagram.com/p/post%1/");
                library.add(QUrl(url.arg(i, 3, 10, QLatin1Char('0'))), {.select = false});
            }
        }
        list = std::make_unique<VideoListModel>(&library);
        QList<Video *> items;
        for (const auto &v : library.videos())
            items.append(v.get());
        list->resetItems(items);
        ASSERT_EQ(list->count(), 300);

        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine.get());
        component.setData(scene, QUrl(QStringLiteral("file:///collection_test.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        // A QML error leaves the window null, and the component's error text then says why.
        ASSERT_TRUE(window) << component.errorString().toStdString();
        collection = window->findChild<QQuickItem *>(QStringLiteral("collection"));
        ASSERT_TRUE(collection);
        // The model arrives only after the scene is complete, so the collection starts without one
        // and has to pick it up from the property change.
        collection->setProperty("model", QVariant::fromValue(list.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // Users go before what they use: the window with its delegates, then the engine that runs
        // them, then the model they show, and the services last. Afterwards the collection pointer
        // dangles, since the window owned that item.
        window.reset();
        engine.reset();
        list.reset();
        services.reset();
    }

    QQuickItem *scroller() const
    {
        // Read afresh on each call, because the grid and the list have different scrollers and a
        // view switch replaces the answer.
        return qvariant_cast<QQuickItem *>(collection->property("scroller"));
    }
    MasonryModel *masonry() const
    {
        // Null while the list view is active.
        return qvariant_cast<MasonryModel *>(collection->property("masonry"));
    }
    // Delegates whose object name starts with the prefix, by id.
    QHash<QString, QQuickItem *> delegates(const QString &prefix) const
    {
        QHash<QString, QQuickItem *> out;
        // Walks the visual tree through childItems, since the visual parent of a delegate need not
        // be its QObject parent. If two items share a name, the one visited later wins.
        QList<QQuickItem *> todo{window->contentItem()};
        while (!todo.isEmpty()) {
            QQuickItem *i = todo.takeLast();
            if (i->objectName().startsWith(prefix))
                out.insert(i->objectName().mid(prefix.size()), i);
            todo.append(i->childItems());
        }
        return out;
    }
    // The cards that show an item (parked ones are hidden), by id.
    QHash<QString, QQuickItem *> visibleCards() const
    {
        const QString prefix = QStringLiteral("card:");
        QHash<QString, QQuickItem *> out;
        QList<QQuickItem *> todo{window->contentItem()};
        while (!todo.isEmpty()) {
            QQuickItem *i = todo.takeLast();
            // isVisible also takes the ancestors into account, so a card inside a hidden parent
            // does not count.
            if (i->objectName().startsWith(prefix) && i->isVisible())
                out.insert(i->objectName().mid(prefix.size()), i);
            todo.append(i->childItems());
        }
        return out;
    }
    // The name equals the prefix, so the header is stored under an empty key.
    QQuickItem *header() const { return delegates(QStringLiteral("header")).value(QString()); }

    std::unique_ptr<AppServices> services;
    // Declared before the library, which builds its path from it, and therefore removed after the
    // library is destroyed.
    QTemporaryDir dir;
    Library library{dir.filePath(QStringLiteral("mivora-library.json"))};
    std::unique_ptr<VideoListModel> list;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *collection = nullptr;
};

TEST_F(VideoCollectionTest, GridMakesCardsOnlyNearTheViewportAndScrollsWithTheHeader)
{
    MasonryModel *m = masonry();
    ASSERT_TRUE(m);
    QQuickItem *flick = scroller();
    ASSERT_TRUE(flick);
    EXPECT_EQ(m->availableWidth(), 1000);
    EXPECT_EQ(m->viewportHeight(), 700);
    // Header, grid and the bottom spacer make one scroll.
    EXPECT_DOUBLE_EQ(flick->property("contentHeight").toDouble(), 120 + m->contentHeight() + 100);

    // Equal counts plus a lookup of each model row by id mean that no card is missing or left
    // over. An ASSERT inside the lambda leaves only the lambda, and the test goes on.
    auto expectCardsMatchTheModel = [&] {
        const auto cards = visibleCards();
        ASSERT_EQ(cards.size(), m->shownCount());
        for (int r = 0; r < m->shownCount(); ++r) {
            const QModelIndex i = m->index(r);
            QQuickItem *card = cards.value(m->data(i, VideoListModel::IdRole).toString());
            ASSERT_TRUE(card);
            EXPECT_DOUBLE_EQ(card->x(), m->data(i, m->xRole()).toDouble());
            EXPECT_DOUBLE_EQ(card->y(), m->data(i, m->yRole()).toDouble());
            EXPECT_DOUBLE_EQ(card->width(), m->tileWidth());
            EXPECT_DOUBLE_EQ(card->height(), m->data(i, m->heightRole()).toDouble());
        }
    };
    expectCardsMatchTheModel();
    EXPECT_GT(m->shownCount(), 0);
    EXPECT_LT(m->shownCount(), 100);
    ASSERT_TRUE(header());
    EXPECT_DOUBLE_EQ(header()->width(), 1000);

    // Scrolling a little keeps the cards that stay; the header goes up with the grid.
    const auto before = visibleCards();
    flick->setProperty("contentY", 400);
    // The model measures from the top of the grid, below the 120 high header, so a scroll to 400
    // is 280 there.
    EXPECT_DOUBLE_EQ(m->viewportTop(), 400 - 120);
    EXPECT_DOUBLE_EQ(header()->mapToItem(collection, QPointF(0, 0)).y(), -400);
    const auto after = visibleCards();
    int kept = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.contains(it.key())) {
            // The same pointer under the same id shows that the card was neither rebuilt nor given
            // to another item.
            EXPECT_EQ(before.value(it.key()), it.value()) << it.key().toStdString();
            ++kept;
        }
    }
    // Without a card in both sets the loop above would compare nothing and still pass.
    EXPECT_GT(kept, 0);
    expectCardsMatchTheModel();

    // Far down, then a narrower window: other cards, other columns.
    flick->setProperty("contentY", 6000);
    expectCardsMatchTheModel();
    window->setWidth(580); // 548 usable
    QTRY_COMPARE(m->availableWidth(), 580);
    EXPECT_EQ(m->columns(), 2);
    expectCardsMatchTheModel();
}

TEST_F(VideoCollectionTest, DelegateSignalsComeOutWithTheItem)
{
    // These signals are declared in QML, so there is no C++ member to point to and the spies need
    // the signature as text.
    QSignalSpy activated(collection, SIGNAL(activated(QString, int)));
    QSignalSpy menu(collection, SIGNAL(menuRequested(QString, QPointF)));
    for (const char *view : {"grid", "list"}) {
        SCOPED_TRACE(view);
        collection->setProperty("view", view == std::string("grid") ? 0 : 1);
        const QString prefix =
            view == std::string("grid") ? QStringLiteral("card:") : QStringLiteral("row:");
        // Delegates appear some time after the switch; more than three are needed because the item
        // at index 3 is used below.
        QTRY_VERIFY(delegates(prefix).size() > 3);
        const auto shown = delegates(prefix);
        const QString id = list->idAt(3);
        ASSERT_TRUE(shown.contains(id));
        // The spies outlive the loop, so the grid's signals would otherwise be counted again for
        // the list.
        activated.clear();
        menu.clear();
        QMetaObject::invokeMethod(shown.value(id), "activated");
        QMetaObject::invokeMethod(shown.value(id), "menuRequested", Q_ARG(QPointF, QPointF(5, 7)));
        ASSERT_EQ(activated.count(), 1);
        EXPECT_EQ(activated[0][0].toString(), id);
        // The number is the item's place in the list model, the same 3 in both views.
        EXPECT_EQ(activated[0][1].toInt(), 3);
        ASSERT_EQ(menu.count(), 1);
        EXPECT_EQ(menu[0][0].toString(), id);
        EXPECT_EQ(menu[0][1].toPointF(), QPointF(5, 7));
    }
}

TEST_F(VideoCollectionTest, ListViewWithPaddedRowsAndAFullWidthHeader)
{
    {
        collection->setProperty("view", 1);
        QQuickItem *listView = scroller();
        ASSERT_TRUE(listView);
        EXPECT_EQ(listView->objectName(), QStringLiteral("collectionList"));
        EXPECT_EQ(collection->property("masonry").value<QObject *>(), nullptr);
        QTRY_VERIFY(!delegates(QStringLiteral("row:")).isEmpty());
        QQuickItem *row = delegates(QStringLiteral("row:")).value(list->idAt(0));
        ASSERT_TRUE(row);
        const QRectF box = row->mapRectToItem(collection, row->boundingRect());
        // A row is as wide as its list view, so 10 on each side leaves 1000 - 2 * 10 = 980, while
        // the header keeps the full 1000.
        EXPECT_DOUBLE_EQ(box.x(), 10);
        EXPECT_DOUBLE_EQ(box.width(), 980);
        ASSERT_TRUE(header());
        EXPECT_DOUBLE_EQ(header()->mapToItem(collection, QPointF(0, 0)).x(), 0);
        EXPECT_DOUBLE_EQ(header()->width(), 1000);
        // Rows start below the header.
        EXPECT_DOUBLE_EQ(box.y(), 120);
    }
    // Switching back must bring the grid's scroller again; the list's item pointers went out of
    // scope with the block above.
    collection->setProperty("view", 0);
    EXPECT_EQ(scroller()->objectName(), QStringLiteral("collectionGrid"));
}

} // namespace
