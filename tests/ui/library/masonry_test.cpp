#include "ui/library/masonry.h"
#include "ui/library/masonry_model.h"
#include "ui/library/video_list_model.h"

#include "data/library.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

constexpr double wide = 16.0 / 9.0;

// --- gridColumns and placement

struct ColumnsCase {
    double usable;
    int columns;
};

class GridColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(GridColumnsTest, ForUsableWidth)
{
    EXPECT_EQ(gridColumns(GetParam().usable), GetParam().columns) << GetParam().usable;
}

INSTANTIATE_TEST_SUITE_P(Widths, GridColumnsTest,
                         ::testing::Values(ColumnsCase{0, 2}, ColumnsCase{559, 2},
                                           ColumnsCase{560, 3}, ColumnsCase{919, 3},
                                           ColumnsCase{920, 4}, ColumnsCase{1840, 8},
                                           ColumnsCase{2100, 8}));

TEST(MasonryLayout, TileWidthFromTheAvailableWidth)
{
    MasonryLayout l;
    // 656 less 32 of padding leaves 624: three columns of (624 - 2 × 12) / 3.
    l.setAvailableWidth(656);
    EXPECT_EQ(l.columns(), 3);
    EXPECT_DOUBLE_EQ(l.tileWidth(), 200);
    EXPECT_DOUBLE_EQ(l.columnX(2), 16 + 2 * 212);
    // Narrow: two columns.
    l.setAvailableWidth(400);
    EXPECT_EQ(l.columns(), 2);
    EXPECT_DOUBLE_EQ(l.tileWidth(), (368 - 12) / 2.0);
    // No room at all: no tile, and nothing is in view.
    l.setAvailableWidth(20);
    EXPECT_DOUBLE_EQ(l.tileWidth(), 0);
    const double aspects[] = {1.0};
    l.layout(aspects);
    std::vector<int> rows;
    l.rowsIn(-1000, 1000, rows);
    EXPECT_TRUE(rows.empty());
}

TEST(MasonryLayout, PlacesEachCardInTheShortestColumnLeftmostFirst)
{
    MasonryLayout l;
    l.setAvailableWidth(656); // three columns of 200; a card is 200 / aspect + 9 + 58
    const double aspects[] = {1.0, wide, 0.8, 1.0, wide, 1.0, wide};
    l.layout(aspects);
    struct Want {
        int column;
        double y;
        double height;
    };
    const Want want[] = {
        {0, 0, 267},       {1, 0, 179.5},   {2, 0, 317},
        {1, 197.5, 267},   {0, 285, 179.5}, // column 1 ends first, then column 0
        {2, 335, 267},                      // column 2 ends at 335, the others at 482.5
        {0, 482.5, 179.5},                  // columns 0 and 1 tie: the left one
    };
    ASSERT_EQ(l.count(), 7);
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(l.box(r).column, want[r].column);
        EXPECT_DOUBLE_EQ(l.box(r).y, want[r].y);
        EXPECT_DOUBLE_EQ(l.box(r).height, want[r].height);
        EXPECT_DOUBLE_EQ(l.x(r), 16 + want[r].column * 212);
    }
    EXPECT_DOUBLE_EQ(l.contentHeight(), 662);

    // Appending continues from where the columns end, as a full layout would.
    MasonryLayout split;
    split.setAvailableWidth(656);
    split.layout(std::span(aspects).first(4));
    split.append(std::span(aspects).subspan(4));
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(split.box(r).column, l.box(r).column);
        EXPECT_DOUBLE_EQ(split.box(r).y, l.box(r).y);
    }
}

TEST(MasonryLayout, AspectsOutsideTheGridRangeAreClamped)
{
    MasonryLayout l;
    l.setAvailableWidth(656);
    EXPECT_DOUBLE_EQ(l.cardHeight(5), 200 / wide + 67);
    EXPECT_DOUBLE_EQ(l.cardHeight(0), 200 / 0.75 + 67);
    EXPECT_DOUBLE_EQ(l.cardHeight(std::nan("")), 200 / wide + 67);
}

// --- the window model

enum Roles { IdRole = Qt::UserRole + 1, AspectRole, TitleRole };

