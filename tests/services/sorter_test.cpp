/*
 * Exercises Sorter end to end: items go into a library kept in a temporary directory, the sorter
 * takes them from there, and their pages come from a local fixture server instead of the web. The
 * shared fixture routes requests, adds items and waits for the sorter to come to rest. A test then
 * checks three traces: the requests the server saw, the ids announced by the processed signal, and
 * the fields left on the items. Responses, and state that start() has to find, must be in place
 * before the event loop runs, because fetches complete only while a test waits.
 */
#include "services/sorter.h"

#include "core/link_parser.h"
#include "data/library.h"
#include "data/prefs.h"
#include "services/service_test_support.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// The title goes into the attribute unescaped, so it must hold no double quote or markup, or the
// parsed title would differ from the one a test expects.
QByteArray page(const QByteArray &title)
{
    return "<html><head><meta property=\"og:title\" content=\"" + title + "\"></head></html>";
}

// Each test gets an empty library and its own settings and server. The Sorter itself is a local of
// the test body, so it is destroyed before the library and prefs it refers to.
class SorterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        library = std::make_unique<Library>(dir.filePath(QStringLiteral("library.json")));
        library->load();
        prefs = std::make_unique<Prefs>(std::make_unique<QSettings>(
            dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat));
        route = std::make_unique<RoutedTo>(server);
    }

    // The library owns the returned item. The pointer must not be used once the item has been
    // deleted.
    Video *add(const char *link, const AddOptions &options = {})
    {
        return library->add(QUrl(QString::fromLatin1(link)), options).video;
    }

    // An item whose metadata is already in, as after an earlier run.
    Video *ready(const char *link, const char *title, double aspect = 16.0 / 9.0)
    {
        // The fields are written straight to the item, with no call to changed(), so a running
        // sorter is not told of them. Tests therefore prepare such items before start().
        Video *v = add(link);
        v->metadataState = MetadataState::ready;
        v->title = QString::fromUtf8(title);
        v->aspectRatio = aspect;
        return v;
    }

    static bool idle(const Sorter &sorter)
    {
        // Runs the event loop until the sorter stops, and gives false after 10 seconds. The
        // condition is tested before the first wait, so an idle sorter returns at once: a caller
        // relies on isRunning() already being true after the add() or start() it waits for.
        return QTest::qWaitFor([&sorter] { return !sorter.isRunning(); }, 10000);
    }

    int requestsFor(const QByteArray &path) const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path == path;
        return n;
    }

    // Members are destroyed in reverse order: the route ends first, while the server still exists,
    // and the directory goes last, after the library and prefs whose files it holds.
    QTemporaryDir dir;
    FixtureServer server;
    std::unique_ptr<Library> library;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<RoutedTo> route;
};

} // namespace

// Checks that the fetches do not overlap, by writing requests and completions into one common
// list.
TEST_F(SorterTest, ProcessesOneItemAtATimeInQueueOrder)
{
    for (const char *name : {"a", "b", "c"})
        server.on("/example.com/" + QByteArray(name),
                  {200, {}, page(QByteArray("Title ") + name), 80});
    Sorter sorter(*library, *prefs);
    QStringList events;
    // "/example.com" is 12 characters long, so mid(12) turns "/example.com/a" into "/a".
    server.onRequest = [&events](const FixtureServer::Request &r) {
        events << QStringLiteral("get ") + QString::fromLatin1(r.path.mid(12));
    };
    // Filled only after the items are added, since their ids do not exist earlier. The slot reads
    // it by reference, and no fetch can finish before idle() runs the event loop, so each name is
    // there in time.
    QHash<QString, QString> names;
    QObject::connect(&sorter, &Sorter::processed, [&](const QString &id) {
        events << QStringLiteral("done ") + names.value(id);
    });
    // Started on an empty library, so the items reach the sorter through the library's changes and
    // not through the look at start.
    sorter.start();

    for (const char *name : {"a", "b", "c"})
        names.insert(add((QByteArray("https://example.com/") + name).constData())->id,
                     QString::fromLatin1(name));
    ASSERT_TRUE(idle(sorter));
    // Strict alternation is the point: if b were requested while a was still open, "get /b" would
    // come before "done a".
    EXPECT_EQ(events, QStringList({QStringLiteral("get /a"), QStringLiteral("done a"),
                                   QStringLiteral("get /b"), QStringLiteral("done b"),
                                   QStringLiteral("get /c"), QStringLiteral("done c")}));
    for (const auto &v : library->videos()) {
        EXPECT_EQ(v->metadataState, MetadataState::ready);
        EXPECT_EQ(v->fetchAttempts, 1);
        EXPECT_TRUE(v->title.startsWith(u"Title "));
        EXPECT_TRUE(v->classifiedAt);
        EXPECT_EQ(v->categoryName, u"other"); // the sorter files every item it classifies
    }
}

