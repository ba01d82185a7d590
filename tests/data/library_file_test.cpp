/*
 * Checks the library file from both sides: LibraryFile turning items into JSON and back, and
 * Library deciding when that JSON is written. Damaged input must give the items before the fault
 * together with an error, and the unreadable file is kept as a copy. Saves are delayed and
 * gathered, run in the background, and are completed by flush() or by destroying the library.
 * Large libraries are encoded and read in runs, so several tests compare bytes around run and page
 * boundaries. LibraryLock and the read-only mode are covered as well.
 */
#include "data/json_writer.h"
#include "data/library.h"
#include "data/library_file.h"
#include "data/library_lock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
QString path(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("mivora-library.json"));
}

// The file is closed when the function returns, so the text is on disk before a Library opens it.
// ASSERT leaves only this helper and not the calling test.
void writeFile(const QString &p, const QByteArray &text)
{
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray readFile(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(LibraryFile, MissingFileLoadsEmptyAndFirstChangeCreatesIt)
{
    QTemporaryDir dir;
    // Neither of the two folders in this path exists yet, so the first save has to create them as
    // well.
    const QString file = dir.filePath(QStringLiteral("nested/support/mivora-library.json"));
    Library lib(file);
    QSignalSpy changed(&lib, &Library::libraryChanged);
    lib.load();
    EXPECT_TRUE(lib.loaded());
    EXPECT_EQ(lib.count(), 0);
    // The signal is sent for an empty load too, so listeners learn that loading is over.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(QFile::exists(file)); // loading never saves

    QSignalSpy saved(&lib, &Library::saved);
    lib.setSaveDelay(20);
    lib.add(QUrl(QStringLiteral("https://example.com/a")));
    ASSERT_TRUE(saved.wait(3000));
    const QByteArray text = readFile(file);
    // Pins the order of the members and the compact layout without spaces, down to "id" as the
    // first member of an item.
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
    // Two of the four elements survive: the one without a url and the bare number are passed over
    // without an error.
    ASSERT_EQ(lib.count(), 2);
    EXPECT_EQ(lib.videos()[0]->url, u"https://example.com/new");
    ASSERT_EQ(lib.folders().size(), 2u);
    EXPECT_EQ(lib.folders()[0]->name, u"A");

    Library again(dir.filePath(QStringLiteral("copy.json")));
    writeFile(again.filePath(), lib.encode());
    again.load();
    ASSERT_EQ(again.count(), 2);
    // Encoding what was just decoded must give the same bytes, so loading and saving a file does
    // not keep altering it.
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
    // The duration in the file is 2 to the power of 64, one more than the largest unsigned 64-bit
    // number.
    EXPECT_FALSE(a->duration.has_value());
    const Video *b = lib.matching(QUrl(QStringLiteral("https://example.com/b")));
    ASSERT_NE(b, nullptr);
    // NaN compares false with any number, so this fails both for a NaN that got through and for a
    // ratio of zero.
    EXPECT_GT(b->aspectRatio, 0);
}

TEST(LibraryFile, UnreadableFileIsKeptBeforeItIsReplaced)
{
    struct Case {
        const char *name;
        QByteArray text;
        int items; // what survives the failed read
    };
    // In the last case the second item has a number for its title. Reading stops there, so the
    // third item is lost too although nothing is wrong with it.
    const Case cases[] = {
        {"not json", "{\"videos\": [", 0},
        // What was read before the fault stays.
        {"truncated after an item",
         R"({"videos":[{"url":"https://example.com/a"},{"url":"https://exa)", 1},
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
        // A failed read still counts as loaded: the library can be used with the items it got, and
        // loadError() tells what happened.
        EXPECT_TRUE(lib.loaded()) << c.name;
        EXPECT_FALSE(lib.loadError().isEmpty()) << c.name;
        EXPECT_EQ(lib.count(), c.items) << c.name;
        const QStringList kept =
            QDir(dir.path()).entryList({QStringLiteral("mivora-library.unreadable-*.json")});
        ASSERT_EQ(kept.size(), 1) << c.name;
        // The copy must hold the original bytes, including the part that could not be read, since
        // the next save replaces the library file.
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
        // 200 / 20 = 10 ms between changes, so each one arrives long before the delay set off by
        // the previous one has run out.
        QTest::qWait(delay / 20);
    }
    ASSERT_TRUE(saved.wait(3000));
    // Each change starts the delay again, so the write may not come sooner than 200 ms after the
    // last one.
    EXPECT_GE(clock.elapsed() - lastChange, delay);
    // Waits another 400 ms to show that the earlier changes left no further write waiting.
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
        // flush() writes before it returns, so the file can be read right away, without waiting
        // for the delay or for a signal.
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
    // Many items make a write take longer, so that the changes below can fall into one that is
    // still running.
    for (int i = 0; i < 3000; ++i) {
        lib.add(QUrl(QStringLiteral("https://example.com/item/%1").arg(i)), {.select = false});
    }
    QSignalSpy saved(&lib, &Library::saved);
    ASSERT_TRUE(saved.wait(5000));
    // Changes keep coming while writes run; every write completes and the last one wins.
    for (int round = 0; round < 3; ++round) {
        lib.videos().front()->note = QStringLiteral("round %1").arg(round);
        lib.changed(lib.videos().front().get());
        // A little more than the delay, so the save for this round has been started before the
        // next change is made.
        QTest::qWait(lib.saveDelay() + 20);
    }
    lib.flush();
    // The first argument of the signal tells whether the write succeeded. None may fail because
    // another save was asked for meanwhile.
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
    // The failure is reported by flush() and costs nothing in memory: the old file stays as it
    // was, and the library still holds both items.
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
    // The refused lock can name the process that holds the file, which in this test is the test
    // itself.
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
    // Three times the delay is enough for a scheduled save to have run. flush() is tried
    // afterwards, as it does not wait for the delay.
    QTest::qWait(3 * lib.saveDelay());
    lib.flush();
    EXPECT_FALSE(QFile::exists(path(dir)));
}

TEST(LibraryFile, TopLevelIsReadInAnyOrderAndShape)
{
    struct Case {
        const char *name;
        QByteArray text;
        QStringList urls; // the items read, in file order of their dates (all equal here)
        int folders;
        bool error;
    };
    const QByteArray a = R"({"url":"https://example.com/a"})";
    const QByteArray b = R"({"url":"https://example.com/b"})";
    // The string "}]" in the first case holds brackets that must not be taken for the end of a
    // member when unknown members are skipped.
    const Case cases[] = {
        {"videos before folders, other members around them",
         R"({"extra":{"deep":[1,{"x":[]}],"s":"}]"},"videos":[)" + a +
             R"(],"folders":[{"id":"F","name":"n"}],"app":"Mivora","version":1})",
         {QStringLiteral("https://example.com/a")},
         1,
         false},
        {"a repeated member counts once, the first",
         R"({"videos":[)" + a + R"(],"videos":[)" + b + "]}",
         {QStringLiteral("https://example.com/a")},
         0,
         false},
        {"null members", R"({"folders":null,"videos":null})", {}, 0, false},
        {"elements that are not objects are skipped",
         R"({"videos":[1,"x",null,[)" + b + "],true," + a + "]}",
         {QStringLiteral("https://example.com/a")},
         0,
         false},
        {"text after the library keeps what came before it",
         R"({"videos":[)" + a + "]} trailing",
         {QStringLiteral("https://example.com/a")},
         0,
         true},
        {"a member of the wrong type",
         R"({"folders":[{"id":"F","name":"n"}],"videos":5})",
         {},
         1,
         true},
        {"a broken item ends the read after the items before it",
         R"({"videos":[)" + a + R"(,{"url":"https://example.com/b","note":tru}]})",
         {QStringLiteral("https://example.com/a")},
         0,
         true},
        {"white space only", " \n\t ", {}, 0, false},
        {"white space between all parts",
         " { \"app\" : \"Mivora\" ,\n \"version\" : 1 , \"videos\" : [ " + a +
             " , 7 ] , \"folders\" : [ ] } \n",
         {QStringLiteral("https://example.com/a")},
         0,
         false},
    };
    // An error does not discard what was read: with "videos":5 the folder read earlier remains,
    // and text after the closing brace leaves the items in place. White space alone counts as an
    // empty library, not as a fault.
    for (const Case &c : cases) {
        QTemporaryDir dir;
        writeFile(path(dir), c.text);
        Library lib(path(dir));
        lib.setWritable(false);
        lib.load();
        QStringList urls;
        for (const auto &v : lib.videos())
            urls.append(v->url);
        // The order matters here, so the items must come out as they stand in the file.
        EXPECT_EQ(urls, c.urls) << c.name;
        EXPECT_EQ(int(lib.folders().size()), c.folders) << c.name;
        EXPECT_EQ(!lib.loadError().isEmpty(), c.error)
            << c.name << ": " << lib.loadError().toStdString();
    }
}

TEST(LibraryFile, LargeFilesReadBackAndWriteOutWhole)
{
    // Over 20 MB, so the reader gives back memory as it goes and the writer writes several
    // pieces; sized so that the file ends at or just before a page boundary, where the
    // parser's padding has to come from beyond the file.
    QTemporaryDir dir;
    Library source(dir.filePath(QStringLiteral("source.json")));
    source.setWritable(false);
    {
        Library::Batch batch(source);
        for (int i = 0; i < 5000; ++i) {
            Video *v = source.add(QUrl(QStringLiteral("https://example.com/item/%1").arg(i))).video;
            v->title = QStringLiteral("Заголовок %1 — title").arg(i);
            // The letter takes two bytes in UTF-8, so a summary has about 4000 bytes and 5000 of
            // them about 20 million. The other members bring the file above the 20971520 bytes
            // checked below.
            v->summary = QString(2000, QChar(u'ж')) + QStringLiteral(" and \"quoted\"\n text");
            v->tags = {QStringLiteral("монтаж"), QStringLiteral("tag%1").arg(i % 7)};
        }
        source.createFolder(QStringLiteral("Папка"));
    }
    // One item's note serves as padding to give the file an exact size.
    Video *adjustable = source.videos().front().get();
    // The size modulo 4096 leaves the file one byte short of a page end, exactly on it, or 40
    // bytes short.
    for (const qsizetype tail : {qsizetype(4095), qsizetype(0), qsizetype(4096 - 40)}) {
        adjustable->note.clear();
        const qsizetype size = source.encode().size();
        // The padding is the distance from the present size to the wanted remainder. With size %
        // 4096 = 100 and tail 0 it is (0 - 100 + 4096) % 4096 = 3996; adding 4096 keeps the value
        // from going negative. An ASCII letter takes one byte, so characters and bytes agree.
        adjustable->note = QString((tail - size % 4096 + 4096) % 4096, QLatin1Char('n'));
        const QByteArray text = source.encode();
        ASSERT_GT(text.size(), 20 << 20);
        ASSERT_EQ(text.size() % 4096, tail);

        writeFile(path(dir), text);
        Library lib(path(dir));
        lib.load();
        EXPECT_TRUE(lib.loadError().isEmpty()) << lib.loadError().toStdString();
        EXPECT_EQ(lib.count(), 5000);
        EXPECT_EQ(lib.encode(), text) << "tail " << tail;

        // The pieces written straight to the file add up to the same text.
        lib.changed();
        // Calling changed() without an item marks the library as a whole, so flush() has something
        // to write although no item was edited.
        ASSERT_TRUE(lib.flush());
        EXPECT_EQ(readFile(path(dir)).size(), text.size());
        EXPECT_EQ(readFile(path(dir)), lib.encode());
    }
}

TEST(LibraryFile, ChangeWhileASaveCopiesTheLibraryIsSavedToo)
{
    QTemporaryDir dir;
    Library lib(path(dir));
    lib.setSaveDelay(10);
    lib.setCopySliceMs(0); // one short slice per turn of the event loop
    {
        Library::Batch batch(lib);
        for (int i = 0; i < 3000; ++i)
            lib.add(QUrl(QStringLiteral("https://example.com/%1").arg(i)));
    }
    // Brings the file up to date first, so the saves counted below come from the loop and not from
    // adding the items.
    ASSERT_TRUE(lib.flush());
    QSignalSpy saved(&lib, &Library::saved);

    // The first round saves without any change as a baseline; the second edits an item while the
    // copy is being made.
    for (const bool change : {false, true}) {
        saved.clear();
        lib.writeInBackground();
        // The copy is not done in one go: the interface gets its turn before it ends.
        EXPECT_EQ(saved.count(), 0);
        if (change) {
            // The last item is the one the copy reaches latest, so the edit falls between the
            // start of the save and the copying of this item.
            Video *last = lib.videos().back().get(); // not copied yet
            last->title = QStringLiteral("changed while saving");
            lib.changed(last);
        }
        QElapsedTimer clock;
        clock.start();
        // A signal alone does not end the wait, because the first write may still carry the old
        // title. The loop goes on until the file equals the library, for at most 10 seconds, and
        // qWait() keeps events running so that the copy can advance.
        while (clock.elapsed() < 10000 && (saved.isEmpty() || readFile(path(dir)) != lib.encode()))
            QTest::qWait(10);
        EXPECT_EQ(readFile(path(dir)), lib.encode()) << "change " << change;
        EXPECT_GE(saved.count(), 1);
    }
}

TEST(LibraryFile, LongDescriptionsComeBackByteForByte)
{
    const QString texts[] = {
        QStringLiteral("Part one \"quoted\"\\ and a tab\there.\n").repeated(12),
        QStringLiteral("Таймкоды:\n0:00 Вступление\n1:10 Отбор материала 😀\n").repeated(8),
        QStringLiteral("a control \x01 character, then more text that goes on ").repeated(6),
        QStringLiteral("short"),
    };
    // Owns the items; the vector of plain pointers below is what encode() takes and must not
    // outlive it.
    std::vector<std::unique_ptr<Video>> owned;
    std::vector<const Video *> videos;
    for (const QString &t : texts) {
        owned.push_back(std::make_unique<Video>(
            QStringLiteral("https://example.com/%1").arg(owned.size()), std::nullopt));
        owned.back()->summary = t;
        videos.push_back(owned.back().get());
    }
    const QByteArray written = LibraryFile::encode({}, videos);
    const LibraryFile::Decoded read = LibraryFile::decode(written);
    ASSERT_EQ(read.videos.size(), std::size(texts));
    std::vector<const Video *> back;
    for (const auto &v : read.videos) {
        // The number at the end of the address tells which text belongs to the item, so the check
        // does not rely on the order of the result.
        const auto i = v->url.section(u'/', -1).toInt();
        EXPECT_EQ(v->summary.toString(), texts[i]);
        // The first three texts are long and are held compressed after reading, while "short" is
        // kept as it is. toString() must give the original in both cases.
        EXPECT_EQ(v->summary.isCompressed(), i < 3);
        back.push_back(v.get());
    }
    // Sorting by address restores the order of writing, as the numbers 0 to 3 have one digit each.
    // Only then can the bytes be compared.
    std::sort(back.begin(), back.end(),
              [](const Video *a, const Video *b) { return a->url < b->url; });
    EXPECT_EQ(LibraryFile::encode({}, back), written);

    // Enough records that the pool compresses some runs while reading goes on.
    std::vector<const Video *> many(5000, owned[1].get());
    const LibraryFile::Decoded manyRead = LibraryFile::decode(LibraryFile::encode({}, many));
    ASSERT_EQ(manyRead.videos.size(), many.size());
    // Mismatches are counted and checked once, so a fault gives one message and not thousands.
    int wrong = 0;
    for (const auto &v : manyRead.videos)
        wrong += !v->summary.isCompressed() || v->summary.toString() != texts[1];
    EXPECT_EQ(wrong, 0);
}

namespace {
// The library's text as one writer in one pass writes it.
QByteArray encodedInOnePass(const std::vector<const Video *> &videos)
{
    // Serves as the reference for the texts written in runs. The comparison is byte for byte, so
    // the members must come in the same order as in the library file; the folders are empty
    // because the callers pass none.
    JsonWriter w;
    w.startObject();
    w.key("app");
    w.string(QStringLiteral("Mivora"));
    w.key("version");
    w.integer(1);
    w.key("folders");
    w.startArray();
    w.endArray();
    w.key("videos");
    w.startArray();
    for (const Video *v : videos)
        v->toJson(w);
    w.endArray();
    w.endObject();
    return w.take();
}

// Each item is one second older than the one before it, so order by number and order from newest
// to oldest are the same. That lets results be compared with the input without sorting.
std::vector<std::unique_ptr<Video>> numberedItems(int count)
{
    std::vector<std::unique_ptr<Video>> items;
    for (int i = 0; i < count; ++i) {
        items.push_back(std::make_unique<Video>(
            QStringLiteral("https://example.com/%1").arg(i), std::nullopt,
            VideoInit{.createdAt = QDateTime::fromSecsSinceEpoch(2'000'000'000 - i, Qt::UTC)}));
        items.back()->title = QStringLiteral("Видео %1").arg(i);
        // Items 0, 3, 6 and so on have no summary, so long records and short ones alternate within
        // a run.
        if (i % 3 != 0)
            items.back()->summary =
                QStringLiteral("Описание %1, и ещё немного текста. ").arg(i).repeated(8);
    }
    return items;
}

QStringList urlsOf(const std::vector<std::unique_ptr<Video>> &items)
{
    QStringList urls;
    for (const auto &v : items)
        urls.append(v->url);
    return urls;
}
} // namespace

TEST(LibraryFile, ItemsWrittenAndReadInRunsMakeOneDocument)
{
    // Around the sizes of the runs the writer and the reader hand to other threads.
    for (const int count : {0, 1, 255, 256, 257, 511, 512, 513, 1300}) {
        const auto items = numberedItems(count);
        std::vector<const Video *> videos;
        for (const auto &v : items)
            videos.push_back(v.get());
        // The same text is expected from encode(), from the file made by write(), and from
        // encoding the items read back. A comma missing or doubled where two runs meet would show
        // in each of them.
        const QByteArray expected = encodedInOnePass(videos);
        EXPECT_EQ(LibraryFile::encode({}, videos), expected) << count;

        QTemporaryDir dir;
        QString error;
        ASSERT_TRUE(LibraryFile::write(path(dir), {}, videos, &error)) << error.toStdString();
        EXPECT_EQ(readFile(path(dir)), expected) << count;

        const LibraryFile::Decoded read = LibraryFile::read(path(dir));
        EXPECT_TRUE(read.error.isEmpty()) << count << ": " << read.error.toStdString();
        // Shows that runs are put together in file order, whichever of them is finished first.
        EXPECT_EQ(urlsOf(read.videos), urlsOf(items)) << count;
        std::vector<const Video *> back;
        for (const auto &v : read.videos)
            back.push_back(v.get());
        EXPECT_EQ(LibraryFile::encode({}, back), expected) << count;
    }
}

TEST(LibraryFile, AFaultInAnyRunKeepsExactlyTheItemsBeforeIt)
{
    const auto items = numberedItems(1300);
    std::vector<const Video *> videos;
    for (const auto &v : items)
        videos.push_back(v.get());
    const QByteArray text = LibraryFile::encode({}, videos);
    const QByteArray marker = R"({"id":")";
    struct Case {
        const char *name;
        QByteArray broken; // put in front of the item's first member
        QByteArray after;  // put after the whole document
        // An empty text means that any message will do.
        QString error;     // a part of the message
    };
    // Each broken part ends with a comma, so it fits in front of the "id" member. In the last case
    // there are two faults, and the message must name the earlier one, in the item, and not the
    // text at the end.
    const Case cases[] = {
        {"a member of the wrong type", R"("title":5,)", "", QStringLiteral("title")},
        {"a broken value", R"("note":tru,)", "", QString()},
        {"a wrong type before text after the library", R"("tags":"x",)", " trailing",
         QStringLiteral("tags")},
    };
    for (const Case &c : cases) {
        // 0 leaves nothing before the fault, 511 and 512 lie next to each other around a multiple
        // of 256, and 1299 is the last item.
        for (const int at : {0, 511, 512, 1299}) {
            // The items' ids are all different, so the at-th "{"id":" starts item `at`.
            qsizetype pos = text.indexOf("\"videos\":[");
            for (int i = 0; i <= at; ++i)
                pos = text.indexOf(marker, pos + 1);
            ASSERT_GE(pos, 0);
            QByteArray damaged = text;
            // pos is the item's opening brace, so the text goes right after it: {"id": becomes
            // {"title":5,"id":.
            damaged.insert(pos + 1, c.broken);
            damaged.append(c.after);

            const LibraryFile::Decoded read = LibraryFile::decode(damaged);
            EXPECT_FALSE(read.error.isEmpty()) << c.name << " at " << at;
            if (!c.error.isEmpty()) {
                EXPECT_TRUE(read.error.contains(c.error))
                    << c.name << " at " << at << ": " << read.error.toStdString();
            }
            // mid(0, at) is the list of items before the broken one, which is empty for item 0.
            // Later runs may have been read without a fault, but their items must not appear.
            EXPECT_EQ(urlsOf(read.videos), urlsOf(items).mid(0, at)) << c.name << " at " << at;
        }
    }
}

TEST(LibraryFile, TextsItemsHaveInCommonAreReadIntoFewCopiesAndWrittenUnchanged)
{
    const QStringList authors = {u"Канал"_s, u"Studio"_s, u"Кухня"_s};
    // Four different lists, the empty one included. One tag with a space in it is not the same
    // value as two tags, so the last list must not be confused with the second.
    const QList<QStringList> tagLists = {{}, {u"свет"_s, u"кино"_s}, {u"кино"_s}, {u"кино свет"_s}};
    auto items = numberedItems(1300);
    for (int i = 0; i < int(items.size()); ++i) {
        Video &v = *items[size_t(i)];
        v.author = authors.at(i % 3);
        v.authorUrl = u"https://www.youtube.com/@"_s + authors.at(i % 3);
        v.categoryName = i % 2 ? u"editing"_s : QString();
        v.tags = tagLists.at(i % 4);
        // Shifted by one, so an item's two lists differ while both members draw on the same four
        // values.
        v.suggestedTags = tagLists.at((i + 1) % 4);
        v.folderIds = {u"F%1"_s.arg(i % 5)};
        v.thumbnailUrl = u"https://example.com/t.jpg"_s;
    }
    std::vector<const Video *> videos;
    for (const auto &v : items)
        videos.push_back(v.get());
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(LibraryFile::write(path(dir), {}, videos, &error)) << error.toStdString();
    const QByteArray written = readFile(path(dir));

    const LibraryFile::Decoded read = LibraryFile::read(path(dir));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.videos.size(), items.size());
    std::vector<const Video *> back;
    for (const auto &v : read.videos)
        back.push_back(v.get());
    // Sharing must not be visible in the output: each item still has its own values when written
    // again.
    EXPECT_EQ(LibraryFile::encode({}, back), written);

    // Runs are read on several threads, but one file's items share one copy of a value
    // (the empty ones included); thumbnails are each item's own.
    auto copies = [&](auto text) {
        // Qt strings and lists that share their data return the same address from constData(), so
        // the number of different addresses is the number of copies in memory.
        std::set<const void *> seen;
        for (const auto &v : read.videos)
            seen.insert(text(*v));
        return seen.size();
    };
    EXPECT_EQ(copies([](const Video &v) { return v.author.constData(); }), 3u);
    EXPECT_EQ(copies([](const Video &v) { return v.authorUrl->constData(); }), 3u);
    // Two values: "editing" for odd items and the empty name for even ones.
    EXPECT_EQ(copies([](const Video &v) { return v.categoryName.constData(); }), 2u);
    // The ids run from F0 to F4, as i % 5 gives five values, and each item is in one folder, so
    // at(0) is always present.
    EXPECT_EQ(copies([](const Video &v) { return v.folderIds.at(0).constData(); }), 5u);
    EXPECT_EQ(copies([](const Video &v) { return v.tags.constData(); }), 4u);
    EXPECT_EQ(copies([](const Video &v) { return v.suggestedTags.constData(); }), 4u);
    // The address is the same text in all 1300 items, yet each item must have a copy of its own.
    EXPECT_EQ(copies([](const Video &v) { return v.thumbnailUrl->constData(); }), items.size());
}