// A stand-in for the item list: ids, aspect ratios and a title.
class Source : public QStandardItemModel {
public:
    Source()
    {
        setItemRoleNames({{IdRole, "videoId"}, {AspectRole, "gridAspect"}, {TitleRole, "title"}});
    }
    static QStandardItem *item(const QString &id, double aspect)
    {
        auto *i = new QStandardItem;
        i->setData(id, IdRole);
        i->setData(aspect, AspectRole);
        i->setData(QStringLiteral("title ") + id, TitleRole);
        return i;
    }
    void add(const QString &id, double aspect) { appendRow(item(id, aspect)); }
    QString idAt(int row) const { return data(index(row, 0), IdRole).toString(); }
    double aspectAt(int row) const { return data(index(row, 0), AspectRole).toDouble(); }
};

// n items with aspect ratios across the whole range.
void fill(Source &s, int n, unsigned seed = 3)
{
    QRandomGenerator rng(seed);
    const double aspects[] = {0.75, 1.0, 0.8, wide, 1.5, 9.0 / 16.0, 4.0 / 3.0};
    for (int i = 0; i < n; ++i)
        s.add(QStringLiteral("v%1").arg(i), aspects[rng.bounded(int(std::size(aspects)))]);
}

int role(const MasonryModel &m, const char *name)
{
    return m.roleNames().key(name, -1);
}

struct Row {
    QString id;
    QString title;
    double x, y, width, height;
    int sourceRow;
    bool operator==(const Row &) const = default;
};

void PrintTo(const Row &r, std::ostream *os)
{
    *os << r.id.toStdString() << " (" << r.sourceRow << ") " << r.x << "," << r.y << " " << r.width
        << "×" << r.height << " " << r.title.toStdString();
}

Row read(const MasonryModel &m, int r)
{
    const QModelIndex i = m.index(r);
    return {m.data(i, IdRole).toString(),           m.data(i, TitleRole).toString(),
            m.data(i, role(m, "x")).toDouble(),     m.data(i, role(m, "y")).toDouble(),
            m.data(i, role(m, "width")).toDouble(), m.data(i, role(m, "height")).toDouble(),
            m.data(i, role(m, "sourceRow")).toInt()};
}

// The shown rows; the parked ones after them carry no item.
std::vector<Row> readAll(const MasonryModel &m)
{
    std::vector<Row> out;
    for (int r = 0; r < m.shownCount(); ++r)
        out.push_back(read(m, r));
    return out;
}

// What a view holds when it reads rows only when told to: inserted rows and rows reported
// changed. It also notes which ids came and went since the last look.
class Mirror {
public:
    explicit Mirror(MasonryModel &m) : _m(m)
    {
        for (int r = 0; r < m.rowCount(); ++r)
            _rows.push_back(read(m, r));
        QObject::connect(&m, &QAbstractItemModel::rowsInserted, &m,
                         [this](const QModelIndex &, int first, int last) {
                             for (int r = first; r <= last; ++r) {
                                 _rows.insert(_rows.begin() + r, read(_m, r));
                                 inserted.insert(_rows[size_t(r)].id);
                             }
                         });
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved, &m,
                         [this](const QModelIndex &, int first, int last) {
                             for (int r = first; r <= last; ++r)
                                 removed.insert(_rows[size_t(r)].id);
                             _rows.erase(_rows.begin() + first, _rows.begin() + last + 1);
                         });
        QObject::connect(
            &m, &QAbstractItemModel::rowsMoved, &m,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int row) {
                ++moves;
                const auto b = _rows.begin();
                if (row > last)
                    std::rotate(b + first, b + last + 1, b + row);
                else
                    std::rotate(b + row, b + first, b + last + 1);
            });
        // A row told that it shows another item is a delegate handed on.
        QObject::connect(&m, &QAbstractItemModel::dataChanged, &m,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             for (int r = from.row(); r <= to.row(); ++r) {
                                 const Row now = read(_m, r);
                                 if (now.sourceRow >= 0 && now.id != _rows[size_t(r)].id) {
                                     ++rebound;
                                     removed.insert(_rows[size_t(r)].id);
                                     inserted.insert(now.id);
                                 }
                                 _rows[size_t(r)] = now;
                             }
                         });
        QObject::connect(
            &m, &QAbstractItemModel::rowsInserted, &m,
            [this](const QModelIndex &, int first, int last) { made += last - first + 1; });
        QObject::connect(
            &m, &QAbstractItemModel::rowsRemoved, &m,
            [this](const QModelIndex &, int first, int last) { dropped += last - first + 1; });
        QObject::connect(&m, &QAbstractItemModel::modelReset, &m, [this] {
            ++resets;
            _rows.clear();
            for (int r = 0; r < _m.rowCount(); ++r)
                _rows.push_back(read(_m, r));
        });
    }
    // The rows that show an item; parked ones have no source row.
    std::vector<Row> rows() const
    {
        std::vector<Row> out;
        for (const Row &r : _rows) {
            if (r.sourceRow >= 0)
                out.push_back(r);
        }
        return out;
    }
    std::set<QString> ids() const
    {
        std::set<QString> out;
        for (const Row &r : rows())
            out.insert(r.id);
        return out;
    }
    void forget()
    {
        inserted.clear();
        removed.clear();
        made = dropped = rebound = moves = 0;
    }
    // Ids that came and went, by inserts and removes or by rebinding a row.
    std::set<QString> inserted, removed;
    int resets = 0;
    // Rows inserted (delegates made), removed (destroyed), rebound and moved.
    int made = 0, dropped = 0, rebound = 0, moves = 0;