// Covers both moments of deletion: an item whose fetch is under way, and one that is still queued.
TEST_F(SorterTest, SkipsItemsDeletedMeanwhile)
{
    server.on("/example.com/a", {200, {}, page("A"), 150});
    server.onText("/example.com/c", page("C"));
    Sorter sorter(*library, *prefs);
    QStringList processed;
    QObject::connect(&sorter, &Sorter::processed,
                     [&processed](const QString &id) { processed << id; });
    sorter.start();
    Video *a = add("https://example.com/a");
    // The ids are copied out now because a and b may not be read after deleteItems().
    const QString aId = a->id;
    const QString bId = add("https://example.com/b")->id;
    Video *c = add("https://example.com/c");
    // Waits until the server has seen the first request. Deleting earlier would find a still
    // queued, and the case of an open fetch would go untested.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !server.requests().isEmpty(); }, 5000));

    // a is on its way, b waits in the queue: both go.
    library->deleteItems({aId, bId});
    ASSERT_TRUE(idle(sorter));
    // b is never requested and never announced. a was already requested, so it is still announced
    // as processed although its item is gone.
    EXPECT_EQ(server.paths(), QList<QByteArray>({"/example.com/a", "/example.com/c"}));
    EXPECT_EQ(processed, QStringList({aId, c->id}));
    EXPECT_EQ(c->title, u"C");
    EXPECT_EQ(library->count(), 1);

    // A new item, perhaps where a deleted one lived in memory, is a new item.
    server.onText("/example.com/d", page("D"));
    Video *d = add("https://example.com/d");
    ASSERT_TRUE(idle(sorter));
    EXPECT_EQ(d->title, u"D");
}

TEST_F(SorterTest, WithoutAutomaticSortingItemsGetMetadataOnly)
{
    // With automatic sorting on, this title leads to the category "editing", as other tests here
    // show, so an empty category below comes from the setting and not from an unknown word.
    server.onText("/example.com/a", page("Монтаж в Premiere"));
    prefs->setAutoSort(false);
    Sorter sorter(*library, *prefs);
    sorter.start();
    Video *v = add("https://example.com/a");
    ASSERT_TRUE(idle(sorter));
    EXPECT_EQ(v->title, u"Монтаж в Premiere");
    EXPECT_EQ(v->metadataState, MetadataState::ready);
    EXPECT_TRUE(v->categoryName.isEmpty());
    EXPECT_FALSE(v->classifiedAt);
}

// A change that touches no item (a new folder, items joining folders) needs no look for due
// items, unless automatic sorting was switched on since the last one.
TEST_F(SorterTest, AFolderChangeAfterSortingIsSwitchedOnClassifiesTheWaitingItems)
{
    Video *v = ready("https://example.com/a", "Монтаж в Premiere");
    // Announces the fields that ready() wrote directly, before there is a sorter to hear it.
    library->changed(v);
    prefs->setAutoSort(false);
    Sorter sorter(*library, *prefs);
    QStringList processed;
    QObject::connect(&sorter, &Sorter::processed,
                     [&processed](const QString &id) { processed << id; });
    sorter.start();
    Folder *folder = library->createFolder(QStringLiteral("Edits"));
    v->folderIds.append(folder->id);
    library->joinedFolders({v->id});
    ASSERT_TRUE(idle(sorter));
    // The item is ready and sorting is off, so neither the new folder nor the joining gives the
    // sorter any work.
    EXPECT_TRUE(processed.isEmpty());

    prefs->setAutoSort(true);
    // This change names no item, yet it must lead to the waiting one, because sorting was switched
    // on since the last look.
    library->createFolder(QStringLiteral("More"));
    // Waits for the signal instead of idle(), which would also be satisfied if no work had begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return processed.size() == 1; }, 5000));
    EXPECT_EQ(v->categoryName, u"editing");
    EXPECT_TRUE(v->classifiedAt);
}

