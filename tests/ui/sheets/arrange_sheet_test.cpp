/*
 * Tests the sheet that reorders pinned categories by sending mouse and key events to a real
 * window. SetUp builds the services in a temporary folder, installs them, loads a small QML host
 * and opens the sheet through it. The tests then find rows by object name, move them, and compare
 * the order stored in the preferences and, for dragging, the order drawn on screen.
 */
#include "app/app_services.h"
#include "ui/services.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Static, so that it does not clash with the same helper of another test file in one program;
// outside the unnamed namespace, so that GoogleTest finds it for QString.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The arrangement sheet in a window of its own, opened as the library header opens it,
// over a library with three pinned categories. No sorter runs: the items stay as made.
class ArrangeSheetTest : public ::testing::Test {
protected:
    // The services are installed before the QML is created, because the sheet shows their data. A
    // failed ASSERT here makes GoogleTest skip the test body, so the tests may rely on an open
    // sheet.
    void SetUp() override
    {
        services = std::make_unique<AppServices>();
        // Settings and library both live in the temporary folder, so a run neither reads nor
        // changes the user's own.
        services->prefs = std::make_unique<Prefs>(std::make_unique<QSettings>(
            dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat));
        services->library =
            std::make_unique<Library>(dir.filePath(QStringLiteral("mivora-library.json")));
        services->library->load();
        int n = 0;
        // The counter gives each item its own address, from /0 to /2; equal ones would be the same
        // link added again.
        for (const char *category : {"travel", "color", "color"})
            services->library->add(QUrl(QStringLiteral("https://example.com/%1").arg(n++)),
                                   {.category = QString::fromLatin1(category)});
        // The starting order, from which the orders expected in both tests are worked out.
        services->prefs->setPinnedCategories(keys({"sound", "travel", "color"}));
        Services::install(services.get());

        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent host(&engine);
        host.setData(R"(
            import QtQuick
            import Mivora
            Item {
                id: host
                width: 800
                height: 700
                property var sheet: null
                Component { id: arrange; CategoryArrangeSheet {} }
                function open() { sheet = Overlays.sheet(host, arrange, {}, null) }
            })",
                     QUrl(QStringLiteral("qrc:/tests/ArrangeHost.qml")));
        root.reset(qobject_cast<QQuickItem *>(host.create()));
        ASSERT_TRUE(root) << host.errorString().toStdString();
        window.resize(800, 700);
        // Sets the visual parent alone; the unique_ptr still owns the item.
        root->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QMetaObject::invokeMethod(root.get(), "open");
        auto *sheet = root->property("sheet").value<QObject *>();
        ASSERT_TRUE(sheet);
        // Past the sheet's entrance, so rows sit where they are drawn.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
    }

    static QStringList keys(std::initializer_list<const char *> items)
    {
        QStringList out;
        for (const char *s : items)
            out.append(QString::fromLatin1(s));
        return out;
    }

    static void findAll(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
    {
        // The check does not stop the descent: an item that does not match is still searched for
        // matching children.
        if (item->objectName() == name && item->isVisible())
            out.append(item);
        for (QQuickItem *child : item->childItems())
            findAll(child, name, out);
    }
    // The pinned rows from top to bottom, as drawn.
    QList<QQuickItem *> pinnedRows() const
    {
        QList<QQuickItem *> rows;
        findAll(window.contentItem(), QStringLiteral("pinnedRow"), rows);
        // Child items need not be listed in the order they are drawn, so position decides. The y
        // values compare directly because the rows share a parent.
        std::sort(rows.begin(), rows.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return rows;
    }
    static QQuickItem *child(QQuickItem *row, const char *name)
    {
        QList<QQuickItem *> found;
        findAll(row, QString::fromLatin1(name), found);
        return found.value(0);
    }
    static QString title(QQuickItem *row)
    {
        return row->property("model").value<QObject *>()->property("title").toString();
    }
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // Destroyed from the bottom up: the QML item goes before its window and engine, the services
    // outlive all three, and the folder is removed last.
    QTemporaryDir dir;
    std::unique_ptr<AppServices> services;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(ArrangeSheetTest, DraggingAHandleMovesTheRowWhereItIsDropped)
{
    QList<QQuickItem *> rows = pinnedRows();
    ASSERT_EQ(rows.size(), 3);
    const qreal step = rows[1]->y() - rows[0]->y();
    QQuickItem *handle = child(rows[0], "dragHandle");
    ASSERT_TRUE(handle);

    // The first row, two rows down.
    QPoint at = centreOf(handle);
    QTest::mousePress(&window, Qt::LeftButton, {}, at);
    for (int i = 1; i <= 10; ++i) {
        // Ten small moves with pauses, as a hand would make them, so the drag is followed step by
        // step. With rows 60 apart each move is 12 and the total 120, two rows; rounding shifts
        // the total by 5 pixels at most.
        at.ry() += qRound(step * 2 / 10);
        QTest::mouseMove(&window, at);
        QTest::qWait(10);
    }
    QTest::mouseRelease(&window, Qt::LeftButton, {}, at);

    // The new order is stored on release, so it is checked without waiting; the drawn rows may
    // still be moving.
    EXPECT_EQ(services->prefs->pinnedCategories(), keys({"travel", "color", "sound"}));
    // The dropped row settles at the bottom.
    const auto titles = [&] {
        QStringList out;
        for (QQuickItem *row : pinnedRows())
            out.append(title(row));
        return out;
    };
    const QStringList expected{QStringLiteral("Путешествия и природа"),
                               QStringLiteral("Цветокоррекция"), QStringLiteral("Музыка")};
    (void)QTest::qWaitFor([&] { return titles() == expected; });
    // Compared again after the wait, whose own result is dropped, so that a timeout shows the
    // order actually drawn.
    EXPECT_EQ(titles(), expected);
}

TEST_F(ArrangeSheetTest, CtrlArrowsMoveTheFocusedRowWhichKeepsTheFocus)
{
    // The same item is used to the end, so the focus checks also require that a move keeps the
    // row's item instead of building a new one.
    QQuickItem *last = pinnedRows().value(2);
    ASSERT_TRUE(last);
    last->forceActiveFocus();
    ASSERT_TRUE(last->hasActiveFocus());

    QTest::keyClick(&window, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(services->prefs->pinnedCategories(), keys({"sound", "color", "travel"}));
    EXPECT_TRUE(last->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(services->prefs->pinnedCategories(), keys({"color", "sound", "travel"}));
    // At the top there is nowhere to go; a plain arrow moves nothing.
    QTest::keyClick(&window, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Down);
    EXPECT_EQ(services->prefs->pinnedCategories(), keys({"color", "sound", "travel"}));
    // The row goes down again from the top, which also shows that the two keys without effect left
    // the focus on it.
    QTest::keyClick(&window, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(services->prefs->pinnedCategories(), keys({"sound", "color", "travel"}));
}

} // namespace