private:
    MasonryModel &_m;
    std::vector<Row> _rows;
};

// The rows a full scan finds near the viewport, with their boxes.
std::vector<Row> expectedWindow(const MasonryModel &m, const Source &s)
{
    const MasonryLayout &l = m.layout();
    const double top = m.viewportTop() - m.viewportHeight();
    const double bottom = m.viewportTop() + 2 * m.viewportHeight();
    std::vector<Row> out;
    for (int r = 0; r < l.count(); ++r) {
        const MasonryLayout::Box &b = l.box(r);
        if (l.tileWidth() > 0 && b.y < bottom && b.y + b.height > top)
            out.push_back({s.idAt(r), QStringLiteral("title ") + s.idAt(r), l.x(r), b.y,
                           l.tileWidth(), b.height, r});
    }
    return out;
}

class MasonryModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fill(source, 400);
        model.setSourceModel(&source);
        model.setAvailableWidth(1000);
        model.setViewportHeight(700);
        mirror.resets = 0; // setting the source is one
    }
    // Checks the model against a full scan, and the mirror against the model.
    void expectConsistent(const Source *s = nullptr)
    {
        const std::vector<Row> want = expectedWindow(model, s ? *s : source);
        EXPECT_EQ(readAll(model), want);
        EXPECT_EQ(mirror.rows(), want);
    }

    Source source;
    MasonryModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    Mirror mirror{model};
};

TEST_F(MasonryModelTest, ExposesOnlyTheRowsNearTheViewport)
{
    EXPECT_EQ(model.columns(), 4); // 968 usable
    EXPECT_DOUBLE_EQ(model.tileWidth(), (968 - 36) / 4.0);
    EXPECT_GT(model.contentHeight(), 20000);
    expectConsistent();
    EXPECT_GT(model.shownCount(), 8);
    EXPECT_LT(model.shownCount(), 60);
    // Deep in the grid, and past its end.
    for (double top : {5000.0, 5013.5, model.contentHeight() - 300, model.contentHeight() + 800}) {
        SCOPED_TRACE(top);
        model.setViewportTop(top);
        expectConsistent();
    }
    model.setViewportTop(model.contentHeight() + 1500);
    EXPECT_EQ(model.shownCount(), 0);
    // The cards are parked, not destroyed.
    EXPECT_GT(model.rowCount(), 8);
    for (int r = 0; r < model.rowCount(); ++r) {
        EXPECT_EQ(read(model, r).sourceRow, -1);
        EXPECT_EQ(read(model, r).height, 0);
    }
    EXPECT_EQ(mirror.resets, 0);
}

TEST_F(MasonryModelTest, ScrollingKeepsTheRowsThatStayInView)
{
    // Small steps down and a jump back: ids come and go, but none that stays near the
    // viewport is removed and inserted again.
    std::vector<double> tops;
    for (double t = 0; t < 6000; t += 37)
        tops.push_back(t);
    tops.push_back(150);
    for (double top : tops) {
        SCOPED_TRACE(top);
        const std::set<QString> before = mirror.ids();
        const int rowsBefore = model.rowCount();
        mirror.forget();
        model.setViewportTop(top);
        const std::set<QString> after = mirror.ids();
        // Delegates are made only when no spare one is left, and spare ones are kept.
        EXPECT_EQ(mirror.made, std::max(0, int(after.size()) - rowsBefore));
        EXPECT_EQ(std::min(mirror.made, mirror.dropped), 0);
        EXPECT_GE(model.rowCount(), std::min(rowsBefore, 48));
        for (const QString &id : mirror.removed)
            EXPECT_FALSE(after.count(id)) << id.toStdString() << " left although it stays";
        for (const QString &id : mirror.inserted)
            EXPECT_FALSE(before.count(id)) << id.toStdString() << " came although it was there";
        ASSERT_EQ(mirror.rows(), expectedWindow(model, source));
    }
    EXPECT_EQ(mirror.resets, 0);
}

