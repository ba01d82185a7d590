/*
 * Holds the search code to one reference, plainSearch, which applies the matching rules by direct
 * substring tests. searchLocal and SearchIndex answer at once, while LibrarySearch takes a
 * question through ask and replies later with a signal, so its cases run the event loop until the
 * reply comes. The random cases keep changing the items between rounds and ask the same index
 * again, which checks how it follows changes as well as how it is built. The ranks used for
 * ordering titles are checked separately against a stable sort.
 */
#include "data/search.h"

#include "core/fmt.h"
#include "core/l10n.h"
#include "data/library.h"
#include "data/library_search.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

struct TempLibrary {
    // Comes before library so that the folder exists when the path is taken and outlives the
    // library.
    QTemporaryDir dir;
    Library library{dir.filePath(QStringLiteral("mivora-library.json"))};
    TempLibrary() { library.load(); }
};

// Adds one item and gives it a title. The link must be one that the library accepts, as the result
// is used unchecked. A link already present would rename the existing item instead of adding
// another.
Video *add(Library &lib, const QString &link, const QString &title, const QStringList &tags = {})
{
    Video *v = lib.add(QUrl(link), {.tags = tags}).video;
    v->title = title;
    // The title was written behind the library's back, so it is reported here.
    lib.changed(v);
    return v;
}

QStringList titles(const QList<Video *> &items)
{
    QStringList out;
    for (const Video *v : items)
        out << v->title;
    return out;
}

// The plain reading of the rules, one substring test per word and item.
QList<Video *> plainSearch(const QList<Video *> &items, const QString &query)
{
    QList<Video *> out;
    const QString q = query.trimmed();
    if (q.isEmpty())
        return out;
    // A hash with no space anywhere in the query asks for a tag. "#travel" is compared as a whole
    // with both tag lists, while "#travel diary" falls through to the word search.
    if (q.startsWith(u'#') &&
        std::none_of(q.begin(), q.end(), [](QChar c) { return c.isSpace(); })) {
        // Lowered but not folded, so ё and е stay different in a tag query. A lone "#" leaves an
        // empty tag, which matches nothing even if an item carries an empty tag.
        const QString tag = q.mid(1).toLower();
        for (Video *v : items) {
            if (!tag.isEmpty() && (v->tags.contains(tag) || v->suggestedTags.contains(tag)))
                out << v;
        }
        return out;
    }
    const QStringList words = Fmt::words(Fmt::fold(q));
    // A query of punctuation alone has no words. Without this exit all_of over an empty list would
    // be true, and every item would match.
    if (words.isEmpty())
        return out;
    for (Video *v : items) {
        if (std::all_of(words.begin(), words.end(),
                        [v](const QString &w) { return v->searchText().contains(w); }))
            out << v;
    }
    return out;
}

class SearchLocal : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The search text includes category titles, which depend on the language, so the language
        // is fixed first.
        L10n::resolve(QStringLiteral("ru"));
        Library &lib = t.library;
        // Library order is newest first: the last added comes first.
        add(lib, QStringLiteral("https://example.com/4"), QStringLiteral("Ёлка в горах"));
        Video *trip =
            add(lib, QStringLiteral("https://example.com/3"), QStringLiteral("Travel diary"));
        trip->suggestedTags = {QStringLiteral("trip")};
        add(lib, QStringLiteral("https://example.com/2"), QStringLiteral("Монтажёр и свет"),
            {QStringLiteral("travel")});
        Video *noted = add(lib, QStringLiteral("https://vimeo.com/1"), QStringLiteral("Без слов"));
        noted->note = QStringLiteral("склейка на 0:42");
        noted->suggestedTags = {QStringLiteral("travel")};
        lib.setCategory(noted, QStringLiteral("custom:Свадьбы"));
    }
    QStringList found(const char *query)
    {
        return titles(searchLocal(t.library.videos(), QString::fromUtf8(query)));
    }
    // GoogleTest builds a new fixture for each case, so edits made in one do not reach another.
    TempLibrary t;
};

} // namespace

