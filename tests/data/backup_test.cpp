/*
 * Covers writing a library to a backup document and bringing documents, plain text and files back
 * into a library. A test typically fills a temporary library, runs the import, then compares the
 * counts in ImportResult, the items themselves and the signals sent. Documents that are refused
 * must leave the library untouched, while a wrong value inside a record stops the import but keeps
 * the records before it. Messages are compared as Russian text, so the fixture sets the language
 * before each test and again after it.
 */
#include "data/backup.h"

#include "core/l10n.h"
#include "data/file_io.h"
#include "data/library.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A library on a file of its own in a temporary directory. The member order matters: dir must
// exist before library asks it for a path, and since members are destroyed in reverse, the library
// is gone before the directory is removed.
struct TempLibrary {
    QTemporaryDir dir;
    Library library{dir.filePath(QStringLiteral("mivora-library.json"))};
    TempLibrary() { library.load(); }
};

// A file that cannot be opened gives an empty array instead of a failure, so callers should check
// for that before comparing. MIVORA_FIXTURES has to be a string literal, because it is joined to
// "/backup/" at compile time.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(MIVORA_FIXTURES "/backup/") + QString::fromUtf8(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The trailing Z in the text makes the result UTC; the fraction of a second may be left out.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// A fixed export time keeps two exports of the same library identical byte for byte.
const QDateTime exportMoment = utc("2025-04-05T10:20:30Z");

// Returns a plain pointer to an item the library holds, so it must not be deleted or used after
// the library is gone.
Video *add(Library &lib, const char *link, const AddOptions &options = {})
{
    return lib.add(QUrl(QString::fromUtf8(link)), options).video;
}

// The library behind fixtures/backup/export.json: one item with every field set, one with
// only its link.
void fillExample(Library &lib)
{
    // Folder ids are otherwise generated, so they are replaced with fixed ones that the stored
    // document can name. This has to happen before the items below refer to F-1 and F-2.
    Folder *transitions = lib.createFolder(QStringLiteral("Переходы"), QStringLiteral("sparkles"));
    transitions->id = QStringLiteral("F-1");
    lib.createFolder(QStringLiteral("Music"))->id = QStringLiteral("F-2");

    Video *plain = add(lib, "https://example.com/page");
    plain->isWatched = true;
    plain->createdAt = utc("2024-03-01T09:00:00Z");

    // F-2 is listed before F-1, the reverse of the order in which the folders were created, so an
    // export that sorted the ids would differ from the stored document.
    Video *full = add(lib, "https://www.youtube.com/watch?v=dQw4w9WgXcQ",
                      {.note = QStringLiteral("склейка на 0:42"),
                       .tags = {QStringLiteral("music"), QStringLiteral("80s")},
                       .folderIds = {QStringLiteral("F-2"), QStringLiteral("F-1")},
                       .favorite = true,
                       .category = QStringLiteral("custom:Weddings")});
    full->title = QStringLiteral("Never Gonna");
    full->isTitleCustom = true;
    full->author = QStringLiteral("Rick");
    full->authorUrl = QStringLiteral("https://www.youtube.com/@rick");
    // The line break, the guillemets and the straight quotes exercise JSON escaping and non-ASCII
    // text at once.
    full->summary = QStringLiteral("Line1\nLine2 «quoted» \"q\"");
    full->aspectRatio = 0.5625;
    full->duration = 213.5;
    // The quarter of a second shows whether fractions survive the trip.
    full->createdAt = utc("2024-03-02T10:00:00.250Z");
    full->publishedAt = utc("2009-10-25T06:57:33Z");
    // Set so that the round trip can prove it is left out: the imported copy must have it empty.
    full->aiSummary = QStringLiteral("not part of a backup");
    // Assigning createdAt directly does not move an item, so the order is settled once the dates
    // are in. Newest first puts full (2 March) at index 0 and plain (1 March) at index 1, which
    // other tests rely on.
    lib.restoreOrder();
}

// Sets the language on both sides of a test because some tests switch to English midway, and the
// setting would leak into whatever runs next. The two aliases below reuse this fixture under
// separate suite names.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::resolve(QStringLiteral("ru")); }
    void TearDown() override { L10n::resolve(QStringLiteral("ru")); }
};

using BackupExport = BackupTest;
using BackupImport = BackupTest;

} // namespace

// Readable failures.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// gtest finds PrintTo by argument-dependent lookup on the value's type, so it has to stand outside
// the anonymous namespace. Without it a failed comparison would print raw bytes.
static void PrintTo(const ImportResult &r, std::ostream *os)
{
    *os << "{added " << r.added << ", skipped " << r.skipped << ", updated " << r.updated
        << ", foldersCreated " << r.foldersCreated << '}';
}

TEST_F(BackupExport, WritesTheDocumentForm)
{
    TempLibrary t;
    fillExample(t.library);
    const QByteArray expected = fixture("export.json");
    // fixture() hides a missing file behind an empty array; stopping here keeps that apart from a
    // real difference in the document.
    ASSERT_FALSE(expected.isEmpty());
    // std::nullopt asks for the whole library. Both sides are turned into std::string so that
    // gtest can show a line by line difference.
    EXPECT_EQ(Backup::exportDocument(t.library, std::nullopt, exportMoment).toStdString(),
              expected.toStdString());
}

