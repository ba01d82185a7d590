/*
 * Drives AddSheetState, the logic behind the sheet that adds a video link, against a library from
 * LibraryEnv, with hand-answered preview requests and a clipboard the test sets. Text goes in
 * through setText, changed, open or pasteFromClipboard; a link then leads to a request in
 * FakeFetcher, which the test answers by index, in whatever order it wants to try. Checks read the
 * state's texts and signals and, after save, the item in the library. Loads start from the event
 * loop's point of view at an unknown moment, so tests wait for the request count before they touch
 * a request. Rules with several variants are tables of named cases.
 */
#include "ui/sheets/add_sheet_state.h"

#include "core/link_parser.h"
#include "ui/library/library_test_env.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

// GoogleTest finds this through the namespace of QString, which is the global one, so it has to
// stay outside the unnamed namespace below. With it a failed comparison shows the text itself,
// Cyrillic included.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The id after v= is repeated in the youtu.be link of FoundByCanonicalKeyAndFollowsTheLibrary;
// change one without the other and that test no longer compares two addresses of the same video.
const QString youTube = QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ");
const QString vimeo = QStringLiteral("https://vimeo.com/76979871");

// Stands in for the metadata service: every request waits until the test answers it.
struct FakeFetcher {
    struct Request {
        QUrl uri;
        // Turns null by itself when the object that asked is destroyed, which is how answer()
        // knows that nobody is waiting any more.
        QPointer<QObject> context;
        MetadataService::Done done;
    };
    std::vector<Request> requests;

    // The returned function keeps a pointer to this object, so the fetcher must neither move nor
    // die while a state still holds the function.
    AddSheetState::Fetcher fetcher()
    {
        return [this](const QUrl &uri, QObject *context, MetadataService::Done done) {
            requests.push_back({uri, context, std::move(done)});
        };
    }
    // Requests keep their place and their callback after an answer, so the same index can be
    // answered again later; OnlyTheNewestLoadForTheLinkOnScreenIsShown relies on that. A bad index
    // fails the test but returns only from this helper, not from the test that called it.
    void answer(size_t i, const Metadata &metadata)
    {
        ASSERT_LT(i, requests.size());
        if (requests[i].context)
            requests[i].done(metadata);
    }
    // Runs the event loop until at least count requests exist, or gives false after ms. Used the
    // other way round, as in EXPECT_FALSE(waitFor(2, 300)), it shows that no second request came
    // in that time, at the price of the full wait.
    bool waitFor(size_t count, int ms = 2000)
    {
        return QTest::qWaitFor([&] { return requests.size() >= count; }, ms);
    }
};

// Member order matters here. The state is built from env.library and calls back into fetch and
// clipboard, so these three come before it and are destroyed after it; the spies watch the state
// and therefore come last.
struct Sheet {
    LibraryEnv env;
    FakeFetcher fetch;
    // Two kinds of nothing: a null string is a clipboard that can be read but is empty, while
    // nullopt is a clipboard that cannot be read at all. The state words its notice differently
    // for the second.
    std::optional<QString> clipboard = QString();
    AddSheetState state{env.library};
    QSignalSpy notices{&state, &AddSheetState::noticeRequested};
    QSignalSpy closes{&state, &AddSheetState::closeRequested};

    Sheet()
    {
        state.setFetcher(fetch.fetcher());
        // Typing never reaches a load within a test unless the test shortens the pause.
        state.setDebounceInterval(60 * 60 * 1000);
        // The member is read at the moment of the paste, so a test may set clipboard any time
        // before it calls open or pasteFromClipboard.
        state.setClipboardReader([this] { return clipboard; });
    }

    // Opens with a link and answers its preview.
    void showPreview(const QString &text, const Metadata &metadata)
    {
        // The count before the call is also the index of the request the call causes: with none so
        // far, wait for one and answer number 0. This keeps the helper usable after earlier loads.
        const size_t before = fetch.requests.size();
        state.setText(text);
        ASSERT_TRUE(fetch.waitFor(before + 1));
        fetch.answer(before, metadata);
        ASSERT_TRUE(state.hasPreview());
    }

    // Needs at least one item in the library. The library keeps ownership, so the pointer is good
    // only while the item stays there.
    Video *front() { return env.library.videos().front().get(); }
};

Metadata titled(const QString &title)
{
    Metadata m;
    m.title = title;
    return m;
}

// ---- Opening with a shared message ----

struct SharedCase {
    const char *name;
    QString text;
    QString note;     // the note already typed
    QString link;     // expected link field
    QString expected; // expected note
};
class AddSheetShared : public ::testing::TestWithParam<SharedCase> {};

