/*
 * Checks how items and folders are decoded from JSON and written back, what a Video derives from
 * its link and fields, and how Utf8Text stores long texts. The JSON tests decode through a
 * JsonFixture, and the round trip feeds the writer's own output to the same reader. The TextPool
 * tests compare buffer addresses as well as values, because equal text alone does not show that a
 * copy is shared. The interface language is state outside the items: the test of titles switches
 * it and leaves it at Russian.
 */
#include "core/l10n.h"
#include "data/json_fixture.h"
#include "data/video.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// An empty result means the object was skipped, while a JsonTypeError passes through to the
// caller. The fixture dies on return, so the Video must own whatever it took from the parsed
// document.
std::optional<Video> read(const std::string &json)
{
    JsonFixture f;
    return Video::fromJson(f.parse(json));
}
} // namespace

// Covers a missing link, two wrong types, a relative path and a scheme that is not a web page. A
// url of the wrong type gives an empty result here, not the exception that a wrong title causes.
TEST(VideoJson, ObjectsWithoutUsableUrlAreSkipped)
{
    for (const char *json : {R"({})", R"({"url": 42})", R"({"url": null})",
                             R"({"url": "clip.mp4"})", R"({"url": "mailto:someone@example.com"})"})
        EXPECT_FALSE(read(json)) << json;
}

TEST(VideoJson, OnlyUrlGivesACompleteRecord)
{
    // Taken before decoding, so that it is a lower bound for the creation time filled in when the
    // JSON has none.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const auto v = read(R"({"url": "https://www.youtube.com/shorts/abcdefghijk"})");
    ASSERT_TRUE(v);
    // The JSON has no id, so one is generated on reading; its value cannot be known here and only
    // the length is pinned.
    EXPECT_EQ(v->id.size(), 36);
    EXPECT_EQ(v->source, Source::youtube);
    EXPECT_FALSE(v->canonicalKey.isEmpty());
    EXPECT_DOUBLE_EQ(v->aspectRatio, 0.5625); // a Short is portrait
    EXPECT_GE(v->createdAt, before);
    // Both missing dates must get the same instant. Two separate clock readings could differ by a
    // millisecond and fail here.
    EXPECT_EQ(v->createdAt, v->updatedAt);
    EXPECT_EQ(v->metadataState, MetadataState::pending);
    EXPECT_TRUE(v->title.isEmpty());
    EXPECT_TRUE(v->tags.isEmpty());
    EXPECT_FALSE(v->thumbnailUrl);
}

// Bad values for these keys fall back to a default or are converted, so one odd value does not
// cost the whole item.
TEST(VideoJson, ForgivingKeys)
{
    const auto v = read(R"({"url": "https://example.com/a", "metadataState": "sleeping",
        "platform": "myspace", "createdAt": 1.7e9, "updatedAt": "not a date",
        "tags": ["a", 3, null, "b"], "fetchAttempts": 2.9, "aspectRatio": 2})");
    ASSERT_TRUE(v);
    // An unknown state name reads as pending, the same as a missing one.
    EXPECT_EQ(v->metadataState, MetadataState::pending);
    EXPECT_EQ(v->source, Source::web);
    // A numeric date counts seconds since the epoch: 1.7e9 seconds become 1'700'000'000'000
    // milliseconds.
    EXPECT_EQ(v->createdAt.toMSecsSinceEpoch(), 1'700'000'000'000);
    // An unreadable date becomes the time of decoding. The clock is read again here, later than in
    // the decoder, hence the allowance of five seconds.
    EXPECT_LE(qAbs(v->updatedAt.secsTo(QDateTime::currentDateTimeUtc())), 5);
    // Elements that are not strings are dropped and the rest keep their order, so 3 and null
    // vanish from between "a" and "b".
    EXPECT_EQ(v->tags, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The fraction is cut off, not rounded: 2.9 gives 2, not 3.
    EXPECT_EQ(v->fetchAttempts, 2);
    EXPECT_DOUBLE_EQ(v->aspectRatio, 2.0);
}