TEST_F(SearchLocal, WordsAndTags)
{
    struct Case {
        const char *query;
        QStringList titles;
    };
    // Queries with the titles they must find, in library order. "Без слов" has travel only as a
    // suggested tag, so "#Travel" finds it and the plain word "travel" does not. "Travel diary" is
    // the reverse: it has the word in its title and no such tag.
    const Case cases[] = {
        // Exact tag, user or suggested, and nothing by title.
        {"#Travel", {"Без слов", "Монтажёр и свет"}},
        {"#trav", {}},
        {"#trip", {"Travel diary"}},
        // With a space it is a word search.
        {"#travel diary", {"Travel diary"}},
        {"#", {}},
        {"  !!! — …  ", {}},
        {"", {}},
        // ё and е find each other; order and case do not matter; words match inside words.
        {"елка", {"Ёлка в горах"}},
        {"ГОРАХ ёлк", {"Ёлка в горах"}},
        {"свет монтаже", {"Монтажёр и свет"}},
        {"travel", {"Монтажёр и свет", "Travel diary"}},
        // Note, custom category, source name and host are searched too.
        {"склейка 0:42", {"Без слов"}},
        {"свадьбы", {"Без слов"}},
        {"vimeo", {"Без слов"}},
        {"example com", {"Монтажёр и свет", "Travel diary", "Ёлка в горах"}},
        {"горах nowhere", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(found(c.query), c.titles) << c.query;
}

TEST_F(SearchLocal, FollowsEditsAdditionsRemovalsAndOrder)
{
    Library &lib = t.library;
    ASSERT_EQ(found("горах"), QStringList{"Ёлка в горах"});

    // Items are held by pointer, and this one stays valid through the add below until the item
    // itself is deleted.
    Video *fir = lib.matching(QUrl(QStringLiteral("https://example.com/4")));
    fir->title = QStringLiteral("Сосна у моря");
    lib.changed(fir);
    // The old word has to stop matching as well as the new one start.
    EXPECT_EQ(found("горах"), QStringList());
    EXPECT_EQ(found("моря"), QStringList{"Сосна у моря"});

    add(lib, QStringLiteral("https://example.com/5"), QStringLiteral("Море зимой"));
    // "мор" sits inside both "Море" and "моря"; the item added last comes first.
    EXPECT_EQ(found("мор"), (QStringList{"Море зимой", "Сосна у моря"}));
    lib.deleteItems({fir->id});
    EXPECT_EQ(found("мор"), QStringList{"Море зимой"});

    // Any list of items, in its own order.
    QList<Video *> reversed;
    // Prepending turns the newest-first order around, so the two travel items must come out the
    // other way round than they do from the library.
    for (const auto &v : lib.videos())
        reversed.prepend(v.get());
    EXPECT_EQ(titles(searchLocal(reversed, QStringLiteral("travel"))),
              (QStringList{"Travel diary", "Монтажёр и свет"}));
}

TEST(SearchIndexAgreement, SameAnswersAsPlainMatching)
{
    // Random texts over an alphabet with the awkward cases: folding (ё, ß, É), letters outside
    // the basic plane, emoji, digits, combining marks and punctuation. The index must answer
    // exactly as one substring test per word and item would, also as items change.
    const QStringList pieces = {
        "ёж", "еж", "Straße", "strasse", "ÉCOLE", "ecole", "𝐀𝐁", "🎬",       "42",
        "4",  "a",  "ab",     "b",       "кот",   "котёл", "é",  "e\u0301", "x-y",
        "_",  "·",  " ",      " ",       "\n",    "#",     "Ⅻ",  "½",       QString(QChar(0xd800))};
    // A fixed seed gives the same texts and queries on each run, so a mismatch can be repeated.
    QRandomGenerator rng(11);
    // Joins n random pieces with nothing between them, so neighbours can grow into one longer
    // word, such as "кот" and "ab" into "котab". For n = 0 the text is empty.
    auto text = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += pieces[rng.bounded(int(pieces.size()))];
        return s;
    };
    // Owns all items ever made, including those later dropped from the list, so no pointer that
    // the index has seen dangles during the test.
    std::vector<std::unique_ptr<Video>> store;
    QList<Video *> items;
    for (int i = 0; i < 400; ++i) {
        store.push_back(
            std::make_unique<Video>(QStringLiteral("https://example.com/%1").arg(i), std::nullopt));
        store.back()->title = text(rng.bounded(12));
        store.back()->note = text(rng.bounded(4));
        // Brought to trimmed lower case by hand, because these items are built without a Library
        // to clean their tags. A piece of white space leaves an empty tag.
        store.back()->tags = {text(1).trimmed().toLower()};
        items << store.back().get();
    }
    // One index serves all rounds, so from the second round on it has to bring itself up to date.
    SearchIndex index;
    int compared = 0;
    for (int round = 0; round < 6; ++round) {
        for (int q = 0; q < 150; ++q) {
            // About one query in eight asks for a tag; the others are made of one to three pieces.
            const QString query =
                rng.bounded(8) == 0 ? QStringLiteral("#") + text(1) : text(1 + rng.bounded(3));
            const QList<Video *> expected = plainSearch(items, query);
            ASSERT_EQ(titles(index.search(items, query)), titles(expected)) << query.toStdString();
            // Counts the queries that had something to find. Of the 900 asked, more than 300 must,
            // otherwise the agreement could rest on empty answers alone.
            compared += !expected.isEmpty();
        }
        // Change some items, drop some, add some and shuffle the rest.
        for (Video *v : items) {
            if (rng.bounded(3) == 0)
                v->title = text(rng.bounded(12));
            v->touch(); // a new search text, even when it reads the same
        }
        // Thirty leave from the front and thirty new ones enter at random places, the end
        // included, so the list stays at 400.
        items.remove(0, 30);
        for (int k = 0; k < 30; ++k) {
            store.push_back(std::make_unique<Video>(
                QStringLiteral("https://example.org/%1/%2").arg(round).arg(k), std::nullopt));
            store.back()->title = text(rng.bounded(12));
            items.insert(rng.bounded(int(items.size()) + 1), store.back().get());
        }
        // The first hundred keep their places and the rest move, so the index meets both kinds in
        // one pass.
        std::shuffle(items.begin() + 100, items.end(), std::mt19937(round));
    }
    EXPECT_GT(compared, 300); // the queries did find things
}

TEST(SearchIndexAgreement, ManyTextsAtOnceAsPlainMatching)
{
    // Enough texts for the index to share them out in chunks: words first met in different
    // chunks must become one word, and texts replaced in bulk, or a few at a time, must
    // answer as the new texts.
    const QStringList pieces = {"ёж", "Straße", "ÉCOLE", "𝐀𝐁", "🎬", "42", "кот", "котёл",
                                "a",  "ab",     "x-y",   "·",  " ", " ",  "Ⅻ",   "e\u0301"};
    QRandomGenerator rng(3);
    // Returns text that is already folded, since the plain comparison below searches it as it
    // stands.
    auto text = [&] {
        QString s;
        // The length is drawn once, before the loop starts, and may be 0.
        for (int i = 0, n = rng.bounded(10); i < n; ++i)
            s += pieces[rng.bounded(int(pieces.size()))];
        return Fmt::fold(s);
    };
    std::vector<SearchIndex::Copy> items(5000);
    QStringList texts;
    for (size_t i = 0; i < items.size(); ++i) {
        // Each text starts with a version of its own, 1 to 5000. A changed text later takes the
        // next unused number, the first being 5001, so no version ever stands for two texts.
        items[i].version = i + 1;
        texts << text();
    }
    quint64 versions = items.size();
    // Reads texts by reference, so it returns the current wording. Position i must mean the same
    // item in items and in texts, which is why every move below is made in both.
    const SearchIndex::Texts textAt = [&texts](size_t i) { return texts[qsizetype(i)]; };
    // Counts the different words over all texts. The index must reach the same number, so a word
    // met in several chunks may not be counted twice.
    auto distinctWords = [&] {
        QSet<QString> words;
        for (const QString &t : std::as_const(texts)) {
            for (const QString &w : Fmt::words(t))
                words.insert(w);
        }
        return size_t(words.size());
    };
    SearchIndex index;
    auto compare = [&](const char *when) {
        for (int q = 0; q < 41; ++q) {
            // The first query is always "нов". No piece contains it, so it finds nothing until
            // "новое" is added further down.
            const QString query = q == 0 ? QStringLiteral("нов") : text();
            const QStringList words = Fmt::words(Fmt::fold(query));
            std::vector<quint32> expected;
            // A query without words skips the loop and expects no positions.
            for (qsizetype i = 0; i < texts.size() && !words.isEmpty(); ++i) {
                if (std::all_of(words.begin(), words.end(),
                                [&](const QString &w) { return texts[i].contains(w); }))
                    expected.push_back(quint32(i));
            }
            ASSERT_EQ(index.positions(items, query, textAt), expected)
                << when << ": " << query.toStdString();
        }
    };
    // Called only for the first build. After the later changes positions gets the items directly
    // and has to notice the new versions itself.
    index.prepare(items, textAt);
    EXPECT_EQ(index.words(), distinctWords());
    compare("first build");
    // Most texts change at once, and a new word appears in two chunks.
    for (size_t i = 0; i < items.size(); ++i) {
        // About three texts in four change.
        if (rng.bounded(4) != 0) {
            items[i].version = ++versions;
            // Only positions 7 and 2507 can satisfy the remainder test, and they get the word if
            // their text is among those changed. The leading space keeps it a word of its own.
            texts[qsizetype(i)] = text() + (i % 2500 == 7 ? QStringLiteral(" новое") : QString());
        }
    }
    compare("many changed");
    // Then a few, with items gone and moved.
    items.erase(items.begin() + 100, items.begin() + 400);
    texts.remove(100, 300);
    std::swap(items[0], items[4000]);
    texts.swapItemsAt(0, 4000);
    // Touches five positions: 0, 997, 1994, 2991 and 3988.
    for (size_t i = 0; i < items.size(); i += 997) {
        items[i].version = ++versions;
        texts[qsizetype(i)] = text();
    }
    compare("a few changed");
}

TEST(LowerCaseRanks, OrderAsAStableSortByLowerCaseTitles)
{
    // Equal titles, titles equal but for case, Cyrillic with ё, a capital that lowers to two
    // characters, empty titles and emoji.
    const QStringList table = {"Монтаж",   "монтаж",   "МОНТАЖ", "Ёлка",    "елка",   "ёлка",
                               "Яблоко",   "ящик",     "Zebra",  "apple",   "Apple",  "",
                               "İstanbul", "istanbul", "Straße", "STRASSE", "🎬 кадр", "кадр",
                               "Монтаж",   "b",        "B",      "10",      "9",      ""};
    QRandomGenerator rng(11);
    QStringList titles = table;
    for (int round = 0; round < 20; ++round) {
        std::vector<quint32> expected(size_t(titles.size()));
        std::iota(expected.begin(), expected.end(), quint32(0));
        // The stable sort keeps titles that are equal in lower case in their input order, which
        // makes the expected order unique.
        std::stable_sort(expected.begin(), expected.end(), [&](quint32 a, quint32 b) {
            return titles[a].toLower() < titles[b].toLower();
        });
        const std::vector<quint32> ranks =
            lowerCaseRanks(size_t(titles.size()), [&](size_t i) { return titles[qsizetype(i)]; });
        // Ranks are given per title, not as an order, so the positions are sorted by them, again
        // stably, to compare like with like.
        std::vector<quint32> byRank(expected.size());
        std::iota(byRank.begin(), byRank.end(), quint32(0));
        std::stable_sort(byRank.begin(), byRank.end(),
                         [&](quint32 a, quint32 b) { return ranks[a] < ranks[b]; });
        ASSERT_EQ(byRank, expected) << "round " << round;
        // The order alone would not show it if equal titles got different, rising ranks, because
        // the stable sort would give the same result. So each pair is checked: "Монтаж" and
        // "МОНТАЖ" share a rank, while "Ёлка" and "елка" do not, as lowering the case keeps ё.
        for (qsizetype a = 0; a < titles.size(); ++a) {
            for (qsizetype b = 0; b < titles.size(); ++b)
                ASSERT_EQ(ranks[a] == ranks[b], titles[a].toLower() == titles[b].toLower())
                    << titles[a].toStdString() << " / " << titles[b].toStdString();
        }
        // Shuffled after the checks, so the first round uses the table as written.
        std::shuffle(titles.begin(), titles.end(), std::mt19937(rng.generate()));
    }
}

namespace {

// Unpacks the rows of an answer and checks that the id sent with each one belongs to its item. It
// reads through the pointers, so the items must still exist.
QList<Video *> videos(const QList<ItemRef> &rows)
{
    QList<Video *> out;
    for (const ItemRef &r : rows) {
        EXPECT_EQ(r.id, r.video->id);
        out << r.video;
    }
    return out;
}

// Asks and waits for the answer; fails the test after five seconds without one.
QList<Video *> answer(LibrarySearch &search, const QString &query)
{
    // Empty until an answer arrives, which keeps "no answer yet" apart from an answer with no
    // items.
    std::optional<QList<Video *>> got;
    // Connected before the question is asked, so the answer cannot slip by. An answer to some
    // other question fails the check.
    const auto c = QObject::connect(&search, &LibrarySearch::answered,
                                    [&](const QString &q, const QList<ItemRef> &items) {
                                        EXPECT_EQ(q, query);
                                        got = videos(items);
                                    });
    search.ask(query);
    QElapsedTimer clock;
    clock.start();
    // The reply is delivered through the event loop, so the loop is run in short turns until the
    // reply is in or the time is up.
    while (!got && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The handler refers to local variables of this function, so it must not remain connected once
    // they are gone.
    QObject::disconnect(c);
    EXPECT_TRUE(got.has_value()) << "no answer for " << query.toStdString();
    return got.value_or(QList<Video *>());
}

// Used where titles may repeat: ids show that the very same items were found.
QStringList ids(const QList<Video *> &items)
{
    QStringList out;
    for (const Video *v : items)
        out << v->id;
    return out;
}

// The items in library order as plain pointers. The library still owns them, so a list taken
// before a delete may not be used after it.
QList<Video *> all(const Library &lib)
{
    QList<Video *> out;
    for (const auto &v : lib.videos())
        out << v.get();
    return out;
}

} // namespace

TEST(LibrarySearch, SameAnswersAsPlainMatchingWhileTheLibraryChanges)
{
    L10n::resolve(QStringLiteral("ru"));
    const QStringList pieces = {"ёж", "еж", "Straße", "strasse", "ÉCOLE", "ecole",
                                "🎬",  "42", "кот",    "котёл",   "a",     "ab",
                                " ",  " ",  "x-y",    "#",       "монтаж"};
    QRandomGenerator rng(5);
    auto text = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += pieces[rng.bounded(int(pieces.size()))];
        return s;
    };
    TempLibrary t;
    Library &lib = t.library;
    const QStringList categories = {"editing", "music", "custom:Свадьбы", ""};
    // Adds n items numbered from the given start. The number is part of the link, so ranges must
    // not overlap, or existing items would be rewritten instead of added to.
    auto fill = [&](int from, int n) {
        for (int i = from; i < from + n; ++i) {
            Video *v = add(lib, QStringLiteral("https://site%1.com/v/%2").arg(i % 3).arg(i),
                           text(rng.bounded(8)), {text(1).trimmed().toLower()});
            v->note = text(rng.bounded(3));
            v->suggestedTags = {text(1).trimmed().toLower()};
            const QString category = categories[rng.bounded(int(categories.size()))];
            if (!category.isEmpty())
                lib.setCategory(v, category);
            // The note and the suggested tags were written directly, so the item is reported once
            // more when it is complete.
            lib.changed(v);
        }
    };
    // These items exist before the search is created and reach it as its first copy; later ones
    // reach it as changes.
    fill(0, 300);
    LibrarySearch search(lib);
    int compared = 0;
    for (int round = 0; round < 4; ++round) {
        for (int q = 0; q < 60; ++q) {
            const QString query = rng.bounded(6) == 0 ? QStringLiteral("#") + text(1).trimmed()
                                                      : text(1 + rng.bounded(3));
            // Nothing changes the library between this line and the answer, so both searches see
            // the same items.
            const QList<Video *> expected = plainSearch(all(lib), query);
            ASSERT_EQ(ids(answer(search, query)), ids(expected)) << query.toStdString();
            compared += !expected.isEmpty();
        }
        // Edit some items one by one, some all at once, remove some and add new ones.
        QList<Video *> edited;
        for (const auto &v : lib.videos()) {
            if (rng.bounded(5) == 0) {
                v->title = text(rng.bounded(8));
                v->touch();
                edited << v.get();
            }
        }
        // One report for the whole group; the item at the front is then edited and reported on its
        // own.
        lib.changed(edited);
        lib.videos().front()->summary = text(3);
        lib.videos().front()->touch();
        lib.changed(lib.videos().front().get());
        QSet<QString> gone;
        // The same item may be drawn twice and the set keeps it once, so up to twenty are removed.
        for (int k = 0; k < 20; ++k)
            gone << lib.videos()[rng.bounded(int(lib.videos().size()))]->id;
        lib.deleteItems(gone);
        // Starts at 1000, 2000 and so on, clear of the first 300 links and of earlier rounds.
        fill(1000 * (round + 1), 20);
    }
    EXPECT_GT(compared, 100);
}

TEST(LibrarySearch, AnswersAQuestionAskedBeforeTheIndexIsReady)
{
    L10n::resolve(QStringLiteral("ru"));
    TempLibrary t;
    {
        Library::Batch batch(t.library);
        for (int i = 0; i < 3000; ++i)
            add(t.library, QStringLiteral("https://example.com/%1").arg(i),
                QStringLiteral("Клип номер %1").arg(i));
    }
    LibrarySearch search(t.library);
    // The index is prepared apart from this thread and the event loop has not run since the
    // constructor, so the question below is asked while it is still being built.
    EXPECT_FALSE(search.ready());
    // 299, 1299, 2299 and 2990…2999
    EXPECT_EQ(answer(search, QStringLiteral("номер 299")).size(), 13);
    EXPECT_TRUE(search.ready());
}

TEST(LibrarySearch, ChangesRightAfterTheFirstCopyComeAfterIt)
{
    // The first copy of a loaded library is taken in one step; what changes before the
    // search thread has taken it in must still win, and what is removed must stay away.
    L10n::resolve(QStringLiteral("ru"));
    TempLibrary t;
    {
        Library::Batch batch(t.library);
        for (int i = 0; i < 9000; ++i)
            add(t.library, QStringLiteral("https://example.com/%1").arg(i),
                QStringLiteral("Клип %1").arg(i));
    }
    LibrarySearch search(t.library);
    // A position in the middle of the copy, away from both ends.
    Video *renamed = t.library.videos()[4500].get();
    renamed->title = QStringLiteral("Закат");
    renamed->touch();
    t.library.changed(renamed);
    QSet<QString> gone;
    // Takes every third position, 0 to 8997, and 4500 is one of them. The renamed item is
    // therefore removed too, and "закат" must find nothing. The ids are collected first and
    // deleted together, so positions do not shift during the loop.
    for (int i = 0; i < 9000; i += 3)
        gone << t.library.videos()[size_t(i)]->id;
    t.library.deleteItems(gone);
    for (const QString query : {"закат", "клип", "клип 45"})
        EXPECT_EQ(ids(answer(search, query)), ids(plainSearch(all(t.library), query)))
            << query.toStdString();
}

TEST(LibrarySearch, OnlyTheNewestQuestionIsAnswered)
{
    TempLibrary t;
    add(t.library, QStringLiteral("https://example.com/1"), QStringLiteral("Горы"));
    add(t.library, QStringLiteral("https://example.com/2"), QStringLiteral("Море"));
    LibrarySearch search(t.library);
    QStringList heard;
    QObject::connect(&search, &LibrarySearch::answered,
                     [&](const QString &q, const QList<ItemRef> &) { heard << q; });
    // Two questions are replaced before the event loop runs, and answer() asks a third; only that
    // one may be heard.
    search.ask(QStringLiteral("гор"));
    search.ask(QStringLiteral("мор"));
    EXPECT_EQ(titles(answer(search, QStringLiteral("море"))), QStringList{"Море"});
    // One more turn of the loop gives a late answer to an earlier question the chance to show up.
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, QStringList{"море"});
}