// The note is set before the text because setText decides by it: words around the link go into an
// empty note, but a note already typed is left as it was.
TEST_P(AddSheetShared, LinkIntoTheFieldWordsIntoTheNote)
{
    const SharedCase &c = GetParam();
    Sheet s;
    s.state.setNoteText(c.note);
    s.state.setText(c.text);
    EXPECT_EQ(s.state.linkText(), c.link);
    EXPECT_EQ(s.state.noteText(), c.expected);
    EXPECT_TRUE(s.state.hasLink());
}

// One letter below the point where a text is too long for a note. The table uses it at 399
// letters, which are kept whole, and with one more at 400, where the note stays empty instead of
// being cut short.
const QString longWords = QString(399, u'а');

// Taking a link out leaves the spaces on both sides, and just the ends are trimmed: one space
// before the link and two after it give the three in the middle of WordsAround. The last argument
// turns each name into part of the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddSheetShared,
    ::testing::Values(SharedCase{"WordsAround", "Свет в горах " + vimeo + "  на 1:24 ", "", vimeo,
                                 "Свет в горах   на 1:24"},
                      SharedCase{"OnlyLink", vimeo, "", vimeo, ""},
                      // Other links go too; the first link found is the one kept.
                      SharedCase{"OtherLinksRemoved", "см. " + vimeo + " и https://example.com/b",
                                 "", vimeo, "см.  и"},
                      SharedCase{"YouTubeTitleIsNoNote",
                                 "Rick Astley - Never Gonna (youtube) " + youTube, "", youTube, ""},
                      SharedCase{"NoteAlreadyTyped", "Свет " + vimeo, "моя заметка", vimeo,
                                 "моя заметка"},
                      SharedCase{"LongestNote", longWords + " " + vimeo, "", vimeo, longWords},
                      SharedCase{"TooLongForANote", longWords + "я " + vimeo, "", vimeo, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The words land trimmed in the link field, not in the note, so the user can still correct them
// there.
TEST(AddSheetText, WithoutALinkTheTextStaysAndNothingLoads)
{
    Sheet s;
    s.state.setNoteText(QStringLiteral("заметка"));
    s.state.setText(QStringLiteral("  просто слова  "));
    EXPECT_EQ(s.state.linkText(), u"просто слова");
    EXPECT_FALSE(s.state.hasLink());
    EXPECT_FALSE(s.state.canSave());
    EXPECT_EQ(s.state.noteText(), u"заметка");
    // Lets anything that setText may have queued run first; without this an empty request list
    // would prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.fetch.requests.empty());
    // Saving without a link is a quiet no-op: nothing is added, and the sheet is not asked to
    // close, so the typed text is not lost.
    s.state.save();
    EXPECT_EQ(s.env.library.count(), 0);
    EXPECT_EQ(s.closes.count(), 0);
}

// ---- Opening and the clipboard ----

struct ClipboardCase {
    const char *name;
    std::optional<QString> clipboard;
    bool quiet;
    QString link;   // expected link field
    QString notice; // expected notice, empty for none
    bool focus;     // the link field is asked to take the focus
};
class AddSheetClipboard : public ::testing::TestWithParam<ClipboardCase> {};

// A notice carries its text as the first argument and its icon name as the second. Focus is
// checked apart from the notice, since a quiet paste that finds nothing gives no notice and still
// asks for the focus.
TEST_P(AddSheetClipboard, Paste)
{
    const ClipboardCase &c = GetParam();
    Sheet s;
    s.clipboard = c.clipboard;
    QSignalSpy focus(&s.state, &AddSheetState::focusLinkRequested);
    s.state.pasteFromClipboard(c.quiet);
    EXPECT_EQ(s.state.linkText(), c.link);
    if (c.notice.isEmpty()) {
        EXPECT_EQ(s.notices.count(), 0);
    } else {
        ASSERT_EQ(s.notices.count(), 1);
        EXPECT_EQ(s.notices.at(0).at(0).toString(), c.notice);
        EXPECT_EQ(s.notices.at(0).at(1).toString(), u"doc.on.clipboard");
    }
    EXPECT_EQ(focus.count(), c.focus ? 1 : 0);
}

// Quiet silences the notice and nothing else: NoLink and NoLinkQuiet differ in the notice column
// alone. Of these cases, Link is the one that leaves the focus where it is, because the field is
// already filled.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddSheetClipboard,
    ::testing::Values(
        ClipboardCase{"Link", "смотри " + vimeo, false, vimeo, "", false},
        ClipboardCase{"EmptyQuiet", QString(), true, "", "", true},
        ClipboardCase{"NoLink", QStringLiteral("список покупок"), false, "",
                      QStringLiteral("В буфере нет ссылки"), true},
        ClipboardCase{"NoLinkQuiet", QStringLiteral("список покупок"), true, "", "", true},
        ClipboardCase{"NoAccess", std::nullopt, false, "",
                      QStringLiteral("Нет доступа к буферу — вставьте ссылку вручную"), true},
        ClipboardCase{"NoAccessQuiet", std::nullopt, true, "", "", true}),
    [](const auto &info) { return std::string(info.param.name); });

// The clipboard holds a different link from the given text in the first sheet, so the result tells
// which source was used. Two blanks count as no text in the second. In the third both are empty,
// and the quiet paste ends in a focus request without a notice.
TEST(AddSheetOpen, StartsFromTheGivenTextElseQuietlyFromTheClipboard)
{
    Sheet given;
    given.clipboard = youTube;
    given.state.open(QStringLiteral("глянь ") + vimeo);
    EXPECT_EQ(given.state.linkText(), vimeo);
    EXPECT_EQ(given.state.noteText(), u"глянь");

    Sheet blank;
    blank.clipboard = youTube;
    blank.state.open(QStringLiteral("  "));
    EXPECT_EQ(blank.state.linkText(), youTube);

    Sheet empty;
    QSignalSpy focus(&empty.state, &AddSheetState::focusLinkRequested);
    empty.state.open(QString());
    EXPECT_FALSE(empty.state.hasLink());
    EXPECT_EQ(empty.notices.count(), 0);
    EXPECT_EQ(focus.count(), 1);
}

// ---- Loading the preview ----

TEST(AddSheetLoad, TypingWaitsForThePausePastingLoadsAtOnce)
{
    Sheet s;
    // Without the second argument this counts as typing and starts the pause, which is an hour
    // here, so no request may appear and the sheet does not yet claim to be loading.
    s.state.changed(vimeo);
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.fetch.requests.empty());
    EXPECT_FALSE(s.state.loading());

    // The same link once more, now as a paste: it skips the pause even though the link has not
    // changed.
    s.state.changed(vimeo, true);
    ASSERT_TRUE(s.fetch.waitFor(1));
    EXPECT_EQ(s.fetch.requests[0].uri, QUrl(vimeo));
    EXPECT_TRUE(s.state.loading());
    EXPECT_TRUE(s.state.showPlaceholder());
}