TEST_F(MasonryModelTest, WidthChangesMoveTheCardsWithoutAReset)
{
    model.setViewportTop(3000);
    QSignalSpy geometry(&model, &MasonryModel::geometryChanged);
    for (double width : {1400.0, 1401.0, 500.0, 2400.0}) {
        SCOPED_TRACE(width);
        model.setAvailableWidth(width);
        expectConsistent();
    }
    EXPECT_EQ(model.columns(), 8);
    EXPECT_EQ(geometry.count(), 4);
    EXPECT_EQ(mirror.resets, 0);
}

TEST_F(MasonryModelTest, SourceChangesAreFollowedRowByRow)
{
    model.setViewportTop(200);
    const QString firstShown = mirror.rows().front().id;

    struct Step {
        const char *name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"insert at the front", [&] { source.insertRow(0, Source::item("new0", 0.75)); }},
        {"insert in view", [&] { source.insertRow(5, Source::item("new5", wide)); }},
        {"append", [&] { source.add(QStringLiteral("last"), 1.0); }},
        {"remove in view", [&] { source.removeRow(3); }},
        {"remove far below", [&] { source.removeRow(390); }},
        {"move from view to the end", [&] { source.moveRow({}, 2, {}, source.rowCount()); }},
        {"move from the end to the front",
         [&] { source.moveRow({}, source.rowCount() - 1, {}, 0); }},
        {"aspect of a card in view", [&] { source.setData(source.index(4, 0), 0.75, AspectRole); }},
        {"aspect to the same value", [&] { source.setData(source.index(4, 0), 0.75, AspectRole); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        expectConsistent();
    }
    EXPECT_EQ(mirror.resets, 0);
    // The first card shown at the start has moved down the grid but kept its row here.
    EXPECT_FALSE(mirror.removed.count(firstShown));
}

TEST_F(MasonryModelTest, OtherRoleChangesReachOnlyTheRowsInTheWindow)
{
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const int shownRow = mirror.rows()[2].sourceRow;
    source.setData(source.index(shownRow, 0), QStringLiteral("title renamed"), TitleRole);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{TitleRole});
    EXPECT_EQ(mirror.rows()[2].title, QStringLiteral("title renamed"));

    changed.clear();
    source.setData(source.index(350, 0), QStringLiteral("title far"), TitleRole);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(MasonryModelTest, ASourceResetFollowsTheNewRows)
{
    QSignalSpy content(&model, &MasonryModel::contentHeightChanged);
    source.clear();
    EXPECT_EQ(model.shownCount(), 0);
    EXPECT_DOUBLE_EQ(model.contentHeight(), 0);
    EXPECT_GE(content.count(), 1);
    fill(source, 50, 9);
    expectConsistent();
    EXPECT_EQ(mirror.resets, 0); // the window follows by removes and inserts
}

TEST_F(MasonryModelTest, AChangedListShowsTheCardsInViewFirstAndFillsTheMarginsLater)
{
    struct Step {
        const char *name;
        std::function<void()> change;
        bool oneSignal;    // else rows seen in view on the way may stay in the margins too
        bool newInMargins; // other items come into the margins
    };
    const Step steps[] = {
        {"another list",
         [&] {
             source.clear();
             for (int i = 0; i < 300; ++i)
                 source.add(QStringLiteral("w%1").arg(i), i % 3 ? wide : 0.75);
         },
         false, true},
        {"a block above the viewport gone", [&] { source.removeRows(2, 10); }, true, true},
        {"a block in view gone", [&] { source.removeRows(20, 6); }, true, true},
        {"a row in front", [&] { source.insertRow(0, Source::item("front", 1.0)); }, true, false},
    };
    model.setMarginDelay(0);
    model.setViewportTop(1500);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const std::set<QString> before = mirror.ids();
        step.change();
        EXPECT_TRUE(model.marginsPending());
        const double top = model.viewportTop();
        const double bottom = top + model.viewportHeight();
        const std::vector<Row> full = expectedWindow(model, source);
        const std::vector<Row> shown = readAll(model);
        EXPECT_EQ(mirror.rows(), shown);
        // Every card in view shows its item now, and every shown card is right.
        for (const Row &r : full) {
            if (r.y < bottom && r.y + r.height > top) {
                EXPECT_NE(std::find(shown.begin(), shown.end(), r), shown.end())
                    << r.id.toStdString();
            }
        }
        for (const Row &r : shown) {
            EXPECT_NE(std::find(full.begin(), full.end(), r), full.end()) << r.id.toStdString();
            const bool inMargin = r.y >= bottom || r.y + r.height <= top;
            if (step.oneSignal && inMargin) {
                EXPECT_TRUE(before.count(r.id)) << r.id.toStdString() << " was not shown before";
            }
        }
        if (step.newInMargins) {
            EXPECT_LT(shown.size(), full.size());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.marginsPending(); }, 1000));
        expectConsistent();
    }
    // A scroll fills its margins at once.
    source.removeRow(0);
    EXPECT_TRUE(model.marginsPending());
    model.setViewportTop(800);
    EXPECT_FALSE(model.marginsPending());
    expectConsistent();
    // Without a delay the margins follow at once.
    model.setMarginDelay(-1);
    source.removeRow(0);
    EXPECT_FALSE(model.marginsPending());
    expectConsistent();
    EXPECT_EQ(mirror.resets, 0);
}

