/*
 * Drives a Library through its public calls and checks the outcome on the returned Video and
 * Folder pointers, in the lookups and in the signals caught by QSignalSpy. Each case builds its
 * own library in a temporary folder, so no case depends on what another one stored. Fields written
 * straight into a Video are reported afterwards with changed or joinedFolders where the case needs
 * the library to announce them. Spies count from the moment they are created, so their place among
 * the calls decides which emissions a count covers.
 */
#include "data/library.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A library in its own temporary folder, loaded and empty.
struct TempLibrary {
    // Declared before library because members are built in this order: the path is taken from a
    // folder that already exists, and the folder is removed only after the library is destroyed.
    QTemporaryDir dir;
    Library library{dir.filePath(QStringLiteral("mivora-library.json"))};
    TempLibrary() { library.load(); }
};

QUrl url(const char *text)
{
    return QUrl(QString::fromUtf8(text));
}
} // namespace

TEST(Library, AddDuplicateAndInvalid)
{
    TempLibrary t;
    Library &lib = t.library;
    QSignalSpy spy(&lib, &Library::libraryChanged);
    QSignalSpy greeted(&lib, &Library::justAdded);

    // The tag " #Travel " is stored as "travel": outer spaces and the hash go and the case is
    // lowered. The link loses its utm_source parameter before it is stored.
    const AddResult first =
        lib.add(url("https://www.youtube.com/watch?v=dQw4w9WgXcQ&utm_source=x"),
                {.note = QStringLiteral("n"), .tags = {QStringLiteral(" #Travel ")}});
    // ASSERT ends the case here if nothing was added, since the lines below read through
    // first.video.
    ASSERT_EQ(first.outcome, AddOutcome::added);
    EXPECT_EQ(first.video->note, u"n");
    EXPECT_EQ(first.video->tags, QStringList{QStringLiteral("travel")});
    EXPECT_TRUE(first.video->thumbnailUrl.has_value());
    ASSERT_EQ(greeted.count(), 1);
    EXPECT_EQ(greeted.at(0).at(0).toString(), first.video->id);
    EXPECT_FALSE(first.video->url.contains(u"utm_source"));
    EXPECT_EQ(spy.count(), 1);

    // A different spelling of the same link: the short form carries the same video id, so the
    // existing item comes back and the count stays at 1.
    const AddResult again = lib.add(url("https://youtu.be/dQw4w9WgXcQ"));
    EXPECT_EQ(again.outcome, AddOutcome::duplicate);
    EXPECT_EQ(again.video, first.video);
    EXPECT_EQ(lib.count(), 1);

    EXPECT_EQ(lib.add(QUrl(QStringLiteral("just some words"))).outcome, AddOutcome::invalid);
    EXPECT_EQ(spy.count(), 1); // duplicates and invalid links change nothing

    const AddResult second = lib.add(url("https://example.com/page"), {.select = false});
    EXPECT_EQ(lib.videos().front().get(), second.video); // newest first
    EXPECT_EQ(greeted.count(), 1);                       // only a selected add is greeted
}