TEST(AddSheetLoad, EditsInQuickSuccessionLoadOnceForTheLastLink)
{
    Sheet s;
    // Short enough to run out within the test, in place of the hour set by Sheet.
    s.state.setDebounceInterval(50);
    const QString typed = QStringLiteral("https://vimeo.com/76979871");
    // Each keystroke that leaves a link restarts the pause.
    for (int n = 18; n <= typed.size(); ++n) {
        s.state.changed(typed.left(n));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(s.fetch.waitFor(1));
    EXPECT_EQ(s.fetch.requests[0].uri, QUrl(typed));
    // No other load is still pending.
    EXPECT_FALSE(s.fetch.waitFor(2, 300));
}

// Both loads are for the same link, so comparing links cannot tell them apart; the state has to
// know which load is the latest. The old answer is tried before and after the new one, as either
// order can happen on a network.
TEST(AddSheetLoad, OnlyTheNewestLoadForTheLinkOnScreenIsShown)
{
    Sheet s;
    s.state.changed(vimeo, true);
    ASSERT_TRUE(s.fetch.waitFor(1));
    // The same link again (an edit elsewhere in the text) starts a second load.
    s.state.changed(vimeo + QStringLiteral(" "), true);
    ASSERT_TRUE(s.fetch.waitFor(2));

    s.fetch.answer(0, titled(QStringLiteral("old")));
    EXPECT_FALSE(s.state.hasPreview());
    // Dropping the old answer must not end the loading state either, because the second request is
    // still open.
    EXPECT_TRUE(s.state.loading());

    s.fetch.answer(1, titled(QStringLiteral("new")));
    EXPECT_EQ(s.state.displayTitle(), u"new");
    EXPECT_FALSE(s.state.loading());

    // A late answer for the older load never replaces the newer one.
    s.fetch.answer(0, titled(QStringLiteral("old")));
    EXPECT_EQ(s.state.displayTitle(), u"new");
}

// Here the link changes but no newer load exists yet, so the answer has to be checked against the
// link on screen as well as against the latest load. The title falls back to what the new link
// tells about itself.
TEST(AddSheetLoad, AnAnswerForALinkNoLongerOnScreenIsDropped)
{
    Sheet s;
    s.state.changed(vimeo, true);
    ASSERT_TRUE(s.fetch.waitFor(1));
    s.state.changed(youTube); // still within the typing pause: no load of its own yet
    s.fetch.answer(0, titled(QStringLiteral("vimeo")));
    EXPECT_FALSE(s.state.hasPreview());
    EXPECT_FALSE(s.state.loading());
    EXPECT_EQ(s.state.displayTitle(), u"Видео из YouTube");
}

// With no pause the second link would load on the next turn of the event loop. Closing comes
// before that turn, so the test covers both a load still waiting to start and an answer still on
// its way.
TEST(AddSheetLoad, NothingLoadsOrAppliesAfterClosing)
{
    Sheet s;
    s.state.setDebounceInterval(0);
    s.state.changed(vimeo, true);
    ASSERT_TRUE(s.fetch.waitFor(1));
    s.state.changed(youTube);
    s.state.close();
    s.fetch.answer(0, titled(QStringLiteral("late")));
    EXPECT_FALSE(s.fetch.waitFor(2, 300));
    EXPECT_FALSE(s.state.hasPreview());
}

TEST(AddSheetLoad, APreviewFillsTheTextsAndClearingHidesIt)
{
    Sheet s;
    QSignalSpy shown(&s.state, &AddSheetState::previewChanged);
    // setText loads without the typing pause: the request is awaited below for two seconds at
    // most, while the pause is an hour.
    s.state.setText(youTube);
    // Before the preview: what the link tells.
    EXPECT_EQ(s.state.displayTitle(), u"Видео из YouTube");
    EXPECT_EQ(s.state.authorLine(), u"YouTube");
    EXPECT_EQ(s.state.thumbnailUrl(), LinkParser::youTubeThumbnail(QUrl(youTube)).value());
    EXPECT_EQ(s.state.sourceIcon(), u"source.youtube");

    Metadata m = titled(QStringLiteral("Монтаж в Premiere"));
    m.author = QStringLiteral("Film Riot");
    m.description = QStringLiteral("Разбор склеек");
    m.thumbnailUrl = QStringLiteral("https://img.example/t.jpg");
    // A 9:16 picture, narrower than the sheet shows. The state reports 0.75 for it, the same lower
    // bound that pictureSize applies in the table further down.
    m.aspectRatio = 0.5625;
    ASSERT_TRUE(s.fetch.waitFor(1));
    s.fetch.answer(0, m);
    EXPECT_GT(shown.count(), 0);
    EXPECT_EQ(s.state.displayTitle(), u"Монтаж в Premiere");
    // The author is joined to the name of the source by a middle dot; before the preview the
    // source name stood alone.
    EXPECT_EQ(s.state.authorLine(), u"Film Riot · YouTube");
    EXPECT_EQ(s.state.description(), u"Разбор склеек");
    EXPECT_EQ(s.state.thumbnailUrl(), u"https://img.example/t.jpg");
    EXPECT_DOUBLE_EQ(s.state.aspectRatio(), 0.75);
    EXPECT_EQ(s.state.suggestedCategory(), u"editing");
    EXPECT_EQ(s.state.categoryTitle(), u"Монтаж");

    // An empty text is a real edit, not a no-op: link, preview, title and suggestion go together,
    // and the category line returns to its wording for an undecided category.
    s.state.changed(QString());
    EXPECT_FALSE(s.state.hasLink());
    EXPECT_FALSE(s.state.hasPreview());
    EXPECT_EQ(s.state.displayTitle(), u"");
    EXPECT_EQ(s.state.suggestedCategory(), u"");
    EXPECT_EQ(s.state.categoryTitle(), u"Mivora решит сам");
    EXPECT_EQ(s.state.categoryIcon(), u"sparkles");

    // The same link again shows nothing of the old preview until it loads anew.
    s.state.changed(youTube);
    EXPECT_FALSE(s.state.hasPreview());
    EXPECT_EQ(s.state.suggestedCategory(), u"");
}

// ---- The category suggestion ----

struct SuggestionCase {
    const char *name;
    QString link;
    Metadata metadata;
    QString suggested;
};
class AddSheetSuggestion : public ::testing::TestWithParam<SuggestionCase> {};

// With nothing chosen by hand, categoryKey is the suggestion itself, so the two are expected to be
// equal, and both are empty when the classifier is not sure enough.
TEST_P(AddSheetSuggestion, ShownOnlyAboveAQuarter)
{
    const SuggestionCase &c = GetParam();
    Sheet s;
    s.showPreview(c.link, c.metadata);
    EXPECT_EQ(s.state.suggestedCategory(), c.suggested);
    EXPECT_EQ(s.state.categoryKey(), c.suggested);
    if (c.suggested.isEmpty()) {
        EXPECT_EQ(s.state.categoryTitle(), u"Mivora решит сам");
    }
}

// Leaves the title empty, so that a hit in the description is weighed by itself.
Metadata described(const QString &description)
{
    Metadata m;
    m.description = description;
    return m;
}

// The same word makes the difference between two cases: "монтаж" as a title is enough for a
// suggestion, while a single hit in the description is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddSheetSuggestion,
    ::testing::Values(
        SuggestionCase{"TitleHit", vimeo, titled(QStringLiteral("монтаж")), "editing"},
        // The classifier's fallback (other, 0.2) is no suggestion.
        SuggestionCase{"NothingKnown", vimeo, titled(QStringLiteral("Untitled")), ""},
        SuggestionCase{"OneDescriptionHitIsTooWeak", vimeo, described(QStringLiteral("монтаж")),
                       ""},
        // The link's host and path take part: a music service decides on its own.
        SuggestionCase{"MusicServiceLink", QStringLiteral("https://soundcloud.com/artist/track"),
                       titled(QStringLiteral("Untitled")), "sound"}),
    [](const auto &info) { return std::string(info.param.name); });