TEST_F(MasonryModelTest, AWindowThatNeedsManyNewRowsGrowsByItsStepThoseInViewFirst)
{
    model.setGrowthStep(4);
    const int before = model.rowCount();
    size_t largestInsert = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int first, int last) {
                         largestInsert = std::max(largestInsert, size_t(last - first + 1));
                     });
    // Far down and twice as tall: the margin above alone needs more rows than exist.
    model.setViewportTop(3000);
    model.setViewportHeight(1400);
    EXPECT_TRUE(model.growing());
    EXPECT_LE(model.rowCount(), before + 8); // one step for each of the two changes
    const std::vector<Row> full = expectedWindow(model, source);
    const std::vector<Row> shown = readAll(model);
    EXPECT_EQ(mirror.rows(), shown);
    ASSERT_LT(shown.size(), full.size());
    for (const Row &r : shown)
        EXPECT_NE(std::find(full.begin(), full.end(), r), full.end()) << r.id.toStdString();
    for (const Row &r : full) {
        if (r.y < 4400 && r.y + r.height > 3000) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), r), shown.end())
                << r.id.toStdString() << " is in view";
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.growing(); }, 5000));
    expectConsistent();
    EXPECT_LE(largestInsert, 4u);
    EXPECT_EQ(mirror.resets, 0);
    // Without a step the window takes what it needs at once.
    model.setGrowthStep(-1);
    model.setViewportHeight(4000);
    EXPECT_FALSE(model.growing());
    expectConsistent();
}

TEST(MasonryModelLazy, LaysOutOnlyAsFarAsTheViewportAndEstimatesTheRest)
{
    Source source;
    fill(source, 20000, 5);
    MasonryModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setAvailableWidth(1000);
    model.setViewportHeight(700);
    model.setSourceModel(&source);

    std::vector<double> aspects;
    for (int r = 0; r < source.rowCount(); ++r)
        aspects.push_back(source.aspectAt(r));
    MasonryLayout full;
    full.setAvailableWidth(1000);
    full.layout(aspects);

    EXPECT_LT(model.layout().count(), 200);
    // An estimate from the first screens' cards.
    EXPECT_NEAR(model.contentHeight(), full.contentHeight(), 0.05 * full.contentHeight());
    // Every box laid out is where the full layout puts it.
    for (int r = 0; r < model.layout().count(); ++r) {
        ASSERT_DOUBLE_EQ(model.layout().box(r).y, full.box(r).y) << r;
        ASSERT_EQ(model.layout().box(r).column, full.box(r).column) << r;
    }

    // Scrolling down extends the layout; at the end the height is exact.
    QSignalSpy height(&model, &MasonryModel::contentHeightChanged);
    model.setViewportTop(40000);
    EXPECT_GT(model.layout().count(), 200);
    EXPECT_LT(model.layout().count(), 20000);
    EXPECT_DOUBLE_EQ(model.layout().box(model.layout().count() - 1).y,
                     full.box(model.layout().count() - 1).y);
    for (int i = 0; i < 5 && model.layout().count() < 20000; ++i)
        model.setViewportTop(model.contentHeight() - 700);
    EXPECT_EQ(model.layout().count(), 20000);
    EXPECT_DOUBLE_EQ(model.contentHeight(), full.contentHeight());
    EXPECT_GE(height.count(), 1);
    const std::vector<Row> window = readAll(model);
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(window.back().sourceRow, 19999);

    // A new order starts from the top again: only its first screens are laid out.
    model.setViewportTop(0);
    source.sort(0);
    EXPECT_LT(model.layout().count(), 200);
}

