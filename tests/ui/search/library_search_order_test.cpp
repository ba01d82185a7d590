/*
 * Checks that the answers LibrarySearch sends back by signal equal the same work done directly on
 * the library. For sorted searches, answerIds() asks and runs the event loop until the answer
 * arrives, and expectedIds() builds the reference with searchLocal and sortVideos. For suggestion
 * counts, the reference is Library::categoryCounts and SearchScreenState::mostUsedTags. Both tests
 * keep one LibrarySearch alive while they edit and delete items between rounds, so a search that
 * missed a change would give a stale answer.
 */
#include "core/l10n.h"
#include "data/library_search.h"
#include "data/search.h"
#include "ui/library/library_sort.h"
#include "ui/library/library_test_env.h"
#include "ui/search/search_screen_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs the event loop until ready() holds, so that signals from the search thread can be delivered
// here. It gives up after 5 seconds without reporting it, so the caller must check the condition
// itself.
template <typename Ready> void waitFor(Ready ready)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// Turns the signal-based search into a plain call: connect, ask, wait, disconnect. The connection
// is made before ask() so that the answer cannot be missed.
QStringList answerIds(LibrarySearch &search, const QString &query, LibrarySort sort)
{
    // Stays empty until an answer comes, which tells no answer apart from an answer with no rows.
    std::optional<QStringList> got;
    const auto c =
        QObject::connect(&search, &LibrarySearch::answered,
                         [&](const QString &q, const QList<ItemRef> &rows, LibrarySort s) {
                             // The answer must name the question it belongs to; a late answer to
                             // the previous query or sort would fail here.
                             EXPECT_EQ(q, query);
                             EXPECT_EQ(s, sort);
                             QStringList ids;
                             for (const ItemRef &r : rows) {
                                 // An ItemRef carries its own copy of the id next to the video,
                                 // and the two must agree.
                                 EXPECT_EQ(r.id, r.video->id);
                                 ids << r.id;
                             }
                             got = ids;
                         });
    search.ask(query, sort);
    waitFor([&] { return got.has_value(); });
    // The lambda writes to local variables by reference, so it must not stay connected after this
    // function returns.
    QObject::disconnect(c);
    EXPECT_TRUE(got.has_value()) << "no answer for " << query.toStdString();
    return got.value_or(QStringList());
}

QStringList expectedIds(const Library &lib, const QString &query, LibrarySort sort)
{
    QStringList ids;
    for (const Video *v : sortVideos(searchLocal(lib.videos(), query), sort))
        ids << v->id;
    return ids;
}

} // namespace