// A category of the user's own is written as "custom:" plus its name, and the title shows the name
// without the prefix. The suggestion is kept beside the choice, so choosing an empty key brings it
// back without a new load.
TEST(AddSheetCategory, TheChosenCategoryOutranksTheSuggestion)
{
    Sheet s;
    s.showPreview(vimeo, titled(QStringLiteral("монтаж")));
    s.state.chooseCategory(QStringLiteral("custom:Свадьбы"));
    EXPECT_EQ(s.state.categoryKey(), u"custom:Свадьбы");
    EXPECT_EQ(s.state.categoryTitle(), u"Свадьбы");
    EXPECT_EQ(s.state.categoryIcon(), u"sparkles");
    EXPECT_EQ(s.state.suggestedCategory(), u"editing");
    s.state.chooseCategory(QString());
    EXPECT_EQ(s.state.categoryKey(), u"editing");
}

// ---- The picture ----

struct PictureCase {
    const char *name;
    double ratio;
    double width;
    QSizeF expected;
};
class AddSheetPicture : public ::testing::TestWithParam<PictureCase> {};

// The ratio is width over height. The function is static and depends on its two arguments alone,
// so no sheet is set up.
TEST_P(AddSheetPicture, SizeRule)
{
    const PictureCase &c = GetParam();
    const QSizeF size = AddSheetState::pictureSize(c.ratio, c.width);
    EXPECT_NEAR(size.width(), c.expected.width(), 1e-9);
    EXPECT_NEAR(size.height(), c.expected.height(), 1e-9);
}