TEST_F(MasonryModelTest, ALostSourceEmptiesTheGrid)
{
    {
        Source other;
        fill(other, 20);
        model.setSourceModel(&other);
        expectConsistent(&other);
    }
    EXPECT_EQ(model.sourceModel(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(mirror.rows().size(), 0u);
}

TEST(MasonryModelOverItems, FollowsTheItemListWithoutResets)
{
    QTemporaryDir dir;
    Library library(dir.filePath(QStringLiteral("mivora-library.json")));
    library.load();
    for (int i = 0; i < 6; ++i)
        library.add(QUrl(QStringLiteral("https://www.youtube.com/watch?v=abcdefghij%1").arg(i)));
    auto items = [&] {
        QList<Video *> out;
        for (const auto &v : library.videos())
            out.append(v.get());
        return out;
    };
    VideoListModel list(&library);
    list.resetItems(items());
    MasonryModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSourceModel(&list);
    model.setAvailableWidth(656);
    model.setViewportHeight(800);
    ASSERT_EQ(model.shownCount(), 6);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // A new item at the front of the list.
    const AddResult added = library.add(QUrl(QStringLiteral("https://vimeo.com/123456")));
    ASSERT_TRUE(added.video);
    list.setItems(items());
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.shownCount(), 7);
    EXPECT_EQ(model.data(model.index(0), VideoListModel::IdRole).toString(), added.video->id);

    // The item turns out to be portrait: its card grows.
    const int heightRole = model.roleNames().key("height");
    const double before = model.data(model.index(0), heightRole).toDouble();
    added.video->aspectRatio = 0.5;
    library.changed(added.video);
    EXPECT_DOUBLE_EQ(model.data(model.index(0), heightRole).toDouble(),
                     before - 200 / (16.0 / 9.0) + 200 / 0.75);
    EXPECT_EQ(reset.count(), 0);

    // A new order resets the list; the cards stay and move, none is made again.
    QList<Video *> reversed = items();
    std::reverse(reversed.begin(), reversed.end());
    inserted.clear();
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::dataChanged);
    list.resetItems(reversed);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(model.shownCount(), 7);
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(model.data(model.index(r), VideoListModel::IdRole).toString(), reversed[r]->id);
    // Kept in order where possible; the others are moved and rebound, none made again.
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    EXPECT_GT(moved.count(), 0);

    // A list of other items (a new search): the cards on screen are rebound to them.
    QList<Video *> others;
    for (int i = 0; i < 9; ++i)
        others.append(library.add(QUrl(QStringLiteral("https://vimeo.com/9000%1").arg(i))).video);
    list.resetItems(others.mid(0, 7));
    QSignalSpy movedRows(&model, &QAbstractItemModel::rowsMoved);
    inserted.clear();
    removed.clear();
    moved.clear();
    list.resetItems(others.mid(2, 7));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    ASSERT_EQ(model.shownCount(), 7);
    const int titleRole = model.roleNames().key("videoId");
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(model.data(model.index(r), titleRole).toString(), others[r + 2]->id);
    // Five stay (and move up), two are rebound.
    EXPECT_GE(moved.count(), 2);
    // Fewer items: the spare cards are parked for later, without a box or an item.
    list.resetItems(others.mid(0, 3));
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(model.shownCount(), 3);
    ASSERT_EQ(model.rowCount(), 7);
    for (int r = 3; r < 7; ++r) {
        EXPECT_EQ(model.data(model.index(r), heightRole).toDouble(), 0);
        EXPECT_FALSE(model.data(model.index(r), VideoListModel::IdRole).isValid());
    }
    // An empty list (a cleared search field) keeps them too; the next list takes them.
    list.resetItems({});
    EXPECT_EQ(model.shownCount(), 0);
    EXPECT_EQ(model.rowCount(), 7);
    list.resetItems(others);
    EXPECT_EQ(inserted.count(), 1); // nine items, seven cards
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(model.shownCount(), 9);
}

} // namespace