// First holds just item c, which is not chosen, so that folder must be missing. Shared is used by
// both chosen items and must still be written once.
TEST_F(BackupExport, OnlyTheChosenItemsAndTheirFolders)
{
    TempLibrary t;
    Library &lib = t.library;
    Folder *first = lib.createFolder(QStringLiteral("First"));
    Folder *shared = lib.createFolder(QStringLiteral("Shared"));
    Video *a = add(lib, "https://example.com/a", {.folderIds = {shared->id}});
    Video *b = add(lib, "https://example.com/b", {.folderIds = {shared->id}});
    add(lib, "https://example.com/c", {.folderIds = {first->id}});

    const QJsonObject doc =
        QJsonDocument::fromJson(Backup::exportDocument(lib, QList<const Video *>{a, b})).object();
    const QJsonArray folders = doc[QStringLiteral("folders")].toArray();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders[0][QStringLiteral("id")].toString(), shared->id);
    const QJsonArray videos = doc[QStringLiteral("videos")].toArray();
    ASSERT_EQ(videos.size(), 2);
    EXPECT_EQ(videos[0][QStringLiteral("url")].toString(), a->url); // the given order
    EXPECT_EQ(videos[1][QStringLiteral("url")].toString(), b->url);
}

TEST_F(BackupImport, RoundTripReproducesEveryExportedField)
{
    TempLibrary from;
    fillExample(from.library);
    const QByteArray doc = Backup::exportDocument(from.library, std::nullopt, exportMoment);

    TempLibrary to;
    Library &lib = to.library;
    // Both spies are attached before the import, as a QSignalSpy records just the signals sent
    // after it is created.
    QSignalSpy spy(&lib, &Library::libraryChanged);
    QSignalSpy reset(&lib, &Library::itemsReset);
    const ImportResult r = Backup::import(doc, lib);
    EXPECT_EQ(r, (ImportResult{.added = 2, .skipped = 0, .updated = 0, .foldersCreated = 2}));
    EXPECT_EQ(r.summary(), QStringLiteral("Добавлено 2 видео"));
    EXPECT_EQ(spy.count(), 1); // one notification for the whole import
    EXPECT_EQ(reset.count(), 1); // lists rebuild once rather than follow each item

    // Every exported field, folder ids and order included, comes back as it was written.
    EXPECT_EQ(Backup::exportDocument(lib, std::nullopt, exportMoment).toStdString(),
              doc.toStdString());

    // What import derives for the receiving library.
    const Video *full = lib.videos()[0].get();
    const Video *plain = lib.videos()[1].get();
    // full arrived with its details and a category, so it needs no fetching or classifying. plain
    // carried little more than its link and is left pending and unclassified.
    EXPECT_EQ(full->metadataState, MetadataState::ready);
    EXPECT_TRUE(full->classifiedAt.has_value());
    EXPECT_EQ(full->categoryKey(), QStringLiteral("custom:Weddings"));
    EXPECT_TRUE(full->aiSummary.isEmpty());
    // Built from the video id in the link: v=dQw4w9WgXcQ becomes the directory name in the image
    // address.
    EXPECT_EQ(full->thumbnailUrl,
              QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"));
    EXPECT_EQ(plain->metadataState, MetadataState::pending);
    EXPECT_FALSE(plain->classifiedAt.has_value());

    // A second Library on the same path reads what reached the disk, not what the first one holds
    // in memory.
    ASSERT_TRUE(lib.flush());
    Library reloaded(lib.filePath());
    reloaded.load();
    EXPECT_EQ(reloaded.count(), 2);
}

// Runs the same document three ways in effect: against a complete library, where nothing may
// change or be signalled, and against one whose first item has lost data, where the gaps are
// filled without adding an item or a folder.
TEST_F(BackupImport, SameDocumentAgainAddsNothingOrCompletes)
{
    TempLibrary t;
    Library &lib = t.library;
    fillExample(lib);
    const QByteArray doc = Backup::exportDocument(lib);

    QSignalSpy spy(&lib, &Library::libraryChanged);
    ImportResult r = Backup::import(doc, lib);
    EXPECT_EQ(r, (ImportResult{.added = 0, .skipped = 2, .updated = 0, .foldersCreated = 0}));
    EXPECT_EQ(r.summary(), QStringLiteral("Новых видео нет — всё уже в Mivora"));
    EXPECT_EQ(spy.count(), 0);

    Video *full = lib.videos()[0].get();
    // A note of nothing but spaces counts as missing, so the import may replace it. The tag 80s
    // and the folder F-2 are taken away for the same purpose.
    full->note = QStringLiteral("  ");
    full->tags = {QStringLiteral("music")};
    full->folderIds = {QStringLiteral("F-1")};
    r = Backup::import(doc, lib);
    // skipped counts records that matched an existing item, and updated counts those among them
    // that filled something in, so the two overlap: two records, both skipped, one also updated.
    EXPECT_EQ(r, (ImportResult{.added = 0, .skipped = 2, .updated = 1, .foldersCreated = 0}));
    EXPECT_EQ(r.summary(), QStringLiteral("Новых видео нет, дополнено 1"));
    EXPECT_EQ(full->note, QStringLiteral("склейка на 0:42"));
    EXPECT_EQ(full->tags, (QStringList{QStringLiteral("music"), QStringLiteral("80s")}));
    // The ids already present keep their place and missing ones are appended. The document lists
    // F-2, F-1, but the item had F-1, so the result is F-1, F-2.
    EXPECT_EQ(full->folderIds, (QStringList{QStringLiteral("F-1"), QStringLiteral("F-2")}));
    EXPECT_EQ(lib.count(), 2);
    EXPECT_EQ(lib.folders().size(), 2u);
}

// An existing item keeps its title, its note and its favourite flag, while tags and folders are
// merged as sets. A blank note is the exception, because there is nothing to lose.
TEST_F(BackupImport, CompletesExistingItemsWithoutOverwriting)
{
    TempLibrary t;
    Library &lib = t.library;
    Folder *mine = lib.createFolder(QStringLiteral("Mine"));
    Video *v = add(
        lib, "https://www.youtube.com/watch?v=dQw4w9WgXcQ",
        {.note = QStringLiteral("keep"), .tags = {QStringLiteral("a")}, .folderIds = {mine->id}});
    v->title = QStringLiteral("My title");
    const QDateTime before = v->updatedAt;
    Video *blank = add(lib, "https://example.com/blank", {.note = QStringLiteral(" \n")});

    // The youtu.be link is a different address for the same video id, so it must match the first
    // item instead of adding one. Of the tags, "B" becomes b, "#a" loses its sign and equals the a
    // already there, and the second "b" is a repeat, which leaves a, b.
    const QByteArray doc = R"({"videos": [
        {"url": "https://youtu.be/dQw4w9WgXcQ", "title": "Theirs", "note": "theirs",
         "tags": ["B", "#a", "b"], "folderIDs": ["bf"], "isFavorite": true},
        {"url": "https://example.com/blank", "note": " written as is "}],
        "folders": [{"id": "bf", "name": "Backup folder"}]})";
    const ImportResult r = Backup::import(doc, lib);
    EXPECT_EQ(r, (ImportResult{.added = 0, .skipped = 2, .updated = 2, .foldersCreated = 1}));
    EXPECT_EQ(v->title, QStringLiteral("My title"));
    EXPECT_EQ(v->note, QStringLiteral("keep"));
    EXPECT_FALSE(v->isFavorite);
    EXPECT_EQ(v->tags, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(v->folderIds, (QStringList{mine->id, QStringLiteral("bf")}));
    // Not a strict comparison, since both times may fall within the same clock tick.
    EXPECT_GE(v->updatedAt, before);
    // Taken with its outer spaces: trimming decides whether a note is blank, not what is stored.
    EXPECT_EQ(blank->note, QStringLiteral(" written as is "));
    EXPECT_EQ(lib.count(), 2);
}

