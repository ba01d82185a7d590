/*
 * Checks which newly added video may play its pop, using a real library in a temporary directory
 * and a clock the tests set by hand. Adding a video makes it the candidate, and claim answers true
 * once for it while it is recent enough.
 */
#include "data/library.h"
#include "ui/cards/pop_tracker.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct PopFixture {
    QTemporaryDir dir;
    Library library{dir.filePath(QStringLiteral("mivora-library.json"))};
    QDateTime now = QDateTime::currentDateTimeUtc();
    // Declared after the library it refers to, so it is destroyed first. The clock reads now at
    // each call, which lets a test move time after adding.
    PopTracker pops{library, [this] { return now; }};
    PopFixture() { library.load(); }

    Video *add(const char *link, bool select = true)
    {
        return library.add(QUrl(QString::fromLatin1(link)), {.select = select}).video;
    }
};

} // namespace

TEST(PopTracker, AJustAddedItemPopsOnce)
{
    PopFixture f;
    Video *v = f.add("https://example.com/a");
    ASSERT_TRUE(v);
    // One millisecond inside the limit; the next test covers exactly 30 s, which is already out.
    f.now = v->createdAt.addMSecs(29'999);
    EXPECT_TRUE(f.pops.claim(v->id));
    EXPECT_FALSE(f.pops.claim(v->id)) << "a rebuilt card does not pop again";
}

TEST(PopTracker, OnlyTheLatestSelectedAddWithinThirtySeconds)
{
    PopFixture f;
    Video *older = f.add("https://example.com/older");
    Video *quiet = f.add("https://example.com/quiet", false);
    EXPECT_FALSE(f.pops.claim(quiet->id)) << "an add without the greeting";
    Video *latest = f.add("https://example.com/latest");
    EXPECT_FALSE(f.pops.claim(older->id)) << "superseded by a later add";
    EXPECT_FALSE(f.pops.claim(QString()));

    f.now = latest->createdAt.addSecs(30);
    EXPECT_FALSE(f.pops.claim(latest->id)) << "thirty whole seconds is too late";
}

TEST(PopTracker, ARestoredLibraryDoesNotGreet)
{
    PopFixture f;
    Video *v = f.add("https://example.com/a");
    // A reset followed by the change signal drops the pending candidate, though the video was just
    // added.
    f.library.markReset();
    f.library.changed();
    EXPECT_FALSE(f.pops.claim(v->id));
}

TEST(PopTracker, AnItemRemovedBeforeItsCardAppearsDoesNotPop)
{
    PopFixture f;
    Video *v = f.add("https://example.com/a");
    const QString id = v->id;
    f.library.deleteItems({id});
    EXPECT_FALSE(f.pops.claim(id));
}
