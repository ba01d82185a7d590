#include "data/library.h"
#include "data/library_lock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QString path(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("mivora-library.json"));
}

void writeFile(const QString &p, const QByteArray &text)
{
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray readFile(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(LibraryFile, MissingFileLoadsEmptyAndFirstChangeCreatesIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("nested/support/mivora-library.json"));
    Library lib(file);
    QSignalSpy changed(&lib, &Library::libraryChanged);
    lib.load();
    EXPECT_TRUE(lib.loaded());
    EXPECT_EQ(lib.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(QFile::exists(file)); // loading never saves

    QSignalSpy saved(&lib, &Library::saved);
    lib.setSaveDelay(20);
    lib.add(QUrl(QStringLiteral("https://example.com/a")));
    ASSERT_TRUE(saved.wait(3000));
    const QByteArray text = readFile(file);
    EXPECT_TRUE(text.startsWith(R"({"app":"Mivora","version":1,"folders":[],"videos":[{"id":")"))
        << text.constData();
}

TEST(LibraryFile, RoundTripSortsNewestFirstAndFoldersByIndex)
{
    QTemporaryDir dir;
    writeFile(path(dir), R"({"app":"Mivora","version":1,
        "folders":[{"name":"B","sortIndex":2},{"name":"A","sortIndex":1},"junk"],
        "videos":[{"url":"https://example.com/old","createdAt":"2020-01-01T00:00:00.000Z"},
                  {"title":"no url"},
                  {"url":"https://example.com/new","createdAt":"2024-01-01T00:00:00.000Z"},
                  7]})");
    Library lib(path(dir));
    lib.load();
    EXPECT_TRUE(lib.loadError().isEmpty());
    ASSERT_EQ(lib.count(), 2);
    EXPECT_EQ(lib.videos()[0]->url, u"https://example.com/new");
    ASSERT_EQ(lib.folders().size(), 2u);
    EXPECT_EQ(lib.folders()[0]->name, u"A");

    Library again(dir.filePath(QStringLiteral("copy.json")));
    writeFile(again.filePath(), lib.encode());
    again.load();
    ASSERT_EQ(again.count(), 2);
    EXPECT_EQ(again.encode(), lib.encode());
}

TEST(LibraryFile, ReadsPastABomAndNumbersThatDoNotFit)
{
    // Written by hand or by another tool: the items load with what they carry; a number no
    // double or 64-bit integer holds reads as absent, a lone surrogate as U+FFFD.
    const QByteArray text =
        "\xEF\xBB\xBF{\"app\": \"Mivora\", \"version\": 1e400, \"folders\": [], \"videos\": ["
        R"({"url": "https://example.com/a", "title": "A\ud800", "duration": 18446744073709551616},)"
        R"({"url": "https://example.com/b", "title": "B", "aspectRatio": NaN}]})";
    QTemporaryDir dir;
    writeFile(path(dir), text);
    Library lib(path(dir));
    lib.load();
    EXPECT_TRUE(lib.loadError().isEmpty()) << lib.loadError().toStdString();
    ASSERT_EQ(lib.count(), 2);
    const Video *a = lib.matching(QUrl(QStringLiteral("https://example.com/a")));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->title, QStringLiteral("A\uFFFD"));
    EXPECT_FALSE(a->duration.has_value());
    const Video *b = lib.matching(QUrl(QStringLiteral("https://example.com/b")));
    ASSERT_NE(b, nullptr);
    EXPECT_GT(b->aspectRatio, 0);
}

TEST(LibraryFile, UnreadableFileIsKeptBeforeItIsReplaced)
{
    struct Case {
        const char *name;
        QByteArray text;
        int items; // what survives the failed read
    };
    const Case cases[] = {
        {"not json", "{\"videos\": [", 0},
        {"truncated after an item", R"({"videos":[{"url":"https://example.com/a"},{"url":"https://exa)", 0},
        {"not an object", "[1, 2]", 0},
        {"wrong type midway",
         R"({"videos":[{"url":"https://example.com/a"},{"url":"https://example.com/b","title":5},{"url":"https://example.com/c"}]})",
         1},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        writeFile(path(dir), c.text);
        Library lib(path(dir));
        lib.load();
        EXPECT_TRUE(lib.loaded()) << c.name;
        EXPECT_FALSE(lib.loadError().isEmpty()) << c.name;
        EXPECT_EQ(lib.count(), c.items) << c.name;
        const QStringList kept =
            QDir(dir.path()).entryList({QStringLiteral("mivora-library.unreadable-*.json")});
        ASSERT_EQ(kept.size(), 1) << c.name;
        EXPECT_EQ(readFile(dir.filePath(kept.first())), c.text) << c.name;
    }
}

TEST(LibraryFile, BurstOfChangesGivesOneWriteAfterTheLast)
{
    QTemporaryDir dir;
    Library lib(path(dir));
    EXPECT_EQ(lib.saveDelay(), Library::defaultSaveDelayMs);
    const int delay = 200;
    lib.setSaveDelay(delay);
    lib.load();
    QSignalSpy saved(&lib, &Library::saved);
    Video *v = lib.add(QUrl(QStringLiteral("https://example.com/a"))).video;
    QElapsedTimer clock;
    clock.start();
    qint64 lastChange = 0;
    // Changes far closer together than the delay.
    for (int i = 0; i < 20; ++i) {
        v->note = QString::number(i);
        lib.changed(v);
        lastChange = clock.elapsed();
        QTest::qWait(delay / 20);
    }
    ASSERT_TRUE(saved.wait(3000));
    EXPECT_GE(clock.elapsed() - lastChange, delay);
    EXPECT_FALSE(saved.wait(2 * delay));
    EXPECT_EQ(saved.count(), 1);
    EXPECT_TRUE(readFile(path(dir)).contains(R"("note":"19")"));
    EXPECT_FALSE(QFile::exists(path(dir) + QStringLiteral(".tmp")));
}

TEST(LibraryFile, PendingSaveIsWrittenOnFlushAndOnDestruction)
{
    QTemporaryDir dir;
    {
        Library lib(path(dir));
        lib.load();
        lib.add(QUrl(QStringLiteral("https://example.com/a")));
        EXPECT_TRUE(lib.flush());
        EXPECT_TRUE(readFile(path(dir)).contains("example.com/a"));
        lib.add(QUrl(QStringLiteral("https://example.com/b")));
    } // quitting with a change less than 400 ms old
    EXPECT_TRUE(readFile(path(dir)).contains("example.com/b"));
}

TEST(LibraryFile, SaveDuringAWriteRunsAfterIt)
{
    QTemporaryDir dir;
    Library lib(path(dir));
    lib.setSaveDelay(20);
    lib.load();
    for (int i = 0; i < 3000; ++i) {
        lib.add(QUrl(QStringLiteral("https://example.com/item/%1").arg(i)), {.select = false});
    }
    QSignalSpy saved(&lib, &Library::saved);
    ASSERT_TRUE(saved.wait(5000));
    // Changes keep coming while writes run; every write completes and the last one wins.
    for (int round = 0; round < 3; ++round) {
        lib.videos().front()->note = QStringLiteral("round %1").arg(round);
        lib.changed(lib.videos().front().get());
        QTest::qWait(lib.saveDelay() + 20);
    }
    lib.flush();
    for (const QVariantList &args : saved)
        EXPECT_TRUE(args.first().toBool());
    Library reread(path(dir));
    reread.load();
    EXPECT_EQ(reread.count(), 3000);
    EXPECT_EQ(reread.videos().front()->note, u"round 2");
}

TEST(LibraryFile, FailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    Library lib(path(dir));
    lib.load();
    lib.add(QUrl(QStringLiteral("https://example.com/a")));
    ASSERT_TRUE(lib.flush());
    const QByteArray before = readFile(path(dir));
    // A directory where the temporary file must go makes the write fail.
    ASSERT_TRUE(QDir().mkdir(path(dir) + QStringLiteral(".tmp")));
    lib.add(QUrl(QStringLiteral("https://example.com/b")));
    EXPECT_FALSE(lib.flush());
    EXPECT_EQ(readFile(path(dir)), before);
    EXPECT_EQ(lib.count(), 2);
}

TEST(LibraryLock, SecondHolderIsRefused)
{
    QTemporaryDir dir;
    LibraryLock first(path(dir));
    LibraryLock second(path(dir));
    ASSERT_TRUE(first.tryLock());
    // QLockFile is per process; a second lock object in the same process must also fail.
    EXPECT_FALSE(second.tryLock());
    EXPECT_EQ(second.holderPid(), QCoreApplication::applicationPid());
}

TEST(LibraryLock, ReadOnlyLibraryNeverWrites)
{
    QTemporaryDir dir;
    Library lib(path(dir));
    lib.setWritable(false);
    lib.setSaveDelay(20);
    lib.load();
    lib.add(QUrl(QStringLiteral("https://example.com/a")));
    QTest::qWait(3 * lib.saveDelay());
    lib.flush();
    EXPECT_FALSE(QFile::exists(path(dir)));
}