TEST_F(BackupImport, FoldersMergeByIdOrNameAndBlankNamesAreDropped)
{
    TempLibrary t;
    Library &lib = t.library;
    Folder *travel = lib.createFolder(QStringLiteral("Travel"));
    Folder *music = lib.createFolder(QStringLiteral("Music"));

    // The generated id of Music is spliced into the text, so that folder matches by id although
    // its name differs. B1 matches Travel by name without regard to case, B2 has a blank name and
    // the plain string is no folder. That leaves two to create: "No id" with sort index 3 and B3
    // with 5.
    const QByteArray doc = R"({"folders": [
        {"id": "B3", "name": " New ", "symbol": "star", "sortIndex": 5},
        {"id": "B1", "name": "TRAVEL", "sortIndex": 1},
        {"id": "B2", "name": "   ", "sortIndex": 2},
        "not a folder",
        {"name": "No id", "sortIndex": 3},
        {"id": ")" + music->id.toUtf8() +
                           R"(", "name": "Renamed there"}],
      "videos": [{"url": "https://example.com/x",
                  "folderIDs": ["B1", "B2", ")" +
                           music->id.toUtf8() + R"(", "B3", "B1", "unknown", 7]}]})";
    const ImportResult r = Backup::import(doc, lib);
    EXPECT_EQ(r.foldersCreated, 2);
    ASSERT_EQ(lib.folders().size(), 4u);
    // Travel and Music hold places 0 and 1, so the new folders start at 2. The sort indexes 3 and
    // 5 from the document decide their order but are not kept.
    const Folder *noId = lib.folders()[2].get();
    const Folder *created = lib.folders()[3].get();
    // Created in the order of their sort index, at the end, numbered after the others.
    EXPECT_EQ(noId->name, QStringLiteral("No id"));
    // The length of a UUID written with hyphens and no braces; a folder that comes without an id
    // is given one.
    EXPECT_EQ(noId->id.size(), 36);
    EXPECT_EQ(noId->sortIndex, 2);
    // The symbol used when the document gives none.
    EXPECT_EQ(noId->symbol, QStringLiteral("folder"));
    EXPECT_EQ(created->name, QStringLiteral("New"));
    EXPECT_EQ(created->id, QStringLiteral("B3"));
    EXPECT_EQ(created->sortIndex, 3);
    EXPECT_EQ(created->symbol, QStringLiteral("star"));
    EXPECT_EQ(music->name, QStringLiteral("Music")); // merged, not renamed
    // Ids are translated to the receiving library's folders: B1 becomes Travel's id, the id of
    // Music stays, and B3 was created under its own. The dropped B2, the repeated B1, "unknown"
    // and the number 7 leave no trace.
    EXPECT_EQ(lib.videos()[0]->folderIds,
              (QStringList{travel->id, music->id, QStringLiteral("B3")}));
}

