/*
 * Checks how browser bookmark files are recognised, read, imported and written. HTML goes through
 * Bookmarks::parse into a flat list of Bookmark values, import() merges such entries into a
 * Library, and write() turns a Library back into HTML that parse() must read the same. Tests that
 * need a library use TempLibrary, which keeps its file in a temporary directory of its own, so no
 * library content passes from one test to the next. Expected summaries are Russian text, so the
 * fixture selects that language before each test.
 */
#include "data/bookmarks.h"

#include "core/l10n.h"
#include "data/library.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The directory is declared before the library because the library's path is built from it.
// Members are destroyed in reverse, so the library is gone before its directory is removed.
struct TempLibrary {
    QTemporaryDir dir;
    Library library{dir.filePath(QStringLiteral("mivora-library.json"))};
    TempLibrary() { library.load(); }
};

// An unopened fixture gives empty bytes, which then fail the size and count checks in the tests
// instead of stopping here.
QByteArray browserFile()
{
    QFile f(QStringLiteral(MIVORA_FIXTURES "/bookmarks/browser.html"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QDateTime secs(qint64 s)
{
    return QDateTime::fromSecsSinceEpoch(s, Qt::UTC);
}

const QString bar = QStringLiteral("Bookmarks bar");
// Nested folders are flattened into one name, outer folder first, joined by " / ". Entities in the
// file are already decoded here, so the ampersand is plain.
const QString montage = QStringLiteral("Bookmarks bar / Монтаж & цвет");

// Compares names exactly, letter case included, and returns null when no folder has the name. The
// pointer belongs to the library.
Folder *folderNamed(const Library &lib, const QString &name)
{
    for (const auto &f : lib.folders()) {
        if (f->name == name)
            return f.get();
    }
    return nullptr;
}

// Goes through the library's own matching, so another address of the same video, such as a
// youtu.be link for a youtube.com one, finds the same item.
Video *itemAt(const Library &lib, const char *link)
{
    return lib.matching(QUrl(QString::fromUtf8(link)));
}

class BookmarksTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::resolve(QStringLiteral("ru")); }
};

TEST_F(BookmarksTest, ReadsABrowserFileAsTheBrowserWroteIt)
{
    // Entries stand in file order, with the fields url, title, folder, date, tags and note. Links
    // that are not web pages are expected too: parse() keeps them, and import() is where they are
    // dropped.
    const QList<Bookmark> expected = {
        {QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42s"),
         QStringLiteral("Never Gonna Give You Up & more"), QString(), secs(1700000000),
         {QStringLiteral("music"), QStringLiteral("80s")},
         QStringLiteral("Склейка на 0:42\nsecond line")},
        {QStringLiteral("javascript:void(document.title)"), QStringLiteral("Bookmarklet"),
         QString(), secs(1700000001), {}, QString()},
        {QStringLiteral("place:sort=8&maxResults=10"), QStringLiteral("Recently Bookmarked"),
         QString(), std::nullopt, {}, QString()},
        // Milliseconds in ADD_DATE; markup inside the link text.
        {QStringLiteral("https://vimeo.com/76979871"), QStringLiteral("Vimeo showcase reel"), bar,
         secs(1600000000), {}, QString()},
        // The folder's own <DD> description is nobody's note.
        {QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), QStringLiteral("Rick again"), montage,
         secs(1710000000), {}, QString()},
        {QStringLiteral("https://example.com/a?b=1&c=\"x\""),
         QStringLiteral("<script>alert(1)</script> 🎬 Кино"), montage, std::nullopt, {}, QString()},
        {QStringLiteral("https://example.org/plain"), QStringLiteral("https://example.org/plain"),
         montage, std::nullopt, {}, QString()},
        {QStringLiteral("https://www.tiktok.com/@user/video/7200000000000000000"),
         QStringLiteral("TikTok"), QStringLiteral("Other Bookmarks"), std::nullopt, {}, QString()},
        {QStringLiteral("https://example.net/last"), QStringLiteral("Outside again"), QString(),
         std::nullopt, {}, QString()},
    };
    const QList<Bookmark> read = Bookmarks::parse(browserFile());
    // The loop below indexes both lists by the size of the one read, so a difference in size has
    // to end the test here.
    ASSERT_EQ(read.size(), expected.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].url, expected[i].url);
        EXPECT_EQ(read[i].title, expected[i].title);
        EXPECT_EQ(read[i].folder, expected[i].folder);
        EXPECT_EQ(read[i].addedAt, expected[i].addedAt);
        EXPECT_EQ(read[i].tags, expected[i].tags);
        EXPECT_EQ(read[i].note, expected[i].note);
    }
}

