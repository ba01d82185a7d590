/*
 * Checks how Library finds items by their canonical key and how Library::Batch gathers changes.
 * Lookup and duplicate detection must agree with the items after each add, delete, key edit and
 * reordering. While a batch is open, new items can be found at once, but the libraryChanged signal
 * waits until the outermost batch ends, also when an exception ends it.
 */
#include "data/library.h"

#include "core/link_parser.h"
#include "data/library_file.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// The directory comes first because the library's path is built from it, and it outlives the
// library on destruction.
struct TempLibrary {
    QTemporaryDir dir;
    Library library{dir.filePath(QStringLiteral("mivora-library.json"))};
    TempLibrary() { library.load(); }
};

QUrl url(const char *text)
{
    return QUrl(QString::fromUtf8(text));
}

// Paths in the library's order, so a test can compare the whole order in one step.
QStringList paths(const Library &lib)
{
    QStringList out;
    for (const auto &v : lib.videos())
        out << v->uri().path();
    return out;
}
} // namespace

TEST(LibraryKeyIndex, FollowsAddsDeletesAndEditedKeys)
{
    TempLibrary t;
    Library &lib = t.library;
    Video *a = lib.add(url("https://www.youtube.com/watch?v=dQw4w9WgXcQ")).video;
    Video *b = lib.add(url("https://example.com/b")).video;
    EXPECT_EQ(lib.matching(url("https://youtu.be/dQw4w9WgXcQ")), a);
    EXPECT_EQ(lib.add(url("https://youtu.be/dQw4w9WgXcQ")).outcome, AddOutcome::duplicate);

    lib.deleteItems({a->id});
    EXPECT_EQ(lib.matching(url("https://youtu.be/dQw4w9WgXcQ")), nullptr);
    EXPECT_EQ(lib.add(url("https://youtu.be/dQw4w9WgXcQ")).outcome, AddOutcome::added);

    // A followed short link gives the item another key; the next lookup sees it.
    b->url = QStringLiteral("https://example.com/resolved");
    // The key is a field of its own, so it is recomputed here along with the address, and
    // changed() then tells the library about both.
    b->canonicalKey = LinkParser::canonicalKey(url("https://example.com/resolved"));
    lib.changed(b);
    EXPECT_EQ(lib.matching(url("https://example.com/b")), nullptr);
    EXPECT_EQ(lib.matching(url("https://example.com/resolved")), b);
}

TEST(LibraryKeyIndex, SharedKeysFindTheFirstItemInOrder)
{
    // Two stored items with one key (the sorter can make them): the newer one is found,
    // and once it is gone, the other.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mivora-library.json"));
    Video older(QStringLiteral("https://example.com/x"), std::nullopt,
                {.createdAt = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC)});
    Video newer(QStringLiteral("https://example.com/x?utm_source=y"), std::nullopt,
                {.createdAt = QDateTime::fromSecsSinceEpoch(2000, Qt::UTC)});
    ASSERT_EQ(older.canonicalKey, newer.canonicalKey);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is encoded directly from the two items, because adding the second through a Library
    // would be answered as a duplicate.
    f.write(LibraryFile::encode({}, {&older, &newer}));
    f.close();

    Library lib(path);
    lib.setWritable(false);
    lib.load();
    ASSERT_EQ(lib.count(), 2);
    // Newest first, so this is the item dated 2000 and the next one is dated 1000. The pointers
    // stay usable after reordering, as the library holds its items through smart pointers.
    Video *first = lib.videos()[0].get();
    Video *second = lib.videos()[1].get();
    EXPECT_EQ(lib.matching(url("https://example.com/x")), first);
    // 3000 is later than 2000, so the items change places and the shared key must now lead to the
    // other one.
    second->createdAt = QDateTime::fromSecsSinceEpoch(3000, Qt::UTC);
    lib.restoreOrder();
    EXPECT_EQ(lib.matching(url("https://example.com/x")), second);
    lib.deleteItems({second->id});
    EXPECT_EQ(lib.matching(url("https://example.com/x")), first);
}

TEST(LibraryBatch, NotifiesOnceAndPutsAddedItemsInFront)
{
    TempLibrary t;
    Library &lib = t.library;
    lib.add(url("https://example.com/old"));
    // Created after the first add, so that add is not counted.
    QSignalSpy spy(&lib, &Library::libraryChanged);
    {
        Library::Batch outer(lib);
        lib.add(url("https://example.com/1"));
        {
            Library::Batch inner(lib);
            lib.add(url("https://example.com/2"));
            lib.createFolder(QStringLiteral("F"));
        }
        // The inner batch has ended by now, but the outer one is still open, so nothing may be
        // signalled yet.
        EXPECT_EQ(spy.count(), 0);
        // Found while the batch is open, also when adding again.
        EXPECT_EQ(lib.add(url("https://example.com/1")).outcome, AddOutcome::duplicate);
        lib.add(url("https://example.com/3"));
    }
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(paths(lib), (QStringList{"/3", "/2", "/1", "/old"}));

    lib.add(url("https://example.com/4")); // outside a batch: at once, at the front
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(paths(lib).first(), QStringLiteral("/4"));
    {
        Library::Batch nothing(lib);
    }
    EXPECT_EQ(spy.count(), 2); // a batch without changes says nothing
}

TEST(LibraryBatch, OrderIsRestoredAtTheEndEvenWhenItStopsHalfWay)
{
    TempLibrary t;
    Library &lib = t.library;
    auto at = [](int year) { return QDateTime(QDate(year, 1, 1), QTime(), Qt::UTC); };
    // The date is set after adding, which alone does not move an item; the order is put right by
    // restoreOrder() below.
    lib.add(url("https://example.com/2020")).video->createdAt = at(2020);
    QSignalSpy spy(&lib, &Library::libraryChanged);
    try {
        Library::Batch batch(lib);
        for (int year : {2030, 2000}) {
            Video *v = lib.add(QUrl(QStringLiteral("https://example.com/%1").arg(year))).video;
            v->createdAt = at(year);
            lib.restoreOrder();
            lib.changed(v);
        }
        // Unwinding destroys the batch, which has to finish its work on the way out. Merely
        // putting new items in front would give 2000, 2030, 2020, so the order checked below shows
        // that sorting took place.
        throw std::runtime_error("stop");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(paths(lib), (QStringList{"/2030", "/2020", "/2000"}));
    ASSERT_TRUE(lib.flush());
    // A second library on the same file shows that the items added before the exception were
    // saved.
    Library reloaded(lib.filePath());
    reloaded.load();
    EXPECT_EQ(reloaded.count(), 3);
}