// One document and its expected outcome. An unset refusal means the import must succeed and add
// that many items; a set one is the exact message, and added then stays 0. The cases fill the
// fields by position, so their order matters.
struct DocumentCase {
    const char *name;
    QByteArray doc;
    std::optional<QString> refusal;
    int added = 0;
};

// Joins the language set-up of BackupTest with gtest's parameters, so refusal messages can be
// compared as Russian text.
class BackupDocuments : public BackupTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(BackupDocuments, RecognisedOrRefused)
{
    const DocumentCase &c = GetParam();
    TempLibrary t;
    Library &lib = t.library;
    // With one item already there, a refused import can be seen to leave the count at 1, not
    // merely at an empty library's 0.
    add(lib, "https://example.com/already");
    QSignalSpy spy(&lib, &Library::libraryChanged);
    // The result is held outside the try: a refused import must leave it unset.
    std::optional<ImportResult> imported;
    try {
        imported = Backup::import(c.doc, lib);
        // Reached when import() returned normally, which is a failure for a case that expects a
        // refusal.
        EXPECT_FALSE(c.refusal.has_value()) << "imported " << imported->added;
    } catch (const BackupException &e) {
        // For a case without a refusal the substitute text matches no real message, so an
        // unexpected exception fails and shows what was thrown.
        EXPECT_EQ(e.message, c.refusal.value_or(QStringLiteral("<no refusal expected>")));
    }
    const ImportResult r = imported.value_or(ImportResult{});
    EXPECT_EQ(r.added, c.added);
    EXPECT_EQ(lib.count(), 1 + c.added);
    if (c.refusal) {
        // Refused before anything changed.
        EXPECT_EQ(spy.count(), 0);
        // Some refused documents carry a folder, as VersionTwo and NoVideos do; creating it before
        // the refusal would show up here.
        EXPECT_EQ(lib.folders().size(), 0u);
    }
}

const QString notBackup = QStringLiteral("Это не резервная копия Mivora");
// Line and column count from 1, and the column counts characters, not bytes. In TitleCutOff the
// last character is a Cyrillic letter of two bytes at column 58, and the error is reported at 59,
// just past it. Likewise the Truncated text is 60 characters long and fails at 61.
QString damagedAt(int line, int column)
{
    return QStringLiteral("Резервная копия повреждена: ошибка в строке %1, позиция %2 — "
                          "ничего не изменено")
        .arg(line)
        .arg(column);
}
const QString newer =
    QStringLiteral("Копия сделана в более новой версии Mivora — обновите приложение");