// A category given when adding counts as chosen by hand. Both items get the same title, so the
// different results come from that choice alone.
TEST_F(SorterTest, ChosenCategoriesStayEvenThroughResortAll)
{
    server.onText("/example.com/manual", page("Монтаж в Premiere"));
    server.onText("/example.com/auto", page("Монтаж в Premiere"));
    Sorter sorter(*library, *prefs);
    sorter.start();
    AddOptions travel;
    travel.category = QStringLiteral("travel");
    Video *manual = add("https://example.com/manual", travel);
    Video *automatic = add("https://example.com/auto");
    ASSERT_TRUE(idle(sorter));
    EXPECT_EQ(manual->title, u"Монтаж в Premiere"); // metadata still comes in
    EXPECT_EQ(manual->categoryName, u"travel");
    EXPECT_EQ(automatic->categoryName, u"editing");

    QStringList processed;
    QObject::connect(&sorter, &Sorter::processed,
                     [&processed](const QString &id) { processed << id; });
    // Only the automatic item is announced: the sorter leaves the manual one out of the round
    // altogether instead of classifying it and dropping the result.
    sorter.resortAll();
    ASSERT_TRUE(idle(sorter));
    EXPECT_EQ(processed, QStringList({automatic->id}));
    EXPECT_EQ(manual->categoryName, u"travel");
    EXPECT_TRUE(manual->isCategoryManual);
}

// Both titles contain "music playlist", so the shape decides: 16:9 (about 1.78) gives "sound",
// while 0.5625, which is 9:16, gives "musicVideos".
TEST_F(SorterTest, ClassifiesMusicByShapeAndSuggestsTags)
{
    Folder *clips = library->createFolder(QStringLiteral("Clips"));
    clips->autoCategories = {QStringLiteral("musicVideos")};
    Video *landscape = ready("https://example.com/1", "music playlist #LoFi #chill");
    landscape->summary = QStringLiteral("#chill #beats");
    landscape->tags = {QStringLiteral("beats")};
    Video *portrait =
        ready("https://example.com/2", "music playlist #a1 #b2 #c3 #d4 #e5 #f6", 0.5625);
    Sorter sorter(*library, *prefs);
    sorter.start();
    ASSERT_TRUE(idle(sorter));

    EXPECT_EQ(landscape->categoryName, u"sound");
    EXPECT_EQ(portrait->categoryName, u"musicVideos");
    EXPECT_TRUE(landscape->customCategory.isEmpty());
    // Title and summary together offer LoFi, chill, chill and beats. Tags are put in lower case,
    // the repeated chill is merged, and beats is left out because the item already has it, which
    // leaves lofi and chill.
    EXPECT_EQ(landscape->suggestedTags,
              QStringList({QStringLiteral("lofi"), QStringLiteral("chill")}));
    // The title holds six hashtags, but no more than five are suggested.
    EXPECT_EQ(portrait->suggestedTags.size(), 5);
    // Folder rules run after classification.
    EXPECT_EQ(portrait->folderIds, QStringList({clips->id}));
    EXPECT_TRUE(landscape->folderIds.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty()); // ready items are not fetched again
}

// Follows two items through four runs, each with its own Sorter, as if the program were started
// again each time. The attempt counter lives on the item and so carries over from run to run.
TEST_F(SorterTest, CountsFailedFetches)
{
    // Nothing is found for either link.
    Video *typed = add("https://example.com/typed");
    typed->title = QStringLiteral("My own title");
    typed->isTitleCustom = true;
    Video *bare = add("https://example.com/bare");
    const QString bareId = bare->id;
    {
        Sorter run(*library, *prefs);
        run.start();
        ASSERT_TRUE(idle(run));
    }
    // A title typed by the user is enough: the item becomes ready although its fetch found
    // nothing, so later runs do not request it again.
    EXPECT_EQ(typed->metadataState, MetadataState::ready);
    EXPECT_EQ(typed->title, u"My own title");
    EXPECT_EQ(bare->metadataState, MetadataState::failed);
    EXPECT_EQ(bare->fetchAttempts, 1);
    // A failed fetch does not stop classification; the item gets its date all the same.
    EXPECT_TRUE(bare->classifiedAt);

    // A failed item is tried again at the next start, not in the same run.
    {
        Sorter next(*library, *prefs);
        next.start();
        ASSERT_TRUE(idle(next));
    }
    EXPECT_EQ(bare->fetchAttempts, 2);
    EXPECT_EQ(requestsFor("/example.com/typed"), 1);
    {
        Sorter third(*library, *prefs);
        third.start();
        ASSERT_TRUE(idle(third));
    }
    EXPECT_EQ(bare->fetchAttempts, 2); // two failures are enough

    // Still due for a category: fetched once more on the way.
    bare->classifiedAt.reset();
    {
        Sorter fourth(*library, *prefs);
        fourth.start();
        ASSERT_TRUE(idle(fourth));
    }
    EXPECT_EQ(bare->fetchAttempts, 3);
    EXPECT_TRUE(bare->classifiedAt);
    // One request each in the first, second and fourth run, none in the third.
    EXPECT_EQ(requestsFor("/example.com/bare"), 3);
}