TEST(LibrarySearch, NeverAnswersWithRemovedItems)
{
    TempLibrary t;
    for (int i = 0; i < 50; ++i)
        add(t.library, QStringLiteral("https://example.com/%1").arg(i), QStringLiteral("Закат"));
    LibrarySearch search(t.library);
    // Makes sure that the index is built and finds all fifty before the race is set up.
    ASSERT_EQ(answer(search, QStringLiteral("закат")).size(), 50);

    // The question leaves before the removal; its answer comes after it.
    std::optional<QList<Video *>> got;
    QObject::connect(&search, &LibrarySearch::answered,
                     [&](const QString &, const QList<ItemRef> &items) { got = videos(items); });
    // No events are processed between the question and the delete, so the answer is delivered to a
    // library that has already lost ten items.
    search.ask(QStringLiteral("закат"));
    QSet<QString> gone;
    for (int i = 0; i < 10; ++i)
        gone << t.library.videos()[i]->id;
    t.library.deleteItems(gone);
    QElapsedTimer clock;
    clock.start();
    while (!got && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(got.has_value());
    // All items share the title, so the answer must be exactly the forty that are left, in library
    // order.
    EXPECT_EQ(ids(*got), ids(all(t.library)));
}

TEST(LibrarySearch, CategoryTitlesFollowTheLanguage)
{
    L10n::resolve(QStringLiteral("ru"));
    TempLibrary t;
    Video *v = add(t.library, QStringLiteral("https://example.com/1"), QStringLiteral("Без слов"));
    t.library.setCategory(v, QStringLiteral("editing"));
    LibrarySearch search(t.library);
    EXPECT_EQ(answer(search, QStringLiteral("монтаж")).size(), 1);
    L10n::resolve(QStringLiteral("en"));
    // Changing the language alters category titles without editing any item, so the search has to
    // be told to take all texts again.
    search.refreshAll();
    EXPECT_EQ(answer(search, QStringLiteral("editing")).size(), 1);
    EXPECT_EQ(answer(search, QStringLiteral("монтаж")).size(), 0);
    // The language is shared by the whole process, so it is set to Russian again for later cases.
    L10n::resolve(QStringLiteral("ru"));
}

TEST(LibrarySearch, LongQueriesBrokenCharactersAndFoldingAsPlainMatching)
{
    // The index answers from each text's words alone, which the worker keeps instead of the
    // texts: queries of more than 32 words go through it in groups, and a lone surrogate in a
    // text parts words as any other separator.
    L10n::resolve(QStringLiteral("ru"));
    TempLibrary t;
    Library &lib = t.library;
    // Four letters times ten give 40 words, "zaa" to "zdj". At 32 words a group, a query of all of
    // them needs a second group of 8.
    QStringList many; // distinct and of one length, so that none is inside another
    for (char a = 'a'; a < 'e'; ++a) {
        for (char b = 'a'; b < 'k'; ++b)
            many << QStringLiteral("z%1%2").arg(QChar(a)).arg(QChar(b));
    }
    // The lone surrogate splits this into the words "x" and "y", which is why "y странный" finds
    // the item.
    const QString broken = QStringLiteral("x") + QChar(0xd800) + QStringLiteral("y");
    add(lib, QStringLiteral("https://example.com/1"), QStringLiteral("Ёлка и 𝐀𝐁 КОТ"));
    Video *words = add(lib, QStringLiteral("https://example.com/2"), QStringLiteral("Straße"));
    words->note = many.join(u' ');
    lib.changed(words);
    Video *odd =
        add(lib, QStringLiteral("https://example.com/3"), QStringLiteral("Странный ") + broken);
    add(lib, QStringLiteral("https://example.com/4"), QStringLiteral("Поездка"),
        {QStringLiteral("trip")});
    LibrarySearch search(lib);

    const QString all40 = many.join(u' ');
    // Removing one group's result from the match would show here: "кот" and "ко" occur only in
    // another item, so adding either to the 40 words must empty the answer. The query of 33 words
    // and "straße" also crosses into the second group. "#TRIP кот" has a space, so it is a word
    // search, and no item has both words.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {all40, {"Straße"}},
        {all40.toUpper() + QStringLiteral(" STRASSE"), {"Straße"}},
        {all40 + QStringLiteral(" кот"), {}},
        {all40 + QStringLiteral(" ко"), {}}, // the shortest word, in the last group
        {many.mid(0, 33).join(u' ') + QStringLiteral(" straße"), {"Straße"}},
        {QStringLiteral("ЕЛКА 𝐀𝐁"), {"Ёлка и 𝐀𝐁 КОТ"}},
        {QStringLiteral("𝐁"), {"Ёлка и 𝐀𝐁 КОТ"}},
        {QStringLiteral("#trip"), {"Поездка"}},
        {QStringLiteral("#TRIP кот"), {}},
        {QStringLiteral("y странный"), {"Странный " + broken}},
    };
    // The expected titles are written by hand, so the three searches are checked against them and
    // not merely against each other.
    for (const auto &[query, expected] : cases) {
        EXPECT_EQ(titles(answer(search, query)), expected) << query.toStdString();
        EXPECT_EQ(titles(searchLocal(lib.videos(), query)), expected) << query.toStdString();
        EXPECT_EQ(titles(plainSearch(all(lib), query)), expected) << query.toStdString();
    }

    // A changed item is indexed anew from its new text.
    odd->title = QStringLiteral("Другой ") + broken;
    lib.changed(odd);
    EXPECT_EQ(titles(answer(search, QStringLiteral("другой y"))), QStringList{odd->title});
    EXPECT_EQ(titles(answer(search, QStringLiteral("странный"))), QStringList());
}