// A missing version counts as 1 and anything above is refused, 1.5 included. The app name is
// compared without regard to case and ignored when it is not text. For NestedPastTheLimit, the
// object is depth 1 and the videos array, at column 12, is depth 2, so inner bracket n stands at
// column 12 + n and depth 2 + n. Column 1035 is therefore n = 1023 and depth 1025, the first
// beyond 1024.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupDocuments,
    ::testing::Values(
        DocumentCase{
            "NoVersionIsOne", R"({"videos": [{"url": "https://example.com/new"}]})", {}, 1},
        DocumentCase{
            "AppInCapitals",
            R"({"app": "MIVORA", "version": 1, "videos": [{"url": "https://example.com/new"}]})",
            {},
            1},
        DocumentCase{
            "AppNotText", R"({"app": 5, "videos": [{"url": "https://example.com/new"}]})", {}, 1},
        DocumentCase{
            "VersionTwo",
            R"({"version": 2, "folders": [{"name": "F"}], "videos": [{"url": "https://example.com/new"}]})",
            newer},
        DocumentCase{"VersionJustAboveOne", R"({"version": 1.5, "videos": []})", newer},
        DocumentCase{"OtherApp",
                     R"({"app": "Other", "videos": [{"url": "https://example.com/new"}]})",
                     notBackup},
        DocumentCase{"NoVideos", R"({"app": "Mivora", "folders": [{"name": "F"}]})", notBackup},
        DocumentCase{"VideosNotAnArray", R"({"videos": {"url": "https://example.com/new"}})",
                     notBackup},
        DocumentCase{"PlainTextWithoutLinks", "just some words, no links", notBackup},
        DocumentCase{"Empty", "", notBackup},
        DocumentCase{"ArrayWithoutLinks", "[1, 2, {\"a\": true}]", notBackup},
        // Meant as backups but damaged: stopped with the place, not read as plain text.
        DocumentCase{"Truncated",
                     R"({"videos": [{"url": "https://example.com/new", "title": "T"})",
                     damagedAt(1, 61)},
        DocumentCase{"StrayCharacter",
                     "{\n  \"videos\": [\n    {\"url\": \"https://example.com/new\"} x\n  ]\n}",
                     damagedAt(3, 40)},
        DocumentCase{"TitleCutOff", "{\"videos\": [{\"url\": \"https://example.com/new\", \"title\": \"Т",
                     damagedAt(1, 59)},
        DocumentCase{"NestedPastTheLimit",
                     "{\"videos\": [" + QByteArray(1100, '[') + QByteArray(1100, ']') + "]}",
                     damagedAt(1, 1035)}),
    [](const auto &info) { return std::string(info.param.name); });

// Input that is not a backup object is searched for links. Text and a JSON array take the same
// counts: a link already in the library is skipped, a new one is added.
TEST_F(BackupImport, PlainTextAndArraysBringTheirLinks)
{
    TempLibrary t;
    Library &lib = t.library;
    add(lib, "https://www.youtube.com/watch?v=dQw4w9WgXcQ", {.select = true});

    // The first link has no scheme and uses the short host, yet it must match the item added
    // above. The other is new, giving one added and one skipped.
    ImportResult r = Backup::import(
        QStringLiteral("Смотри youtu.be/dQw4w9WgXcQ и ещё https://example.com/a — класс!").toUtf8(),
        lib);
    EXPECT_EQ(r, (ImportResult{.added = 1, .skipped = 1}));
    EXPECT_EQ(r.summary(), QStringLiteral("Добавлено 1 видео, пропущено 1"));

    // b and c are new and a came in with the text before, so the total is 1 + 1 + 2 = 4.
    r = Backup::import(
        R"(["https://example.com/b", "https://example.com/a", "https://example.com/c"])", lib);
    EXPECT_EQ(r, (ImportResult{.added = 2, .skipped = 1}));
    ASSERT_EQ(lib.count(), 4);
    EXPECT_EQ(lib.videos()[0]->url, QStringLiteral("https://example.com/c")); // last found, newest
    EXPECT_NE(lib.matching(QUrl(QStringLiteral("https://example.com/b"))), nullptr);
}

TEST_F(BackupImport, DamageThatLosesNothingIsMended)
{
    // A byte-order mark, numbers no double or 64-bit integer holds, NaN and Infinity, and
    // lone surrogates: the records still come in with everything else they carry.
    struct Case {
        const char *name;
        QByteArray doc;
    };
    // Left without its braces so that a case can append further fields before closing the record.
    const QByteArray record =
        R"("url": "https://example.com/new", "title": "Title", "note": "Note", "tags": ["tag"], "folderIDs": ["F"])";
    const QByteArray folders = R"("folders": [{"id": "F", "name": "Folder"}])";
    // Each case damages the document in one place and shares the same record and folder.
    // 18446744073709551616 is 2 to the power of 64, one more than an unsigned 64-bit integer can
    // hold.
    const Case cases[] = {
        {"bom", "\xEF\xBB\xBF{" + folders + R"(, "videos": [{)" + record + "}]}"},
        {"huge exportedAt", R"({"exportedAt": 1e400, )" + folders + R"(, "videos": [{)" + record + "}]}"},
        {"huge duration", "{" + folders + R"(, "videos": [{)" + record + R"(, "duration": -1e400}]})"},
        {"integer past 64 bits",
         "{" + folders + R"(, "videos": [{)" + record + R"(, "duration": 18446744073709551616}]})"},
        {"NaN and Infinity",
         "{" + folders + R"(, "videos": [{)" + record + R"(, "duration": NaN, "aspectRatio": -Infinity}]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh library per case, otherwise the link would match the previous case's item and be
        // skipped.
        TempLibrary t;
        Library &lib = t.library;
        add(lib, "https://example.com/already");
        const ImportResult r = Backup::import(c.doc, lib);
        EXPECT_EQ(r, (ImportResult{.added = 1, .foldersCreated = 1}));
        const Video *v = lib.matching(QUrl(QStringLiteral("https://example.com/new")));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->title, QStringLiteral("Title"));
        EXPECT_EQ(v->note, QStringLiteral("Note"));
        EXPECT_EQ(v->tags, QStringList{QStringLiteral("tag")});
        EXPECT_EQ(v->folderIds, QStringList{QStringLiteral("F")});
        // The unusable number is dropped instead of being clamped or rounded; the cases without a
        // duration expect the same.
        EXPECT_FALSE(v->duration.has_value());
        // -Infinity must not reach the item: the ratio falls back to a positive one.
        EXPECT_GT(v->aspectRatio, 0);
    }

    TempLibrary t;
    const QByteArray surrogates =
        R"({"videos": [{"url": "https://example.com/s", "title": "a\ud800b\udc00c\ud83d\ude00"}]})";
    ASSERT_EQ(Backup::import(surrogates, t.library).added, 1);
    EXPECT_EQ(t.library.videos()[0]->title, QStringLiteral("a\uFFFDb\uFFFDc\U0001F600"));
}

TEST_F(BackupImport, TooManyLinksInATextChangeNothing)
{
    TempLibrary t;
    QByteArray text;
    // The bound is inclusive, so the text holds MaxTextLinks + 1 links, the smallest number that
    // is refused. Mixing spaces and line breaks gives both kinds of separator.
    for (int i = 0; i <= Backup::MaxTextLinks; ++i)
        text += "https://example.com/" + QByteArray::number(i) + (i % 7 ? " " : "\n");
    try {
        Backup::import(text, t.library);
        // Without this line an import that throws nothing would pass the first half unnoticed.
        ADD_FAILURE() << "imported";
    } catch (const BackupException &e) {
        EXPECT_EQ(e.message, QStringLiteral("В тексте больше 100000 ссылок — ничего не импортировано"));
    }
    EXPECT_EQ(t.library.count(), 0);

    // Just at the limit, read a piece at a time, a repeat across pieces dropped.
    text.truncate(text.lastIndexOf("https://"));
    // Cutting at the last link leaves exactly MaxTextLinks of them, numbered from 0. The repeat of
    // link 0 at the far end must neither count towards the limit nor appear as skipped.
    text += "\nhttps://example.com/0\n";
    const ImportResult r = Backup::import(text, t.library);
    EXPECT_EQ(r.added, Backup::MaxTextLinks);
    EXPECT_EQ(r.skipped, 0);
}

// A document with a value of the wrong type. key is the field the message must name, and
// importedBefore is how many items were added before the import reached it.
struct WrongTypeCase {
    const char *name;
    QByteArray doc;
    QString key;
    int importedBefore;
};

class BackupWrongTypes : public BackupTest, public ::testing::WithParamInterface<WrongTypeCase> {};

// Unlike a refusal, this stop does not undo anything: the records before the bad one stay in the
// library, are announced and can be saved.
TEST_P(BackupWrongTypes, StopKeepingWhatCameBefore)
{
    const WrongTypeCase &c = GetParam();
    TempLibrary t;
    Library &lib = t.library;
    QSignalSpy spy(&lib, &Library::libraryChanged);
    try {
        Backup::import(c.doc, lib);
        ADD_FAILURE() << "no exception";
    } catch (const BackupException &e) {
        EXPECT_EQ(e.message, QStringLiteral("В копии неверное значение «") + c.key +
                                 QStringLiteral("» — импорт остановлен"));
        // The exception carries the counts so far, since no result is returned when the import
        // stops.
        EXPECT_EQ(e.partial.added, c.importedBefore);
    }
    EXPECT_EQ(lib.count(), c.importedBefore);
    // The notification has to be sent even though the import ends in an exception, and stays a
    // single one; with nothing imported there is none.
    EXPECT_EQ(spy.count(), c.importedBefore > 0 ? 1 : 0);
    ASSERT_TRUE(lib.flush());
    if (c.importedBefore > 0) {
        // Reads the file again through a second library, so items that exist just in memory would
        // be missed.
        Library reloaded(lib.filePath());
        reloaded.load();
        EXPECT_EQ(reloaded.count(), c.importedBefore); // what was imported is saved
    }
}

// In TitleNumber the first record is imported, the second stops the import and the third is not
// reached, hence 1. Wrong values in version, folders or sortIndex leave 0, as they are met before
// any video is added. A version given as text stops the import, whereas an app that is not text is
// merely ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupWrongTypes,
    ::testing::Values(
        WrongTypeCase{"TitleNumber",
                      R"({"videos": [{"url": "https://example.com/1", "title": "ok"},
                                     {"url": "https://example.com/2", "title": 5},
                                     {"url": "https://example.com/3"}]})",
                      QStringLiteral("title"), 1},
        WrongTypeCase{"TagsText",
                      R"({"videos": [{"url": "https://example.com/1", "tags": "a, b"}]})",
                      QStringLiteral("tags"), 0},
        WrongTypeCase{
            "FavoriteText",
            R"({"videos": [{"url": "https://example.com/1"}, {"url": "https://example.com/2", "isFavorite": "yes"}]})",
            QStringLiteral("isFavorite"), 1},
        WrongTypeCase{"VersionText",
                      R"({"version": "1", "videos": [{"url": "https://example.com/1"}]})",
                      QStringLiteral("version"), 0},
        WrongTypeCase{"FoldersObject",
                      R"({"folders": {"name": "F"}, "videos": [{"url": "https://example.com/1"}]})",
                      QStringLiteral("folders"), 0},
        WrongTypeCase{"SortIndexText",
                      R"({"folders": [{"name": "F", "sortIndex": "2"}], "videos": []})",
                      QStringLiteral("sortIndex"), 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BackupImport, RecordsWithoutAUsableLinkAreSkipped)
{
    TempLibrary t;
    // The record with url 42 also has a numeric title, which would stop the import if it were
    // read; the link is therefore judged first and the rest of the record left alone. The list has
    // six entries, but one added and four skipped make five, so an entry can also go uncounted.
    const QByteArray doc =
        R"({"videos": [{"url": 42, "title": 5}, {"title": "no url"}, {"url": "  "},
        {"url": "mailto:someone"}, "text", {"url": " see vimeo.com/76979871 please "}]})";
    const ImportResult r = Backup::import(doc, t.library);
    EXPECT_EQ(r, (ImportResult{.added = 1, .skipped = 4}));
    // The link is picked out of the words around it and given the https scheme it lacked.
    EXPECT_EQ(t.library.videos()[0]->url, QStringLiteral("https://vimeo.com/76979871"));
}