TEST_F(SorterTest, ResortAllClassifiesAgainInLibraryOrder)
{
    Video *older = ready("https://example.com/1", "монтаж");
    Video *newer = ready("https://example.com/2", "путешествие");
    Sorter sorter(*library, *prefs);
    QDateTime now = QDateTime::fromString(QStringLiteral("2025-04-05T12:00:00Z"), Qt::ISODate);
    // The clock reads now by reference, so moving the variable forward later also moves the
    // sorter's time.
    sorter.setClock([&now] { return now; });
    sorter.start();
    ASSERT_TRUE(idle(sorter));
    ASSERT_EQ(older->categoryName, u"editing");
    EXPECT_EQ(*older->classifiedAt, now);

    // Changed without telling the library, so the new title has no effect until resortAll() looks
    // at the item again.
    older->title = QStringLiteral("кошка и собака");
    QStringList processed;
    QObject::connect(&sorter, &Sorter::processed,
                     [&processed](const QString &id) { processed << id; });
    now = now.addSecs(60);
    sorter.resortAll();
    ASSERT_TRUE(idle(sorter));
    // The library lists the newest item first, so the one added last is processed first.
    EXPECT_EQ(processed, QStringList({newer->id, older->id}));
    EXPECT_EQ(older->categoryName, u"animals");
    EXPECT_EQ(*older->classifiedAt, now);
    EXPECT_EQ(*newer->classifiedAt, now);
}

// Only the redirect is set up, with no page for the target. The item still becomes ready, with
// address, key, source and thumbnail all taken from where the link leads.
TEST_F(SorterTest, ShortLinkTakesTheAddressItLeadsTo)
{
    server.redirect("/bit.ly/abc", "https://youtu.be/dQw4w9WgXcQ");
    Sorter sorter(*library, *prefs);
    sorter.start();
    Video *v = add("https://bit.ly/abc");
    // Before the fetch the short link is an ordinary web address; the source changes only once the
    // redirect is known.
    ASSERT_EQ(v->source, Source::web);
    ASSERT_TRUE(idle(sorter));
    // Built with the parser's own normalisation, so the test follows its rules for the form of the
    // address.
    const QUrl expected =
        LinkParser::normalize(QUrl(QStringLiteral("https://youtu.be/dQw4w9WgXcQ")));
    EXPECT_EQ(v->url, expected.toString(QUrl::FullyEncoded));
    EXPECT_EQ(v->canonicalKey, u"youtube:dQw4w9WgXcQ");
    EXPECT_EQ(v->source, Source::youtube);
    EXPECT_EQ(v->thumbnailUrl, QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"));
    EXPECT_EQ(v->metadataState, MetadataState::ready);
}

// An exception from a listener must cost one item at most: it is logged, and the queue moves on.
TEST_F(SorterTest, AnItemThatFailsIsLoggedAndTheNextOneGoesOn)
{
    server.onText("/example.com/bad", page("Bad"));
    server.onText("/example.com/good", page("Good"));
    Video *good = add("https://example.com/good");
    Video *bad = add("https://example.com/bad");
    // A listener that breaks when the first fetched item changes.
    bool thrown = false;
    QObject::connect(library.get(), &Library::libraryChanged, [&] {
        // The state of bad stays ready after the throw, so without the flag the listener would
        // throw again on the changes that belong to good.
        if (!thrown && bad->metadataState == MetadataState::ready) {
            thrown = true;
            throw std::runtime_error("listener broke");
        }
    });
    LogCapture log;
    Sorter sorter(*library, *prefs);
    sorter.start();
    ASSERT_TRUE(idle(sorter));
    // contains() compares whole lines, so the logged text must match exactly, including the item's
    // address and the text of the exception.
    EXPECT_TRUE(log.lines.contains(
        QStringLiteral("Mivora: processing https://example.com/bad failed: listener broke")))
        << log.lines.join(u'\n').toStdString();
    EXPECT_EQ(good->title, u"Good");
    EXPECT_TRUE(good->classifiedAt);
}