// The expected sizes follow one rule: hold the ratio between 0.75 and 16:9, take the smaller of
// the column width and 280 times the ratio as the width, and divide by the ratio for the height. A
// ratio of 0.5625 becomes 0.75, so 600 shrinks to 210 by 280; at 150 wide the column is the limit
// and the height is 200. An unknown ratio (NaN) counts as 16:9.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddSheetPicture,
    ::testing::Values(PictureCase{"WideInANarrowColumn", 16.0 / 9, 320, {320, 180}},
                      PictureCase{"WideCappedAt280High", 16.0 / 9, 600, {280 * 16.0 / 9, 280}},
                      PictureCase{"WiderThan16To9IsClamped", 3.0, 1000, {280 * 16.0 / 9, 280}},
                      PictureCase{"SquareCapped", 1.0, 400, {280, 280}},
                      PictureCase{"TallIsRatioTimes280Wide", 0.8, 600, {224, 280}},
                      PictureCase{"TallerThan3To4IsClamped", 0.5625, 600, {210, 280}},
                      PictureCase{"TallInANarrowColumn", 0.75, 150, {150, 200}},
                      PictureCase{"UnknownRatioShowsWide", std::nan(""), 320, {320, 180}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Folders ----

TEST(AddSheetFolderChips, ChipsFollowTheLibraryAndTheChoice)
{
    Sheet s;
    Folder *travel =
        s.env.library.createFolder(QStringLiteral("Travel"), QStringLiteral("airplane"));
    Folder *refs = s.env.library.createFolder(QStringLiteral("Refs"));
    Video *v = s.env.add();
    v->folderIds = {refs->id};
    // The folder list was written straight into the item, so the library has to be told, or the
    // count in the Refs chip would not follow.
    s.env.library.changed(v);

    const auto &rows = s.state.folders()->rows();
    ASSERT_EQ(rows.size(), 2u);
    // The fields are id, name, icon, number of items and chosen. Refs was created without an icon
    // and gets "folder".
    EXPECT_EQ(rows[0], (AddSheetFolders::Row{travel->id, "Travel", "airplane", 0, false}));
    EXPECT_EQ(rows[1], (AddSheetFolders::Row{refs->id, "Refs", "folder", 1, false}));

    // Attached after the setup, so the single change it counts comes from the first toggle.
    QSignalSpy rowChanges(s.state.folders(), &QAbstractItemModel::dataChanged);
    s.state.toggleFolder(refs->id);
    EXPECT_TRUE(s.state.folders()->rows()[1].chosen);
    EXPECT_EQ(rowChanges.count(), 1);
    s.state.toggleFolder(refs->id);
    EXPECT_FALSE(s.state.folders()->rows()[1].chosen);

    // A blank name creates nothing. A real one is trimmed, added to the library and chosen at
    // once, since the user made it for this item.
    s.state.createFolder(QStringLiteral("   "));
    EXPECT_EQ(s.env.library.folders().size(), 2u);
    s.state.createFolder(QStringLiteral(" Свадьбы "));
    ASSERT_EQ(s.state.folders()->rows().size(), 3u);
    EXPECT_EQ(s.state.folders()->rows()[2].name, u"Свадьбы");
    EXPECT_TRUE(s.state.folders()->rows()[2].chosen);
    EXPECT_EQ(s.state.chosenFolders(), QStringList{s.env.library.folders()[2]->id});
}

// The line has text while exactly one folder is chosen. Choosing a second empties it, and taking
// back the first one names the remaining folder, whichever was chosen earlier.
TEST(AddSheetFolderChips, TheLineNamesTheOneChosenFolder)
{
    Sheet s;
    Folder *travel = s.env.library.createFolder(QStringLiteral("Travel"));
    Folder *refs = s.env.library.createFolder(QStringLiteral("Refs"));
    EXPECT_EQ(s.state.folderLine(), u"");
    s.state.toggleFolder(travel->id);
    EXPECT_EQ(s.state.folderLine(), u"В папку «Travel»");
    s.state.toggleFolder(refs->id);
    EXPECT_EQ(s.state.folderLine(), u"");
    s.state.toggleFolder(travel->id);
    EXPECT_EQ(s.state.folderLine(), u"В папку «Refs»");

    // Starts after the toggles, so what it counts comes from the deletion: the line must be
    // announced as changed when the library changes, not just on a toggle.
    QSignalSpy line(&s.state, &AddSheetState::foldersChanged);
    s.env.library.deleteFolder(refs);
    EXPECT_GE(line.count(), 1);
    EXPECT_EQ(s.state.folderLine(), u"В папку «»");
}

// ---- The item already in the library ----

TEST(AddSheetExisting, FoundByCanonicalKeyAndFollowsTheLibrary)
{
    Sheet s;
    Video *saved = s.env.library.add(QUrl(youTube)).video;
    EXPECT_EQ(s.state.saveLabel(), u"Сохранить в Mivora");

    // Another host, a path instead of a query and an extra si parameter, yet the same video id, so
    // it leads to the item saved from the long address.
    s.state.setText(QStringLiteral("https://youtu.be/dQw4w9WgXcQ?si=abc"));
    EXPECT_TRUE(s.state.isDuplicate());
    EXPECT_EQ(s.state.existingId(), saved->id);
    EXPECT_EQ(s.state.saveLabel(), u"Уже в Mivora — обновить");

    // The text is not touched from here to the next edit: removing the item and adding it again
    // must each renew the match and the button's label.
    s.env.library.deleteItems({saved->id});
    EXPECT_FALSE(s.state.isDuplicate());
    EXPECT_EQ(s.state.saveLabel(), u"Сохранить в Mivora");

    Video *again = s.env.library.add(QUrl(youTube)).video;
    EXPECT_EQ(s.state.existingId(), again->id);

    s.state.changed(vimeo);
    EXPECT_FALSE(s.state.isDuplicate());
}

// ---- Saving ----

struct DuplicateCase {
    const char *name;
    QString savedNote;
    QString typedNote;
    QString expectedNote;
};
class AddSheetSaveDuplicate : public ::testing::TestWithParam<DuplicateCase> {};

// The saved item is changed in place, so the test goes on reading it through the pointer it got
// when adding it.
TEST_P(AddSheetSaveDuplicate, AddsTheMissingFoldersAndFillsAnEmptyNote)
{
    const DuplicateCase &c = GetParam();
    Sheet s;
    Folder *a = s.env.library.createFolder(QStringLiteral("A"));
    Folder *b = s.env.library.createFolder(QStringLiteral("B"));
    Folder *d = s.env.library.createFolder(QStringLiteral("D"));
    AddOptions options;
    options.note = c.savedNote;
    options.folderIds = {b->id};
    Video *saved = s.env.library.add(QUrl(youTube), options).video;

    s.state.setText(youTube);
    s.state.setNoteText(c.typedNote);
    // Folders are toggled in the order D, B, A. The item is already in B, so B keeps its first
    // place without being doubled, and the missing ones follow in the order chosen: B, D, A.
    s.state.toggleFolder(d->id);
    s.state.toggleFolder(b->id);
    s.state.toggleFolder(a->id);
    // Neither is taken over by an item that is already saved.
    s.state.toggleFavorite();
    s.state.chooseCategory(QStringLiteral("travel"));
    s.state.save();

    EXPECT_EQ(s.env.library.count(), 1);
    EXPECT_EQ(saved->folderIds, (QStringList{b->id, d->id, a->id}));
    EXPECT_EQ(saved->note, c.expectedNote);
    EXPECT_FALSE(saved->isFavorite);
    EXPECT_TRUE(saved->categoryName.isEmpty());
    EXPECT_EQ(s.closes.count(), 1);
    ASSERT_EQ(s.notices.count(), 1);
    EXPECT_EQ(s.notices.at(0).at(0).toString(), u"Уже в Mivora — обновили папки и заметку");
    EXPECT_EQ(s.notices.at(0).at(1).toString(), u"checkmark");
    EXPECT_FALSE(s.state.isOpen());
}

// A saved note of blanks counts as empty and may be filled; a real one wins over the typed text.
// The typed note is trimmed first, so blanks leave the saved note alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddSheetSaveDuplicate,
    ::testing::Values(DuplicateCase{"EmptyNoteFilled", "", "  новая  ", "новая"},
                      DuplicateCase{"BlankNoteFilled", "   ", "новая", "новая"},
                      DuplicateCase{"NoteKept", "старая", "новая", "старая"},
                      DuplicateCase{"BlankTypedNoteChangesNothing", "", "   ", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AddSheetSave, ANewItemTakesTheChoicesAndThePreview)
{
    Sheet s;
    Folder *a = s.env.library.createFolder(QStringLiteral("A"));
    Folder *b = s.env.library.createFolder(QStringLiteral("B"));
    Metadata m = titled(QStringLiteral("Монтаж"));
    m.author = QStringLiteral("Film Riot");
    m.authorUrl = QStringLiteral("https://vimeo.com/filmriot");
    m.description = QStringLiteral("Разбор");
    m.thumbnailUrl = QStringLiteral("https://img.example/t.jpg");
    m.aspectRatio = 1.25;
    m.duration = 61.5;
    m.publishedAt = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    s.showPreview(vimeo, m);
    s.state.setNoteText(QStringLiteral("  свет  "));
    s.state.toggleFolder(b->id);
    // Chosen B first and then A, against the order of creation, so the check below shows that the
    // item keeps the order of choosing.
    s.state.toggleFolder(a->id);
    s.state.toggleFavorite();

    // Listeners (the sorter) hear once, and by then the preview is in the item.
    int notifications = 0;
    MetadataState stateSeen = MetadataState::pending;
    // Connected after the folders were made, so their changes are not counted. The item's state is
    // read inside the signal, because a look after save could not tell whether the preview went in
    // before or after the announcement.
    QObject::connect(&s.env.library, &Library::libraryChanged, [&] {
        ++notifications;
        stateSeen = s.front()->metadataState;
    });
    QSignalSpy greeted(&s.env.library, &Library::justAdded);
    s.state.save();

    ASSERT_EQ(s.env.library.count(), 1);
    Video *v = s.front();
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(stateSeen, MetadataState::ready);
    ASSERT_EQ(greeted.count(), 1);
    EXPECT_EQ(greeted.at(0).at(0).toString(), v->id);

    EXPECT_EQ(v->note, u"свет");
    EXPECT_EQ(v->folderIds, (QStringList{b->id, a->id}));
    EXPECT_TRUE(v->isFavorite);
    // The suggestion (editing) is left to the sorter.
    EXPECT_TRUE(v->categoryName.isEmpty());
    EXPECT_FALSE(v->isCategoryManual);

    EXPECT_EQ(v->title, u"Монтаж");
    EXPECT_EQ(v->author, u"Film Riot");
    EXPECT_EQ(v->authorUrl, m.authorUrl);
    EXPECT_EQ(v->summary.toString(), u"Разбор");
    EXPECT_EQ(v->thumbnailUrl, m.thumbnailUrl);
    EXPECT_DOUBLE_EQ(v->aspectRatio, 1.25);
    EXPECT_EQ(v->duration, m.duration);
    EXPECT_EQ(v->publishedAt, m.publishedAt);
    EXPECT_EQ(v->metadataState, MetadataState::ready);
    // The preview counts as the item's first fetch; in the tests without a usable preview the
    // number stays 0.
    EXPECT_EQ(v->fetchAttempts, 1);

    EXPECT_EQ(s.closes.count(), 1);
    ASSERT_EQ(s.notices.count(), 1);
    EXPECT_EQ(s.notices.at(0).at(0).toString(), u"Сохранено в Mivora");
}

// The preview reports where the short link ends, and address, canonical key and source are all
// taken from there. The category chosen by hand is stored without its prefix and marked as manual,
// unlike a mere suggestion, which is not saved.
TEST(AddSheetSave, AFollowedShortLinkGivesTheItemItsFinalAddress)
{
    Sheet s;
    Metadata m = titled(QStringLiteral("Rick"));
    m.resolvedUrl = QUrl(youTube);
    s.showPreview(QStringLiteral("https://bit.ly/3abcDEF"), m);
    s.state.chooseCategory(QStringLiteral("custom:Свадьбы"));
    s.state.save();
    Video *v = s.front();
    EXPECT_EQ(v->url, youTube);
    EXPECT_EQ(v->canonicalKey, LinkParser::canonicalKey(QUrl(youTube)));
    EXPECT_EQ(v->source, Source::youtube);
    EXPECT_EQ(v->customCategory, u"Свадьбы");
    EXPECT_TRUE(v->isCategoryManual);
}

struct UncopiedCase {
    const char *name;
    // Without a value the request is never answered, so the save happens while the preview is
    // still loading.
    std::optional<Metadata> preview;
};
class AddSheetSaveWithoutPreview : public ::testing::TestWithParam<UncopiedCase> {};

// Saving never waits for a preview: the sorter fills the item in later.
TEST_P(AddSheetSaveWithoutPreview, LeavesTheItemToTheSorter)
{
    Sheet s;
    s.state.setText(youTube);
    ASSERT_TRUE(s.fetch.waitFor(1));
    if (GetParam().preview)
        s.fetch.answer(0, *GetParam().preview);
    s.state.save();
    ASSERT_EQ(s.env.library.count(), 1);
    Video *v = s.front();
    EXPECT_EQ(v->metadataState, MetadataState::pending);
    EXPECT_EQ(v->fetchAttempts, 0);
    EXPECT_TRUE(v->title.isEmpty());
    EXPECT_TRUE(v->author.isEmpty());
    // The link's own picture, as the library gives it.
    EXPECT_EQ(v->thumbnailUrl, LinkParser::youTubeThumbnail(QUrl(youTube)));
    EXPECT_EQ(s.notices.at(0).at(0).toString(), u"Сохранено в Mivora");
}

Metadata authorOnly()
{
    Metadata m;
    m.author = QStringLiteral("Someone");
    return m;
}

// An author alone is too little to copy: the item stays pending with even the author left empty,
// exactly as if no answer had come.
INSTANTIATE_TEST_SUITE_P(Cases, AddSheetSaveWithoutPreview,
                         ::testing::Values(UncopiedCase{"StillLoading", std::nullopt},
                                           UncopiedCase{"NoTitleNorPicture", authorOnly()}),
                         [](const auto &info) { return std::string(info.param.name); });

// The new link is still within the typing pause, so the old preview is the last one that arrived.
// Saving must go by the link on screen and leave that title out.
TEST(AddSheetSave, APreviewOfAnotherLinkIsNotSaved)
{
    Sheet s;
    s.showPreview(vimeo, titled(QStringLiteral("Vimeo title")));
    s.state.changed(youTube);
    s.state.save();
    EXPECT_TRUE(s.front()->title.isEmpty());
    EXPECT_EQ(s.front()->metadataState, MetadataState::pending);
}

// The link is valid and would be saved; closing is the one thing that stops it.
TEST(AddSheetSave, AClosedSheetSavesNothing)
{
    Sheet s;
    s.state.setText(vimeo);
    s.state.close();
    s.state.save();
    EXPECT_EQ(s.env.library.count(), 0);
}

} // namespace