TEST_F(BackupImport, CategoriesRatiosAndDates)
{
    TempLibrary t;
    Library &lib = t.library;
    // "other" with a custom name becomes custom:Weddings, and an empty custom name leaves sound as
    // it is. "Sound" with a capital is not a known category, and its custom name and manual flag
    // are dropped along with it.
    const QByteArray doc = R"({"videos": [
        {"url": "https://example.com/custom", "category": "other", "customCategory": "Weddings", "categoryManual": true},
        {"url": "https://example.com/sound", "category": "sound", "customCategory": ""},
        {"url": "https://example.com/newer", "category": "Sound", "customCategory": "X", "categoryManual": true},
        {"url": "https://www.tiktok.com/@u/video/1", "aspectRatio": 0},
        {"url": "https://www.tiktok.com/@u/video/2", "aspectRatio": -2.5},
        {"url": "https://www.tiktok.com/@u/video/3", "aspectRatio": 1.25},
        {"url": "https://example.com/epoch", "createdAt": 1.7e9},
        {"url": "https://example.com/garbage", "createdAt": "yesterday", "publishedAt": "nonsense"}]})";
    // Taken a second early, so that a small rounding of the stored time cannot make the later
    // comparison fail.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_EQ(Backup::import(doc, lib).added, 8);
    // Looks items up by link because their positions depend on their dates. The result may be
    // null, so the count of 8 is asserted before the lookups.
    auto item = [&lib](const char *link) { return lib.matching(QUrl(QString::fromUtf8(link))); };

    const Video *custom = item("https://example.com/custom");
    EXPECT_EQ(custom->categoryKey(), QStringLiteral("custom:Weddings"));
    EXPECT_TRUE(custom->isCategoryManual);
    const Video *sound = item("https://example.com/sound");
    EXPECT_EQ(sound->categoryKey(), QStringLiteral("sound"));
    EXPECT_FALSE(sound->isCategoryManual);
    // A name that is no category here is left for the classifier.
    const Video *newer = item("https://example.com/newer");
    EXPECT_EQ(newer->categoryKey(), QString());
    EXPECT_FALSE(newer->isCategoryManual);
    EXPECT_FALSE(newer->classifiedAt.has_value());

    // A ratio of 0 or below is replaced by 0.5625, which is 9:16; the valid 1.25 in the third
    // record is kept.
    EXPECT_EQ(item("https://www.tiktok.com/@u/video/1")->aspectRatio, 0.5625);
    EXPECT_EQ(item("https://www.tiktok.com/@u/video/2")->aspectRatio, 0.5625);
    EXPECT_EQ(item("https://www.tiktok.com/@u/video/3")->aspectRatio, 1.25);

    // A numeric date is read as seconds since 1970 in UTC: 1700000000 is 14 November 2023,
    // 22:13:20.
    EXPECT_EQ(item("https://example.com/epoch")->createdAt, utc("2023-11-14T22:13:20Z"));
    const Video *garbage = item("https://example.com/garbage");
    // An unreadable creation date falls back to the time of the import, while an unreadable
    // publication date stays unset.
    EXPECT_GE(garbage->createdAt, before);
    EXPECT_FALSE(garbage->publishedAt.has_value());
}