// For these keys a wrong type throws and no Video comes back at all. A plain string in place of
// the tags array throws too, although a wrong element inside the array is only dropped.
TEST(VideoJson, WrongTypesAbortTheDecoding)
{
    for (const char *json : {R"({"url": "https://example.com", "title": 5})",
                             R"({"url": "https://example.com", "isFavorite": "yes"})",
                             R"({"url": "https://example.com", "tags": "a,b"})",
                             R"({"url": "https://example.com", "summary": ["text"]})",
                             R"({"url": "https://example.com", "duration": "12"})"}) {
        EXPECT_THROW(read(json), JsonTypeError) << json;
    }
}

// The values set here differ from the defaults where they can, so that a key lost by the writer or
// ignored by the reader shows up as a difference.
TEST(VideoJson, WriteThenReadKeepsEveryField)
{
    Video v(QStringLiteral("https://vimeo.com/123456"),
            QStringLiteral("https://i.vimeocdn.com/x.jpg"));
    // The quotes and the newline must be escaped in JSON and come back as the same characters.
    v.title = QStringLiteral("Свет \"в\" горах\n");
    v.isTitleCustom = true;
    v.author = QStringLiteral("Автор");
    v.authorUrl = QStringLiteral("https://vimeo.com/someone");
    // The emoji lies outside the basic plane: two UTF-16 units in the QString, four bytes in
    // UTF-8. Handling the units one by one would break it.
    v.summary = QStringLiteral("описание 😀");
    v.note = QStringLiteral("склейка на 0:42");
    v.tags = {QStringLiteral("свет"), QStringLiteral("горы")};
    // Compared exactly further down, not with a tolerance, so the writer must put out enough
    // digits to restore the very same double.
    v.aspectRatio = 1.3333333333333333;
    v.duration = 3725.5;
    v.isFavorite = true;
    v.isWatched = true;
    // The odd milliseconds here and in the next date show whether dates keep them: cut to whole
    // seconds, 1'600'000'100'999 would come back as 1'600'000'100'000.
    v.createdAt = QDateTime::fromMSecsSinceEpoch(1'600'000'000'001);
    v.updatedAt = QDateTime::fromMSecsSinceEpoch(1'600'000'100'999);
    v.lastOpenedAt = QDateTime::fromMSecsSinceEpoch(1'600'000'200'000);
    v.publishedAt = QDateTime::fromMSecsSinceEpoch(1'500'000'000'000);
    v.metadataState = MetadataState::failed;
    v.fetchAttempts = 3;
    v.categoryName = QStringLiteral("other");
    v.isCategoryManual = true;
    v.suggestedTags = {QStringLiteral("t")};
    v.classifiedAt = QDateTime::fromMSecsSinceEpoch(1'600'000'300'000);
    v.aiSummary = QStringLiteral("итог");
    v.customCategory = QStringLiteral("Свадьбы");
    v.folderIds = {QStringLiteral("F1"), QStringLiteral("F2")};

    JsonWriter w;
    v.toJson(w);
    const auto back = read(std::string(w.view()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, v.id);
    EXPECT_EQ(back->url, v.url);
    EXPECT_EQ(back->canonicalKey, v.canonicalKey);
    EXPECT_EQ(back->source, v.source);
    EXPECT_EQ(back->title, v.title);
    EXPECT_EQ(back->isTitleCustom, v.isTitleCustom);
    EXPECT_EQ(back->author, v.author);
    EXPECT_EQ(back->authorUrl, v.authorUrl);
    EXPECT_EQ(back->summary, v.summary);
    EXPECT_EQ(back->note, v.note);
    EXPECT_EQ(back->tags, v.tags);
    EXPECT_EQ(back->thumbnailUrl, v.thumbnailUrl);
    EXPECT_EQ(back->aspectRatio, v.aspectRatio);
    EXPECT_EQ(back->duration, v.duration);
    EXPECT_EQ(back->isFavorite, v.isFavorite);
    EXPECT_EQ(back->isWatched, v.isWatched);
    EXPECT_EQ(back->createdAt, v.createdAt);
    EXPECT_EQ(back->updatedAt, v.updatedAt);
    EXPECT_EQ(back->lastOpenedAt, v.lastOpenedAt);
    EXPECT_EQ(back->publishedAt, v.publishedAt);
    EXPECT_EQ(back->metadataState, v.metadataState);
    EXPECT_EQ(back->fetchAttempts, v.fetchAttempts);
    EXPECT_EQ(back->categoryName, v.categoryName);
    EXPECT_EQ(back->isCategoryManual, v.isCategoryManual);
    EXPECT_EQ(back->suggestedTags, v.suggestedTags);
    EXPECT_EQ(back->classifiedAt, v.classifiedAt);
    EXPECT_EQ(back->aiSummary, v.aiSummary);
    EXPECT_EQ(back->customCategory, v.customCategory);
    EXPECT_EQ(back->folderIds, v.folderIds);

    // Absent values are written as null, every key present, in order.
    Video bare(QStringLiteral("https://example.com/page"), std::nullopt);
    JsonWriter w2;
    bare.toJson(w2);
    const std::string text(w2.view());
    EXPECT_NE(text.find("\"authorURL\":null"), std::string::npos);
    // Looking for both pairs as one string also pins that isFavorite directly follows duration,
    // with no whitespace between them.
    EXPECT_NE(text.find("\"duration\":null,\"isFavorite\":false"), std::string::npos);
    EXPECT_LT(text.find("\"platform\":\"web\""), text.find("\"folderIDs\":[]"));
}

TEST(VideoJson, TextsItemsHaveInCommonComeFromThePoolAsOneCopy)
{
    // "кино" stands in both tags and suggestedTags to test sharing across fields. The 5 is
    // dropped, which leaves suggestedTags with one element.
    const std::string json = R"({"url": "https://example.com/a", "title": "Заголовок",
        "note": "Заметка", "thumbnailURL": "https://example.com/t.jpg",
        "author": "Канал", "authorURL": "https://www.youtube.com/@kanal",
        "category": "editing", "customCategory": "Моё", "tags": ["свет", "кино"],
        "suggestedTags": ["кино", 5], "folderIDs": ["F1"]})";
    TextPool pool;
    JsonFixture fa, fb, fc, fd;
    auto a = Video::fromJson(fa.parse(json), pool);
    auto b = Video::fromJson(fb.parse(json), pool);
    // The same two tags as in the first items but in the opposite order: the elements can be
    // shared, the list cannot.
    auto c = Video::fromJson(
        fc.parse(R"({"url": "https://example.com/c", "tags": ["кино", "свет"]})"), pool);
    // Joined together, these tags give "киносвет", just like those of c. A pool that told lists
    // apart by their joined text alone would mix the two up.
    auto d = Video::fromJson(
        fd.parse(R"({"url": "https://example.com/d", "tags": ["кинос", "вет"]})"), pool);
    ASSERT_TRUE(a && b && c && d);

    // QString is implicitly shared, so equal addresses mean one buffer held by both, not merely
    // equal contents.
    auto same = [](const QString &x, const QString &y) {
        return x == y && x.constData() == y.constData();
    };
    EXPECT_TRUE(same(a->author, b->author));
    EXPECT_TRUE(same(*a->authorUrl, *b->authorUrl));
    EXPECT_TRUE(same(a->categoryName, b->categoryName));
    EXPECT_TRUE(same(a->customCategory, b->customCategory));
    EXPECT_TRUE(same(a->folderIds.at(0), b->folderIds.at(0)));
    // Equal lists share their array; another list still shares its elements.
    EXPECT_EQ(a->tags, QStringList({u"свет"_s, u"кино"_s}));
    EXPECT_EQ(a->tags.constData(), b->tags.constData());
    EXPECT_EQ(a->suggestedTags, QStringList{u"кино"_s});
    EXPECT_EQ(a->suggestedTags.constData(), b->suggestedTags.constData());
    EXPECT_NE(c->tags.constData(), a->tags.constData());
    EXPECT_TRUE(same(c->tags.at(0), a->tags.at(1)));
    EXPECT_TRUE(same(a->suggestedTags.at(0), a->tags.at(1)));
    // The same bytes split otherwise are another list.
    EXPECT_EQ(d->tags, QStringList({u"кинос"_s, u"вет"_s}));

    // Each item's own texts stay its own, equal or not.
    for (auto field : {&Video::title, &Video::note, &Video::url})
        EXPECT_NE(((*a).*field).constData(), ((*b).*field).constData());
    EXPECT_EQ(*a->thumbnailUrl, *b->thumbnailUrl);
    // The thumbnail link is equal in both items yet held separately, unlike the author link, which
    // is pooled.
    EXPECT_NE(a->thumbnailUrl->constData(), b->thumbnailUrl->constData());

    // An edit changes only the item edited.
    a->author.append(u'!');
    // These edits detach the item from the shared buffers, so they must come after the address
    // checks above. The lists of b and c must not see them.
    a->tags.append(u"звук"_s);
    a->tags[0] = u"тень"_s;
    EXPECT_EQ(b->author, u"Канал");
    EXPECT_EQ(b->tags, QStringList({u"свет"_s, u"кино"_s}));
    EXPECT_EQ(c->tags, QStringList({u"кино"_s, u"свет"_s}));
}

TEST(VideoJson, PoolsThatSettleGiveTheirItemsTheSameCopies)
{
    TextPool::Shared shared;
    TextPool first, second;
    JsonFixture fa, fb, fc;
    auto a = Video::fromJson(fa.parse(R"({"url": "https://example.com/a", "author": "Канал",
        "authorURL": "https://example.com/@k", "tags": ["свет", "кино"]})"),
                             first);
    auto b = Video::fromJson(fb.parse(R"({"url": "https://example.com/b", "author": "Канал",
        "authorURL": "https://example.com/@k", "tags": ["свет", "кино"],
        "folderIDs": ["кино", "звук"]})"),
                             second);
    ASSERT_TRUE(a && b);
    // The shared store is still empty, so the copies of the first pool become the shared ones and
    // nothing needs replacing.
    EXPECT_TRUE(first.settle(shared).isEmpty());
    // Each pool made its own copy, so the texts are equal but stored twice until the replacements
    // are applied.
    EXPECT_NE(a->author.constData(), b->author.constData());
    // Settling does not change items already read. It returns the replacements, and each item has
    // to be given them through useShared.
    const TextPool::Replacements r = second.settle(shared);
    b->useShared(r);
    // This item already holds the shared copies, so replacements from the other pool must leave it
    // matching b.
    a->useShared(r);
    EXPECT_EQ(a->author.constData(), b->author.constData());
    EXPECT_EQ(a->authorUrl->constData(), b->authorUrl->constData());
    EXPECT_EQ(a->tags.constData(), b->tags.constData());
    // A new list is made of the shared copies of its elements.
    EXPECT_EQ(b->folderIds, QStringList({u"кино"_s, u"звук"_s}));
    EXPECT_EQ(b->folderIds.at(0).constData(), a->tags.at(1).constData());
    EXPECT_EQ(b->author, u"Канал");

    // Later reads from the settled pool give the shared copies at once.
    auto c = Video::fromJson(fc.parse(R"({"url": "https://example.com/c", "author": "Канал",
        "tags": ["свет", "кино"]})"),
                             second);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->author.constData(), a->author.constData());
    EXPECT_EQ(c->tags.constData(), a->tags.constData());
    // The last item brought in no pooled text or list that the shared store lacked, so there is
    // nothing to replace.
    EXPECT_TRUE(second.settle(shared).isEmpty());
}

