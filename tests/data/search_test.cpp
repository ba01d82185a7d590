#include "data/search.h"

#include "core/fmt.h"
#include "core/l10n.h"
#include "data/library.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct TempLibrary {
    QTemporaryDir dir;
    Library library{dir.filePath(QStringLiteral("mivora-library.json"))};
    TempLibrary() { library.load(); }
};

Video *add(Library &lib, const QString &link, const QString &title, const QStringList &tags = {})
{
    Video *v = lib.add(QUrl(link), {.tags = tags}).video;
    v->title = title;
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
    if (q.startsWith(u'#') &&
        std::none_of(q.begin(), q.end(), [](QChar c) { return c.isSpace(); })) {
        const QString tag = q.mid(1).toLower();
        for (Video *v : items) {
            if (!tag.isEmpty() && (v->tags.contains(tag) || v->suggestedTags.contains(tag)))
                out << v;
        }
        return out;
    }
    const QStringList words = Fmt::words(Fmt::fold(q));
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
    TempLibrary t;
};

} // namespace

TEST_F(SearchLocal, WordsAndTags)
{
    struct Case {
        const char *query;
        QStringList titles;
    };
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

    Video *fir = lib.matching(QUrl(QStringLiteral("https://example.com/4")));
    fir->title = QStringLiteral("Сосна у моря");
    lib.changed(fir);
    EXPECT_EQ(found("горах"), QStringList());
    EXPECT_EQ(found("моря"), QStringList{"Сосна у моря"});

    add(lib, QStringLiteral("https://example.com/5"), QStringLiteral("Море зимой"));
    EXPECT_EQ(found("мор"), (QStringList{"Море зимой", "Сосна у моря"}));
    lib.deleteItems({fir->id});
    EXPECT_EQ(found("мор"), QStringList{"Море зимой"});

    // Any list of items, in its own order.
    QList<Video *> reversed;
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
    QRandomGenerator rng(11);
    auto text = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += pieces[rng.bounded(int(pieces.size()))];
        return s;
    };
    std::vector<std::unique_ptr<Video>> store;
    QList<Video *> items;
    for (int i = 0; i < 400; ++i) {
        store.push_back(
            std::make_unique<Video>(QStringLiteral("https://example.com/%1").arg(i), std::nullopt));
        store.back()->title = text(rng.bounded(12));
        store.back()->note = text(rng.bounded(4));
        store.back()->tags = {text(1).trimmed().toLower()};
        items << store.back().get();
    }
    SearchIndex index;
    int compared = 0;
    for (int round = 0; round < 6; ++round) {
        for (int q = 0; q < 150; ++q) {
            const QString query =
                rng.bounded(8) == 0 ? QStringLiteral("#") + text(1) : text(1 + rng.bounded(3));
            const QList<Video *> expected = plainSearch(items, query);
            ASSERT_EQ(titles(index.search(items, query)), titles(expected)) << query.toStdString();
            compared += !expected.isEmpty();
        }
        // Change some items, drop some, add some and shuffle the rest.
        for (Video *v : items) {
            if (rng.bounded(3) == 0)
                v->title = text(rng.bounded(12));
            v->touch(); // a new search text, even when it reads the same
        }
        items.remove(0, 30);
        for (int k = 0; k < 30; ++k) {
            store.push_back(std::make_unique<Video>(
                QStringLiteral("https://example.org/%1/%2").arg(round).arg(k), std::nullopt));
            store.back()->title = text(rng.bounded(12));
            items.insert(rng.bounded(int(items.size()) + 1), store.back().get());
        }
        std::shuffle(items.begin() + 100, items.end(), std::mt19937(round));
    }
    EXPECT_GT(compared, 300); // the queries did find things
}