TEST_F(BackupImport, ImportedItemsTakeTheirPlaceByDate)
{
    TempLibrary t;
    Library &lib = t.library;
    add(lib, "https://example.com/jan")->createdAt = utc("2024-01-01T00:00:00Z");
    add(lib, "https://example.com/mar")->createdAt = utc("2024-03-01T00:00:00Z");
    // The dates were written after the items were added, so the starting order has to be settled
    // before new items are placed among them.
    lib.restoreOrder();

    // The undated item gets the time of import and so comes first, ahead of January 2025. feb and
    // feb-too share a date, which tests how ties are settled.
    const QByteArray doc = R"({"videos": [
        {"url": "https://example.com/feb", "createdAt": "2024-02-01T00:00:00Z"},
        {"url": "https://example.com/undated"},
        {"url": "https://example.com/next-year", "createdAt": "2025-01-01T00:00:00Z"},
        {"url": "https://example.com/feb-too", "createdAt": "2024-02-01T00:00:00Z"}]})";
    Backup::import(doc, lib);
    QStringList order;
    for (const auto &v : lib.videos())
        order << QUrl(v->url).path();
    // Equal times: the one imported later comes first, as if each had been put in place in turn.
    EXPECT_EQ(order, (QStringList{"/undated", "/next-year", "/mar", "/feb-too", "/feb", "/jan"}));
}

// A result and the sentence it must produce in each language.
struct SummaryCase {
    ImportResult result;
    const char *russian;
    const char *english;
};

class BackupSummary : public BackupTest, public ::testing::WithParamInterface<SummaryCase> {};

// The same result object gives both texts, so summary() has to read the language when called, not
// when the result was made. The Russian check comes first and relies on SetUp().
TEST_P(BackupSummary, InRussianAndEnglish)
{
    const SummaryCase &c = GetParam();
    EXPECT_EQ(c.result.summary(), QString::fromUtf8(c.russian));
    L10n::resolve(QStringLiteral("en"));
    EXPECT_EQ(c.result.summary(), QString::fromUtf8(c.english));
}