TEST_F(BookmarksTest, TellsBookmarkFilesFromOtherText)
{
    // The doctype alone is enough, in any letter case and after a byte order mark and spaces.
    // Without it, list markup can still qualify, but a <dt> ahead of the first <dl> does not, nor
    // do tags quoted inside JSON.
    const struct {
        const char *text;
        bool expected;
    } cases[] = {
        {"<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p></DL>", true},
        {"\xEF\xBB\xBF  <!doctype netscape-bookmark-file-1>", true},
        {"<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<dl><p>\n<dt><a href=\"x\">x</a>", true},
        {"{\"app\": \"Mivora\", \"videos\": [\"<DL><DT>\"]}", false},
        {"<html><body><a href=\"https://example.com\">a page</a></body></html>", false},
        {"<dt>term</dt> before any <dl>", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Bookmarks::isBookmarkFile(QByteArrayView(c.text)), c.expected) << c.text;
}

TEST_F(BookmarksTest, ImportKeepsTitlesFoldersAndDatesAndMergesDuplicates)
{
    TempLibrary t;
    Library &lib = t.library;
    // Nine entries are read: 6 are added and 3 skipped. The repeated video counts twice, as
    // skipped because it is already there and as updated because its entry brings a folder.
    const ImportResult r = Bookmarks::import(browserFile(), lib);
    // The bookmarklet and the browser query are not web links; youtu.be is the same video.
    EXPECT_EQ(r, (ImportResult{.added = 6, .skipped = 3, .updated = 1, .foldersCreated = 3}));
    // Once something was added, the text names the added and skipped counts and leaves the updated
    // one out.
    EXPECT_EQ(r.summary(), QStringLiteral("Добавлено 6 видео, пропущено 3"));
    EXPECT_EQ(lib.count(), 6);
    ASSERT_NE(folderNamed(lib, bar), nullptr);
    ASSERT_NE(folderNamed(lib, montage), nullptr);
    ASSERT_NE(folderNamed(lib, QStringLiteral("Other Bookmarks")), nullptr);
    // A folder is created for the bookmarks placed in it, so one without bookmarks leaves nothing
    // in the library.
    EXPECT_EQ(folderNamed(lib, QStringLiteral("Bookmarks bar / Empty")), nullptr);

    // Two entries merge here. Title, date 1700000000, note and tags stay those of the first, not
    // "Rick again" and 1710000000; the second gives only its folder, as the first had none.
    Video *rick = itemAt(lib, "https://youtu.be/dQw4w9WgXcQ");
    ASSERT_NE(rick, nullptr);
    EXPECT_EQ(rick->title, QStringLiteral("Never Gonna Give You Up & more"));
    EXPECT_EQ(rick->createdAt, secs(1700000000));
    EXPECT_EQ(rick->note, QStringLiteral("Склейка на 0:42\nsecond line"));
    EXPECT_EQ(rick->tags, (QStringList{QStringLiteral("music"), QStringLiteral("80s")}));
    EXPECT_EQ(rick->folderIds, QStringList{folderNamed(lib, montage)->id});
    // A bookmark brings little besides its title: the rest is still fetched.
    EXPECT_EQ(rick->metadataState, MetadataState::pending);

    // parse() reports the address as this link's title, and import() drops such a title instead of
    // storing it.
    Video *plain = itemAt(lib, "https://example.org/plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->title.isEmpty()) << "a link shown by its address has no title";
    EXPECT_EQ(itemAt(lib, "https://vimeo.com/76979871")->folderIds,
              QStringList{folderNamed(lib, bar)->id});
    EXPECT_TRUE(itemAt(lib, "https://example.net/last")->folderIds.isEmpty());

    // Newest first, by the bookmarks' dates.
    for (size_t i = 1; i < lib.videos().size(); ++i)
        EXPECT_GE(lib.videos()[i - 1]->createdAt, lib.videos()[i]->createdAt);

    // Importing the same file again must change nothing: the 6 items are now duplicates as well,
    // so 6 + 3 = 9 are skipped, and none is updated because tags and folders are already in place.
    const ImportResult again = Bookmarks::import(browserFile(), lib);
    EXPECT_EQ(again, (ImportResult{.added = 0, .skipped = 9, .updated = 0, .foldersCreated = 0}));
    EXPECT_EQ(again.summary(), QStringLiteral("Новых видео нет — всё уже в Mivora"));
}

TEST_F(BookmarksTest, ImportCompletesButNeverOverwritesWhatTheLibraryHas)
{
    TempLibrary t;
    Library &lib = t.library;
    Folder *existing = lib.createFolder(QStringLiteral("bookmarks BAR"));
    Video *v = lib.add(QUrl(QStringLiteral("https://vimeo.com/76979871")),
                       {.note = QStringLiteral("моя заметка"), .tags = {QStringLiteral("reel")}})
                   .video;
    // The title is set directly on the item and marked as custom, as if the user had typed it.
    v->title = QStringLiteral("My own title");
    v->isTitleCustom = true;
    // Taken before the import, since the file offers a different date, 1600000000, that must not
    // replace it.
    const QDateTime created = v->createdAt;
    // The entry clashes with the item in title, note and date, and has two things to add: the tag
    // "demo" and a folder.
    const QList<Bookmark> file = {
        {QStringLiteral("https://vimeo.com/76979871"), QStringLiteral("Their title"), bar,
         secs(1600000000), {QStringLiteral("reel"), QStringLiteral("demo")},
         QStringLiteral("their note")},
    };
    const ImportResult r = Bookmarks::import(file, lib);
    // One entry is counted both as skipped and as updated, so the two numbers may add up to more
    // than the entries read.
    EXPECT_EQ(r, (ImportResult{.added = 0, .skipped = 1, .updated = 1, .foldersCreated = 0}));
    EXPECT_EQ(r.summary(), QStringLiteral("Новых видео нет, дополнено 1"));
    EXPECT_EQ(v->title, QStringLiteral("My own title"));
    EXPECT_EQ(v->note, QStringLiteral("моя заметка"));
    EXPECT_EQ(v->createdAt, created);
    // Tags are joined: "reel" is in both and stays single in its old place, and "demo" goes after
    // it.
    EXPECT_EQ(v->tags, (QStringList{QStringLiteral("reel"), QStringLiteral("demo")}));
    // The folder is found by its name in any letter case.
    EXPECT_EQ(lib.folders().size(), 1u);
    EXPECT_EQ(v->folderIds, QStringList{existing->id});
}

TEST_F(BookmarksTest, WritesAFileThatReadsBackTheSame)
{
    TempLibrary t;
    Library &lib = t.library;
    Folder *a = lib.createFolder(QStringLiteral("Видео"));
    // In the library this is a separate folder whose name holds the separator, and write() has to
    // nest it under the first one. The markup characters in the name must survive the trip.
    Folder *ab = lib.createFolder(QStringLiteral("Видео / Монтаж <&> \"цвет\""));
    Folder *other = lib.createFolder(QStringLiteral("Other"));
    // The note contains text that would read back as one more bookmark if it were written without
    // escaping.
    Video *both = lib.add(QUrl(QStringLiteral("https://example.com/a?b=1&c=%22x%22")),
                          {.note = QStringLiteral("line 1\n<DT><A HREF=\"x\">line 2</A>"),
                           .tags = {QStringLiteral("t1"), QStringLiteral("тег 2")},
                           .folderIds = {a->id, ab->id}})
                      .video;
    both->title = QStringLiteral("</A><script>\"quoted\" & more");
    both->createdAt = secs(1700000000);
    Video *untitled =
        lib.add(QUrl(QStringLiteral("https://example.org/x")), {.folderIds = {other->id}}).video;
    untitled->createdAt = secs(1600000000);
    Video *loose = lib.add(QUrl(QStringLiteral("https://example.net/loose"))).video;
    loose->title = QStringLiteral("Loose");
    loose->createdAt = secs(1500000000);
    // The dates were changed after adding, so the items are still in order of adding, last one
    // first. Sorting puts them by date: both, untitled, loose, which is the order the file is
    // compared in.
    lib.restoreOrder();

    const QByteArray html = Bookmarks::write(lib);
    EXPECT_TRUE(Bookmarks::isBookmarkFile(html));
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_FALSE(html.contains("<DT><A HREF=\"x\">"));

    // Folder and title are passed separately because the file may differ from the item there: an
    // item in two folders is written twice, and an untitled one gets its address as title.
    const auto bm = [](const Video *v, const QString &folder, const QString &title) {
        return Bookmark{v->url, title, folder, v->createdAt, v->tags, v->note};
    };
    // Three items give four bookmarks. The nested folder comes before its parent's own items, and
    // items without a folder come last.
    const QList<Bookmark> expected = {
        bm(both, QStringLiteral("Видео / Монтаж <&> \"цвет\""), both->title),
        bm(both, QStringLiteral("Видео"), both->title),
        bm(untitled, QStringLiteral("Other"), untitled->url),
        bm(loose, QString(), QStringLiteral("Loose")),
    };
    EXPECT_EQ(Bookmarks::parse(html), expected);

    // One folder alone: its items only, still in their folder.
    EXPECT_EQ(Bookmarks::parse(Bookmarks::write(lib, other)),
              QList<Bookmark>{bm(untitled, QStringLiteral("Other"), untitled->url)});

    // Read into an empty library, the file gives the same items, folders and dates.
    TempLibrary copy;
    const ImportResult r = Bookmarks::import(html, copy.library);
    // Of the 4 entries, the second one for the item in two folders is skipped as a duplicate but
    // adds its folder, hence 3 added, 1 skipped and 1 updated.
    EXPECT_EQ(r, (ImportResult{.added = 3, .skipped = 1, .updated = 1, .foldersCreated = 3}));
    ASSERT_EQ(copy.library.count(), 3);
    for (const auto &v : lib.videos()) {
        const Video *c = copy.library.matching(QUrl(v->url));
        ASSERT_NE(c, nullptr) << v->url.toStdString();
        EXPECT_EQ(c->title, v->title);
        EXPECT_EQ(c->createdAt, v->createdAt);
        EXPECT_EQ(c->note, v->note);
        EXPECT_EQ(c->tags, v->tags);
        // A Bookmark carries the name of a folder and not its id, so the number of folders is
        // compared and not the ids.
        EXPECT_EQ(c->folderIds.size(), v->folderIds.size());
    }
}

TEST_F(BookmarksTest, SurvivesHostileFiles)
{
    // Builds a file with the given number of folders inside each other. No list or link is ever
    // closed, so reading must also cope with text that just ends.
    const auto nested = [](int levels) {
        QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL>";
        for (int i = 0; i < levels; ++i)
            html += "<DT><H3>f</H3><DL><p>";
        return html + "<DT><A HREF=\"https://example.com/deep\">deep";
    };
    // Deep but plausible nesting reads; nesting that would take the parser minutes is
    // refused at once.
    const QList<Bookmark> read = Bookmarks::parse(nested(300));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].url, QStringLiteral("https://example.com/deep"));
    // 300 nested folders give a path of 300 names, with 299 separators between them.
    EXPECT_EQ(read[0].folder.count(QStringLiteral(" / ")), 299);
    const QByteArray tooDeep = nested(100000);
    EXPECT_TRUE(Bookmarks::parse(tooDeep).isEmpty());
    TempLibrary t;
    // parse() answers a refused file with an empty list, while import() throws, so a caller can
    // tell it from a file without bookmarks. The library stays empty.
    EXPECT_THROW(Bookmarks::import(tooDeep, t.library), BackupException);
    EXPECT_EQ(t.library.count(), 0);

    // Attributes without values, a date beyond any calendar, text that is not UTF-8.
    const QList<Bookmark> odd = Bookmarks::parse(
        "<DL><DT><A HREF ADD_DATE TAGS>x</A><DT><A HREF=\"https://e.com\" ADD_DATE=\"1e400\">y");
    // A link whose HREF has no value is still listed, with an empty url. 1e400 is beyond the range
    // of a double and reads as no date.
    ASSERT_EQ(odd.size(), 2);
    EXPECT_EQ(odd[0].url, QString());
    EXPECT_EQ(odd[1].addedAt, std::nullopt);
    // The length is given because the text has zero bytes: without it the array would end at the
    // first one, after three of the ten bytes.
    EXPECT_TRUE(Bookmarks::parse(QByteArray("\xff\xfe<\0D\0L\0>\0", 10)).isEmpty());
}

} // namespace