// Only the name and keywords are given; the rest is filled in. As with items, a keyword that is
// not a string is dropped, while a name of the wrong type throws.
TEST(VideoJson, FolderDefaults)
{
    JsonFixture f;
    const Folder folder =
        Folder::fromJson(f.parse(R"({"name": "Референсы", "autoKeywords": ["свет", 1]})"));
    EXPECT_EQ(folder.symbol, u"folder");
    EXPECT_EQ(folder.sortIndex, 0);
    EXPECT_EQ(folder.id.size(), 36);
    EXPECT_EQ(folder.autoKeywords, QStringList{QStringLiteral("свет")});
    EXPECT_THROW(Folder::fromJson(f.parse(R"({"name": 3})")), JsonTypeError);
}

TEST(VideoDerived, AspectRatioDefaults)
{
    // No ratio is given, so it must follow from the link: 9:16 is 0.5625, pins are 2:3 and the
    // rest 16:9. An ordinary YouTube link is wide, although a Short from the same site is
    // portrait.
    struct Case {
        const char *url;
        double ratio;
    };
    const Case cases[] = {
        {"https://www.instagram.com/p/ABC123/", 0.5625},
        {"https://www.tiktok.com/@someone/video/7234567890123456789", 0.5625},
        {"https://www.threads.net/@someone/post/ABC", 0.5625},
        {"https://www.pinterest.com/pin/123456/", 2.0 / 3.0},
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", 16.0 / 9.0},
        {"https://example.com/article", 16.0 / 9.0},
    };
    for (const Case &c : cases) {
        Video v(QString::fromLatin1(c.url), std::nullopt);
        EXPECT_DOUBLE_EQ(v.aspectRatio, c.ratio) << c.url;
    }
    // A given source decides when the link is not portrait by itself.
    Video given(QStringLiteral("https://example.com/x"), std::nullopt, {.source = Source::tiktok});
    EXPECT_DOUBLE_EQ(given.aspectRatio, 0.5625);
}