// The cases show which counts win. With something added, the text names added and skipped and
// leaves out updated and foldersCreated. With nothing added, an updated count replaces the
// "everything is already" wording. With every count at zero, the file is said to hold no videos.
INSTANTIATE_TEST_SUITE_P(
    Forms, BackupSummary,
    ::testing::Values(SummaryCase{{}, "В файле нет видео", "No videos in the file"},
                      SummaryCase{{.added = 1}, "Добавлено 1 видео", "Added 1 video"},
                      SummaryCase{
                          {.added = 3, .foldersCreated = 2}, "Добавлено 3 видео", "Added 3 videos"},
                      SummaryCase{{.added = 2, .skipped = 5, .updated = 1},
                                  "Добавлено 2 видео, пропущено 5",
                                  "Added 2 videos, skipped 5"},
                      SummaryCase{{.skipped = 4},
                                  "Новых видео нет — всё уже в Mivora",
                                  "No new videos — everything is already in Mivora"},
                      SummaryCase{{.skipped = 4, .updated = 2},
                                  "Новых видео нет, дополнено 2",
                                  "No new videos, 2 updated"}));

TEST_F(BackupTest, FileNameAlwaysCarriesTheYear)
{
    const QDate day(2025, 4, 5);
    EXPECT_EQ(Backup::fileName(day), QStringLiteral("Mivora — 5 апреля 2025.json"));
    // Today's name is checked by its ending alone, as the day and month change with the clock.
    const QDate today = QDate::currentDate();
    EXPECT_TRUE(
        Backup::fileName().endsWith(QString::number(today.year()) + QStringLiteral(".json")));
    L10n::resolve(QStringLiteral("en"));
    EXPECT_EQ(Backup::fileName(day), QStringLiteral("Mivora — April 5, 2025.json"));
    EXPECT_EQ(Backup::fileName(QDate(2025, 12, 31)),
              QStringLiteral("Mivora — December 31, 2025.json"));
}

TEST_F(BackupTest, FilesAndNotices)
{
    QTemporaryDir dir;
    const QString badByte = dir.filePath(QStringLiteral("copy.json"));
    QFile f(badByte);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte e9 followed by a quote is not valid UTF-8, though the JSON around it is well
    // formed.
    f.write("{\"videos\": [{\"url\": \"https://example.com/x\", \"title\": \"caf\xe9\"}]}");
    // Closing writes out the buffered bytes; the readers below open the file by its path.
    f.close();

    // Strict reading refuses malformed UTF-8; the open dialog's reading replaces it.
    EXPECT_FALSE(readTextFile(badByte).has_value());
    EXPECT_FALSE(readTextFile(dir.filePath(QStringLiteral("missing.json"))).has_value());
    EXPECT_TRUE(FileIO::open(badByte)->contains(QChar(0xFFFD)));

    TempLibrary t;
    const auto notice = importFromFile(t.library, badByte);
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(*notice,
              (ImportNotice{QStringLiteral("Добавлено 1 видео"), ImportNotice::Icon::imported}));
    // importFromFile() uses the forgiving reading: the bad byte turns into U+FFFD and the rest of
    // the record is kept.
    EXPECT_EQ(t.library.videos()[0]->title, QStringLiteral("caf\uFFFD"));
    // A file that cannot be read gives no notice at all, unlike text that is read but refused.
    EXPECT_FALSE(
        importFromFile(t.library, dir.filePath(QStringLiteral("missing.json"))).has_value());
    // importText() turns the refusal into a notice with the failed icon instead of letting the
    // exception through.
    EXPECT_EQ(importText(t.library, "nothing here"),
              (ImportNotice{QStringLiteral("Это не резервная копия Mivora"),
                            ImportNotice::Icon::failed}));

    const QString saved = dir.filePath(QStringLiteral("Mivora — 5 апреля 2025.json"));
    ASSERT_TRUE(FileIO::saveTextFile(saved, QStringLiteral("ёжик")));
    EXPECT_EQ(readTextFile(saved), QStringLiteral("ёжик"));
    // No temporary file may be left beside the saved one.
    EXPECT_FALSE(QFile::exists(saved + QStringLiteral(".tmp")));
}

TEST_F(BackupTest, FileAboveTheLimitIsRefusedUnread)
{
    TempLibrary t;
    add(t.library, "https://example.com/already");
    // Sparse: the size says what it is without the bytes being written or read.
    const QString path = t.dir.filePath(QStringLiteral("huge.json"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"videos\": [");
    // One byte over the limit, the smallest size that must be refused. The text at the start looks
    // like a backup, so the refusal has to come from the size and not from the content.
    ASSERT_TRUE(f.resize(Backup::MaxImportBytes + 1));
    f.close();
    const auto notice = importFromFile(t.library, path);
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->icon, ImportNotice::Icon::failed);
    EXPECT_EQ(notice->text,
              QStringLiteral("Файл больше 500 МБ — такой импорт не поддерживается, ничего не изменено"));
    EXPECT_EQ(t.library.count(), 1);
}