TEST(Library, CategoryKeys)
{
    TempLibrary t;
    Library &lib = t.library;
    // A key with the "custom:" prefix is stored in two fields: the rest of the key as the custom
    // name, and "other" as the built-in category.
    Video *custom =
        lib.add(url("https://example.com/a"), {.category = QStringLiteral("custom:Weddings")})
            .video;
    EXPECT_EQ(custom->customCategory, u"Weddings");
    EXPECT_EQ(custom->categoryName, u"other");
    EXPECT_TRUE(custom->isCategoryManual);

    // Without a category in the options the name stays empty, which is not the same as "other".
    Video *plain = lib.add(url("https://example.com/b")).video;
    EXPECT_EQ(plain->categoryName, u"");
    lib.setCategory(plain, QStringLiteral("sound"));
    EXPECT_EQ(plain->categoryName, u"sound");
    EXPECT_TRUE(plain->isCategoryManual);
    Video *other =
        lib.add(url("https://example.com/c"), {.category = QStringLiteral("other")}).video;
    lib.add(url("https://example.com/d"), {.category = QStringLiteral("custom:Alpha")});
    lib.setCategory(other, QStringLiteral("custom:Weddings"));
    // Moving from a custom category to a built-in one has to clear the custom name, or the item
    // would still read as Weddings.
    lib.setCategory(other, QStringLiteral("sound"));
    EXPECT_EQ(other->customCategory, u"");

    const auto counts = lib.categoryCounts();
    // The expected order is that of first appearance from the newest item to the oldest: d gives
    // Alpha, c and b give sound twice, a gives Weddings.
    const std::vector<std::pair<QString, int>> expected = {{QStringLiteral("custom:Alpha"), 1},
                                                           {QStringLiteral("sound"), 2},
                                                           {QStringLiteral("custom:Weddings"), 1}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(lib.customCategoryNames(),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Weddings")}));
}

TEST(Library, CleanTags)
{
    // Both spellings of travel collapse into one, and the empty string and the bare hash vanish.
    // 40 characters is the longest tag kept: the one of 41 is dropped whole, not cut. A hash at
    // the end is stripped as well.
    const QStringList cleaned = Library::cleanTags(
        {QStringLiteral(" #Travel "), QStringLiteral("travel"), QString(), QStringLiteral("#"),
         QString(41, u'a'), QString(40, u'b'), QStringLiteral("Свет#")});
    EXPECT_EQ(cleaned,
              (QStringList{QStringLiteral("travel"), QString(40, u'b'), QStringLiteral("свет")}));
}

TEST(Library, Folders)
{
    TempLibrary t;
    Library &lib = t.library;
    Folder *a = lib.createFolder(QStringLiteral("  Референсы  "));
    Folder *b = lib.createFolder(QStringLiteral("Свет"), QStringLiteral("lightbulb"));
    EXPECT_EQ(a->name, u"Референсы");
    EXPECT_EQ(a->sortIndex, 0);
    EXPECT_EQ(b->sortIndex, 1);
    EXPECT_EQ(b->symbol, u"lightbulb");

    Video *v = lib.add(url("https://example.com/a")).video;
    Video *w = lib.add(url("https://example.com/b")).video;
    // toggleFolder adds the folder when the item is not in it and takes it out when it is. The ids
    // stand in the order of joining.
    lib.toggleFolder(v, a);
    lib.toggleFolder(v, b);
    lib.toggleFolder(w, a);
    EXPECT_EQ(v->folderIds, (QStringList{a->id, b->id}));
    // The list follows library order, newest item first, so w precedes v although v joined the
    // folder earlier.
    EXPECT_EQ(lib.videosIn(a), (QList<Video *>{w, v}));
    lib.toggleFolder(v, b);
    EXPECT_EQ(v->folderIds, QStringList{a->id});

    // The time and the id are copied before the delete, so that nothing below has to read through
    // a.
    const QDateTime touched = v->updatedAt;
    const QString aId = a->id;
    lib.deleteFolder(a);
    EXPECT_FALSE(lib.folder(aId));
    EXPECT_TRUE(v->folderIds.isEmpty());
    EXPECT_TRUE(w->folderIds.isEmpty());
    EXPECT_EQ(v->updatedAt, touched); // items are not touched
}

TEST(Library, FolderRulesOnlyAdd)
{
    TempLibrary t;
    Library &lib = t.library;
    Folder *byWord = lib.createFolder(QStringLiteral("Ёлки"));
    // "ЁЛКА" can match the title "Новогодняя елка" only if both case and ё are folded.
    byWord->autoKeywords = {QStringLiteral("  "), QStringLiteral("ЁЛКА")};
    Folder *byCategory = lib.createFolder(QStringLiteral("Music"));
    byCategory->autoCategories = {QStringLiteral("sound")};
    Folder *byCustom = lib.createFolder(QStringLiteral("Weddings"));
    byCustom->autoCategories = {QStringLiteral("custom:Weddings")};
    Folder *byOther = lib.createFolder(QStringLiteral("Misc"));
    byOther->autoCategories = {QStringLiteral("other")};

    Video *v = lib.add(url("https://example.com/a")).video;
    v->title = QStringLiteral("Новогодняя елка");
    lib.changed(v);
    lib.applyFolderRules(v);
    // The item has no category yet, and that does not satisfy the rule for "other".
    EXPECT_EQ(v->folderIds, QStringList{byWord->id});

    lib.setCategory(v, QStringLiteral("custom:Weddings"));
    lib.applyFolderRules(v);
    // A custom category is kept under the built-in name "other", so this one change satisfies both
    // the custom:Weddings rule and the "other" rule. New folders are appended behind those the
    // item already had.
    EXPECT_EQ(v->folderIds, (QStringList{byWord->id, byCustom->id, byOther->id}));

    v->title = QStringLiteral("Something else");
    lib.changed(v);
    lib.applyFolderRules(v);
    EXPECT_TRUE(v->folderIds.contains(byWord->id)); // rules never remove
    EXPECT_FALSE(v->folderIds.contains(byCategory->id));
}

TEST(Library, LookupsDeleteAndDurations)
{
    TempLibrary t;
    Library &lib = t.library;
    Video *a = lib.add(url("https://example.com/a")).video;
    Video *b = lib.add(url("https://example.com/b")).video;
    Video *c = lib.add(url("https://example.com/c")).video;
    a->duration = 60;
    c->duration = 30.5;
    // b has no duration and adds nothing: 60 + 30.5 = 90.5 for the whole library, and 60 for a and
    // b together.
    EXPECT_DOUBLE_EQ(lib.totalDuration(), 90.5);
    EXPECT_DOUBLE_EQ(Library::totalDuration({a, b}), 60);
    // The answer follows the order of the ids asked for, and an unknown id is skipped without
    // leaving a gap.
    EXPECT_EQ(lib.byIds({c->id, QStringLiteral("missing"), a->id}), (QList<Video *>{c, a}));
    EXPECT_EQ(lib.matching(url("https://example.com/b")), b);

    // Copied out because b is gone after the delete, while its id is still needed for the lookup.
    const QString bId = b->id;
    lib.deleteItems({a->id, bId});
    EXPECT_EQ(lib.count(), 1);
    EXPECT_FALSE(lib.byId(bId));
    EXPECT_EQ(lib.byId(c->id), c);
    // The key index follows the deletion.
    EXPECT_EQ(lib.matching(url("https://example.com/b")), nullptr);
    EXPECT_EQ(lib.matching(url("https://example.com/c")), c);
    // A deleted link counts as new again; a stale key would make this a duplicate.
    EXPECT_EQ(lib.add(url("https://example.com/b")).outcome, AddOutcome::added);
}

TEST(Library, RuleJoinsAreAnnouncedApartFromEdits)
{
    TempLibrary t;
    Library &lib = t.library;
    Folder *f = lib.createFolder(QStringLiteral("F"));
    Video *a = lib.add(url("https://example.com/a")).video;
    Video *b = lib.add(url("https://example.com/b")).video;
    // The spies start after the setup, so the folder and the two adds above are not counted.
    QSignalSpy updated(&lib, &Library::itemsUpdated);
    QSignalSpy inserted(&lib, &Library::itemsInserted);
    QSignalSpy joined(&lib, &Library::foldersJoined);
    QSignalSpy notified(&lib, &Library::libraryChanged);
    // Reads the ids from the latest emission and sorts them, so the comparison does not depend on
    // the order in which the signal lists them.
    const auto named = [](const QSignalSpy &spy) {
        QStringList ids = spy.last().at(0).toStringList();
        ids.sort();
        return ids;
    };
    const auto sorted = [](QStringList ids) {
        ids.sort();
        return ids;
    };

    // Alone: only the joins, and the items' revision stays.
    quint64 revision = lib.itemsRevision();
    // folderIds is written directly here, so the library learns of the joins only through
    // joinedFolders.
    a->folderIds.append(f->id);
    b->folderIds.append(f->id);
    lib.joinedFolders({a->id, b->id});
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(updated.count(), 0);
    ASSERT_EQ(joined.count(), 1);
    EXPECT_EQ(named(joined), sorted({a->id, b->id}));
    EXPECT_EQ(lib.itemsRevision(), revision);

    // With an edit of one of them and a new item that also joined: each named once, by the
    // signal that says the most.
    // A new folder changes no item.
    const int heard = int(notified.count());
    // Creating a folder still announces that the library changed, once, but names no item and
    // leaves the items' revision alone.
    Folder *g = lib.createFolder(QStringLiteral("G"));
    EXPECT_EQ(notified.count(), heard + 1);
    EXPECT_EQ(updated.count(), 0);
    EXPECT_EQ(lib.itemsRevision(), revision);
    updated.clear();
    joined.clear();
    revision = lib.itemsRevision();
    Video *c = nullptr;
    {
        // The batch holds the signals back until the end of this scope and then sends them merged,
        // which is why the checks stand outside the braces.
        Library::Batch batch(lib);
        c = lib.add(url("https://example.com/c")).video;
        a->isFavorite = true;
        lib.changed(a);
        for (Video *v : {a, b, c})
            v->folderIds.append(g->id);
        lib.joinedFolders({a->id, b->id, c->id});
        // b is reported a second time on purpose: it must still appear once in a single
        // foldersJoined.
        lib.joinedFolders({b->id});
    }
    EXPECT_EQ(inserted.last().at(0).toStringList(), QStringList{c->id});
    EXPECT_EQ(updated.last().at(0).toStringList(), QStringList{a->id});
    ASSERT_EQ(joined.count(), 1);
    EXPECT_EQ(joined.last().at(0).toStringList(), QStringList{b->id});
    EXPECT_NE(lib.itemsRevision(), revision);

    // After a change of anything, joins have nothing left to name.
    joined.clear();
    {
        Library::Batch batch(lib);
        lib.joinedFolders({b->id});
        // Called without an item, changed means that anything may differ. It is announced as
        // itemsUpdated with an empty list, and that covers the join of b reported just before.
        lib.changed();
    }
    EXPECT_EQ(joined.count(), 0);
    EXPECT_TRUE(updated.last().at(0).toStringList().isEmpty());
}