// The search thread sorts its answers itself: every order must be the one the interface
// thread would have made from searchLocal, also with equal keys, titles that differ only in
// case, items without a title and a library that changes under it.
TEST(LibrarySearchOrder, EverySortAsSortVideosWhileTheLibraryChanges)
{
    L10n::resolve(QStringLiteral("ru"));
    LibraryEnv e;
    Library &lib = e.library;
    const QStringList pieces = {"Кот",  "кот", "Ёж", "ёж", "apple", "Apple", "Банан",
                                "zeta", "42",  " ",  "",   "клип",  "Клип"};
    // The fixed seed repeats the same sequence of items and edits in each run.
    QRandomGenerator rng(11);
    auto text = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += pieces[rng.bounded(int(pieces.size()))];
        return s;
    };
    const QStringList hosts = {"example.com", "vimeo.com", "www.youtube.com"};
    auto fill = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Video *v = e.add({}, {}, hosts[rng.bounded(int(hosts.size()))]);
            // About one title in six is null. The others join one to three pieces, and since " "
            // and "" are among the pieces, a title can also come out blank.
            v->title = rng.bounded(6) == 0 ? QString() : text(1 + rng.bounded(3)); // some untitled
            // Three items in four get 0, 60, 120 or 180, so equal sort keys are frequent; the rest
            // keep the duration they were added with.
            if (rng.bounded(4) != 0)
                v->duration = double(rng.bounded(4) * 60); // many equal, some unknown
            v->tags = {text(1).trimmed().toLower()};
            v->touch();
            lib.changed(v);
        }
    };
    fill(200);
    LibrarySearch search(lib);
    const QStringList queries = {"кот", "клип", "apple", "ёж 42", "#кот", "vimeo", "e"};
    const LibrarySort sorts[] = {LibrarySort::newest, LibrarySort::oldest, LibrarySort::title,
                                 LibrarySort::duration};
    int compared = 0;
    for (int round = 0; round < 3; ++round) {
        for (const QString &q : queries) {
            for (const LibrarySort sort : sorts) {
                const QStringList expected = expectedIds(lib, q, sort);
                // The lists are compared element by element, so two items with equal keys in
                // swapped places are a failure too.
                ASSERT_EQ(answerIds(search, q, sort), expected)
                    << q.toStdString() << " sort " << int(sort) << " round " << round;
                // A list of one item or none is in order whatever the sort does, so only longer
                // ones count as a real comparison. Of the 3 × 7 × 4 = 84 questions, more than 50
                // must be of that kind.
                compared += expected.size() > 1;
            }
        }
        // Rename, re-time and remove some items, add new ones.
        for (const auto &v : lib.videos()) {
            if (rng.bounded(4) == 0) {
                v->title = text(2);
                v->duration = double(rng.bounded(3) * 60);
                v->touch();
                lib.changed(v.get());
            }
        }
        QSet<QString> gone;
        // The same item can be drawn twice, so the set holds 15 ids or fewer.
        for (int k = 0; k < 15; ++k)
            gone << lib.videos()[rng.bounded(int(lib.videos().size()))]->id;
        lib.deleteItems(gone);
        fill(25);
    }
    EXPECT_GT(compared, 50);
}

// The suggestion counts come from the search thread: the same as counting the library on
// the interface thread.
TEST(LibrarySearchOrder, CountsAsTheLibraryCounts)
{
    L10n::resolve(QStringLiteral("ru"));
    LibraryEnv e;
    Library &lib = e.library;
    QRandomGenerator rng(3);
    const QStringList categories = {"editing", "sound", "custom:Свадьбы", "custom:Кошки", ""};
    const QStringList tags = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"};
    for (int i = 0; i < 120; ++i) {
        Video *v = e.add(QStringLiteral("item %1").arg(i));
        // Draws zero to three tags; the same tag may land on one item twice, and both sides must
        // count that alike.
        for (int t = rng.bounded(4); t > 0; --t)
            v->tags << tags[rng.bounded(int(tags.size()))];
        v->suggestedTags = {QStringLiteral("z")}; // not the user's: never counted
        const QString category = categories[rng.bounded(int(categories.size()))];
        if (!category.isEmpty())
            lib.setCategory(v, category);
        lib.changed(v);
    }
    LibrarySearch search(lib);
    for (int round = 0; round < 2; ++round) {
        std::optional<std::pair<LibrarySearch::CategoryCounts, QStringList>> got;
        const auto c = QObject::connect(
            &search, &LibrarySearch::counted,
            [&](const LibrarySearch::CategoryCounts &counts, const QStringList &top) {
                got = {counts, top};
            });
        search.askCounts(SearchScreenState::maxTags);
        waitFor([&] { return got.has_value(); });
        QObject::disconnect(c);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->first, lib.categoryCounts());
        EXPECT_EQ(got->second, SearchScreenState::mostUsedTags(lib));
        // Some items change category and tags, some go.
        for (int i = 0; i < 30; ++i) {
            Video *v = lib.videos()[rng.bounded(int(lib.videos().size()))].get();
            v->tags = {tags[rng.bounded(int(tags.size()))]};
            // Draws from the first four entries, which leaves out the empty string at the end of
            // the list.
            lib.setCategory(v, categories[rng.bounded(4)]);
            lib.changed(v);
        }
        lib.deleteItems({lib.videos().front()->id, lib.videos().back()->id});
    }
}