TEST(VideoDerived, TitlesCategoriesAndShape)
{
    // The expected titles are translated, so the language has to be set first.
    L10n::resolve(QStringLiteral("en"));
    Video yt(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"), std::nullopt);
    EXPECT_EQ(yt.displayTitle(), u"Video from YouTube");
    Video page(QStringLiteral("https://example.com/some/page"), std::nullopt);
    EXPECT_EQ(page.displayTitle(), u"example.com");
    page.title = QStringLiteral("Own");
    EXPECT_EQ(page.displayTitle(), u"Own");
    // The same object now answers in Russian, so the fallback title is built when asked for and
    // not stored in the item.
    L10n::resolve(QStringLiteral("ru"));
    EXPECT_EQ(yt.displayTitle(), u"Видео из YouTube");

    yt.aspectRatio = 9.0 / 16.0;
    // The grid limits extreme shapes: 0.5625 is raised to 0.75, and below 21:9, about 2.33, is
    // lowered to 16:9, about 1.78.
    EXPECT_DOUBLE_EQ(yt.gridAspect(), 0.75);
    yt.aspectRatio = 21.0 / 9.0;
    EXPECT_DOUBLE_EQ(yt.gridAspect(), 16.0 / 9.0);

    EXPECT_FALSE(yt.category());
    EXPECT_EQ(yt.categoryIcon(), u"sparkles");
    yt.setCategory(ItemCategory::sound);
    EXPECT_TRUE(yt.isMusic());
    EXPECT_EQ(yt.categoryKey(), u"sound");
    EXPECT_EQ(yt.categoryIcon(), u"waveform");
    // The custom category takes precedence while categoryName still says "sound", so the item
    // stops counting as music and its icon returns to the general one.
    yt.customCategory = QStringLiteral("Weddings");
    EXPECT_FALSE(yt.isMusic());
    EXPECT_EQ(yt.categoryKey(), u"custom:Weddings");
    EXPECT_EQ(yt.categoryTitle(), u"Weddings");
    EXPECT_EQ(yt.categoryIcon(), u"sparkles");
    // A name this program does not know gives no category and no title. The custom category must
    // be cleared as well, or its own title would still be returned.
    yt.categoryName = QStringLiteral("fromANewerVersion");
    yt.customCategory.clear();
    EXPECT_FALSE(yt.category());
    EXPECT_FALSE(yt.categoryTitle());
}

TEST(VideoDerived, SearchTextIsFoldedAndCachedUntilTouch)
{
    Video v(QStringLiteral("https://Example.com/x"), std::nullopt);
    v.title = QStringLiteral("Ёлка Café");
    v.tags = {QStringLiteral("свет"), QStringLiteral("горы")};
    // This first call fills the cache, so it has to come before the note is changed. Folding
    // lowers case and strips marks: "Ё" becomes "е" and "é" becomes "e".
    const QString text = v.searchText();
    EXPECT_TRUE(text.startsWith(u"елка cafe\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"свет горы"));
    EXPECT_TRUE(text.contains(u"example.com"));
    // A plain assignment to a field does not reach the cache; the new note can be found only after
    // touch().
    v.note = QStringLiteral("Новая заметка");
    EXPECT_EQ(v.searchText(), text); // cached
    v.touch();
    EXPECT_TRUE(v.searchText().contains(u"новая заметка"));
}

namespace {
// Both long samples must reach Utf8Text::CompressFrom, since the tests below expect them to be
// compressed.
const QString longAscii = QStringLiteral(
    "Full walkthrough of the edit, from the first cut to the export settings.\n\n"
    "0:00 Intro\n0:42 Importing the footage\n3:15 Rough cut\n7:58 Colour\n12:30 Sound\n"
    "15:02 Export\n\nGear: https://example.com/gear?ref=desc\nLUTs: https://example.com/luts\n"
    "Patreon: https://patreon.com/someone \"thanks\" to everyone who supports the channel!\n"
    "#editing #premiere #color");
// Cyrillic letters take two bytes each in UTF-8 and the emoji four, so this sample covers
// multi-byte text where the other is plain ASCII.
const QString longCyrillic = QStringLiteral(
    "Сегодня разбираем монтаж свадебного фильма от начала до конца: как отобрать дубли, "
    "собрать черновую сборку, выровнять цвет и звук, и что делать, если клиент просит "
    "переделать финал за день до сдачи.\n\n"
    "Таймкоды:\n0:00 Вступление\n1:10 Отбор материала\n5:45 Черновая сборка\n"
    "11:20 Цветокоррекция\n18:05 Звук\n\nКурс по монтажу: https://example.ru/kurs\n"
    "Пишите вопросы в комментариях 😀");
} // namespace

TEST(Utf8Text, LongTextsAreKeptCompressedAndReadBackUnchanged)
{
    // The two cases at the limit differ by one letter: CompressFrom - 1 stays plain, CompressFrom
    // itself is compressed. The letter "a" is one byte, so characters and bytes count the same
    // there.
    const struct {
        const char *name;
        QString text;
        bool compressed;
    } cases[] = {
        {"empty", QString(), false},
        {"short", QStringLiteral("склейка на 0:42, https://example.com"), false},
        {"just under the limit", QString(Utf8Text::CompressFrom - 1, u'a'), false},
        {"at the limit", QString(Utf8Text::CompressFrom, u'a'), true},
        {"long ASCII", longAscii, true},
        {"long Cyrillic", longCyrillic, true},
        {"Cyrillic repeated", longCyrillic.repeated(20), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray utf8 = c.text.toUtf8();
        const Utf8Text fromString(c.text);
        // The size is passed along, so the text is bounded by its length and not by a terminating
        // zero.
        const Utf8Text fromBytes = Utf8Text::fromUtf8({utf8.constData(), size_t(utf8.size())});
        for (const Utf8Text &t : {fromString, fromBytes}) {
            EXPECT_EQ(t.isCompressed(), c.compressed);
            EXPECT_EQ(t.isEmpty(), c.text.isEmpty());
            EXPECT_EQ(t.toString(), c.text);
            EXPECT_EQ(t.utf8(), utf8);
            if (c.compressed) {
                EXPECT_LT(t.storedSize(), utf8.size());
            }
        }
        // The way a text came in, as UTF-16 or as UTF-8 bytes, must not affect equality.
        EXPECT_EQ(fromString, fromBytes);
        EXPECT_EQ(Utf8Text(fromString), fromString);
    }
}

TEST(Utf8Text, EqualityLooksAtTheTextNotTheCopy)
{
    const Utf8Text a(longCyrillic);
    ASSERT_TRUE(a.isCompressed());
    // Compressed apart, on another thread: still equal.
    Utf8Text b;
    // Joining at once makes the thread's write to b complete and visible before b is read.
    std::thread([&b] { b = Utf8Text(longCyrillic); }).join();
    EXPECT_EQ(a, b);
    QString changed = longCyrillic;
    // Turns "фильма" into "фильжа". Both letters take two bytes in UTF-8, so the length stays the
    // same and only the content can tell the texts apart. Writing through the index detaches this
    // copy, so the constant is not altered.
    changed[40] = u'ж';
    EXPECT_FALSE(a == Utf8Text(changed));
    EXPECT_FALSE(a == Utf8Text(longAscii));
    EXPECT_FALSE(a == Utf8Text());
}

TEST(Utf8Text, ThreadsReadOneCompressedTextAtOnce)
{
    // Search folds shared copies on several threads.
    const SearchParts parts{.title = QStringLiteral("Монтаж"), .summary = longCyrillic + longAscii};
    // Without compression the threads would not be reading a compressed text at once, and the test
    // would prove nothing.
    ASSERT_TRUE(parts.summary.isCompressed());
    // Folded on one thread before the others start, as the reference for their results.
    const QString folded = parts.fold();
    // Mismatches are counted instead of asserted in the loop, so a failure gives one report rather
    // than up to 4 × 200 = 800. The counter is atomic because the threads may raise it together.
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (parts.fold() != folded || parts.summary.toString() != longCyrillic + longAscii)
                    ++wrong;
            }
        });
    // The threads use the locals by reference, so they must all finish before the count is read
    // and the locals go away.
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}
