/*
 * Pins the keyword scoring of saved items: the size and order of the term table, then the category
 * and confidence for single texts and mixtures of them. A row of test data passes through
 * classify() to the real classifier, and one parameterised body compares the verdict. The rows
 * come in two suites, one for weights, folding, ties and music sources, the other for terms
 * containing punctuation. Because confidence is computed from the two best scores, a changed
 * weight shows up as a changed figure.
 */
#include "services/keyword_classifier.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Rows fill this by position, so the order of the fields is part of the test data: {{}, {}, {},
// s("...")} sets the summary. Fields left out at the end stay empty.
struct Item {
    QString title;
    QString author;
    QString link;
    QString summary;
    QString note;
    QStringList tags;
};

// The classifier takes the author first and the title fourth, unlike Item. Five of the arguments
// are plain strings, so a swapped pair would still compile and merely score with the wrong
// weights.
KeywordVerdict classify(const Item &i)
{
    return KeywordClassifier::classify(i.author, i.link, i.summary, i.title, i.note, i.tags);
}

struct Case {
    const char *name;
    Item item;
    ItemCategory category;
    double confidence;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on failure instead
// of the raw bytes of the struct.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class Classify : public ::testing::TestWithParam<Case> {};

// GoogleTest allows only letters, digits and underscores in these names, and they must be unique
// within a suite. Names differing only in replaced characters would collide, hence the index at
// the end: "q&a", the seventh joined term, becomes "q_a_6".
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string out;
    // Cyrillic names arrive here as UTF-8 bytes that may be negative as char; isalnum() is
    // undefined for those, so each byte is cast to unsigned char first.
    for (const char c : std::string(info.param.name))
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out + '_' + std::to_string(info.index);
}

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(KeywordClassifier, TermTableHasEveryTermOfEveryCategory)
{
    // The order matters as well as the counts, because a tie within one text is settled by the
    // order of the lexicon.
    const std::pair<ItemCategory, int> expected[] = {
        {ItemCategory::editing, 35},     {ItemCategory::transitions, 16},
        {ItemCategory::color, 26},       {ItemCategory::motion, 32},
        {ItemCategory::sound, 27},       {ItemCategory::filming, 36},
        {ItemCategory::tutorials, 29},   {ItemCategory::cinema, 24},
        {ItemCategory::musicVideos, 12}, {ItemCategory::ads, 17},
        {ItemCategory::inspiration, 18}, {ItemCategory::humor, 18},
        {ItemCategory::people, 19},      {ItemCategory::travel, 32},
        {ItemCategory::food, 27},        {ItemCategory::style, 22},
        {ItemCategory::sport, 29},       {ItemCategory::ai, 56},
        {ItemCategory::tech, 47},        {ItemCategory::games, 19},
        {ItemCategory::animals, 26},     {ItemCategory::documents, 22},
        {ItemCategory::screenshots, 4},
    };
    const auto &table = KeywordClassifier::termTable();
    // A fatal check, since the loop below indexes expected with the table's size and would run
    // past its end if the table had grown.
    ASSERT_EQ(table.size(), std::size(expected));
    size_t total = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].category, expected[i].first) << i;
        EXPECT_EQ(int(table[i].terms.size()), expected[i].second)
            << ItemCategories::name(expected[i].first).toStdString();
        total += table[i].terms.size();
    }
    // The sum of the 23 counts above; adding or removing a term means changing both its row and
    // this total.
    EXPECT_EQ(total, 593u);
}

// A title hit scores 2.0, so one gives 2 / (2 + 0 + 2) = 0.5 and three give 6 / 8 = 0.75; further
// hits add nothing. A description hit scores 1.0, which falls short of the threshold, while a
// note's 1.5 passes it. A music source adds 6.0: alone it gives 6 / 8, and with one title hit 8 /
// 10 = 0.8. Below the threshold the verdict is other with a fixed 0.2.
TEST_P(Classify, Verdict)
{
    const Case &c = GetParam();
    const KeywordVerdict v = classify(c.item);
    // Names are compared rather than enum values so that a failure shows which categories were
    // confused.
    EXPECT_EQ(ItemCategories::name(v.category), ItemCategories::name(c.category));
    EXPECT_NEAR(v.confidence, c.confidence, 1e-9);
}

// Confidence is best / (best + second + 2), so each figure below pins the scores.
INSTANTIATE_TEST_SUITE_P(
    Scoring, Classify,
    ::testing::Values(
        Case{"nothing", {}, ItemCategory::other, 0.2},
        Case{"one title hit", {s("монтаж")}, ItemCategory::editing, 0.5},
        Case{
            "a word repeated counts once", {s("монтаж монтаж Монтаж")}, ItemCategory::editing, 0.5},
        Case{"four hits count as three",
             {s("jump cut, editing in Premiere and DaVinci")},
             ItemCategory::editing,
             0.75},
        Case{"tags weigh 2.5",
             {{}, {}, {}, {}, {}, {s("#монтаж")}},
             ItemCategory::editing,
             2.5 / 4.5},
        Case{"note weighs 1.5 and passes the threshold",
             {{}, {}, {}, {}, s("урок")},
             ItemCategory::tutorials,
             1.5 / 3.5},
        Case{"one description hit is not enough",
             {{}, {}, {}, s("немного про монтаж")},
             ItemCategory::other,
             0.2},
        Case{"description hashtags weigh again",
             {{}, {}, {}, s("#монтаж")},
             ItemCategory::editing,
             3.0 / 5.0},
        Case{"author weighs 0.5", {{}, s("travel beach sunset")}, ItemCategory::travel, 1.5 / 3.5},
        Case{"runner-up lowers confidence",
             {s("музыка"), {}, {}, s("монтаж и переход")},
             ItemCategory::sound,
             2.0 / 5.0},
        // Folding: ё reads as е, capitals as lower case.
        Case{"ё and е", {s("Съёмка на закате")}, ItemCategory::filming, 2.0 / 6.0},
        Case{"capitals", {s("PREMIERE PRO")}, ItemCategory::editing, 0.5},
        Case{
            "Cyrillic capitals with Ё and Й", {s("СЪЁМКА ЙОГА")}, ItemCategory::filming, 2.0 / 6.0},
        Case{"other letters take the general folding",
             {s("Café: монтаж")},
             ItemCategory::editing,
             0.5},
        Case{"a phrase matches anywhere", {s("superslow motion")}, ItemCategory::editing, 0.5},
        // Ties: the category that scored first wins, by text and then by lexicon order.
        Case{"tie in one text", {s("переход монтаж")}, ItemCategory::editing, 2.0 / 6.0},
        // Note (1.5) and author (0.5) give editing 2.0, level with the title's transitions.
        Case{"tie across texts",
             {s("переход"), s("монтаж"), {}, {}, s("монтаж")},
             ItemCategory::transitions,
             2.0 / 6.0},
        // Music sources and authors.
        Case{"topic channel", {{}, s("Artist - Topic")}, ItemCategory::sound, 0.75},
        Case{"topic channel with a dash", {{}, s("  Artist – Topic ")}, ItemCategory::sound, 0.75},
        Case{"vevo", {{}, s("RickAstleyVEVO")}, ItemCategory::sound, 0.75},
        Case{"music host", {{}, {}, s("SoundCloud.com/artist/track")}, ItemCategory::sound, 0.75},
        Case{"any national Yandex Music",
             {{}, {}, s("music.yandex.kz/album/1")},
             ItemCategory::sound,
             0.75},
        Case{"VK music section", {{}, {}, s("vk.com/music/playlist/1")}, ItemCategory::sound, 0.75},
        Case{"VK video is no music", {{}, {}, s("vk.com/video-1_2")}, ItemCategory::other, 0.2},
        Case{"bonus adds to hits",
             {s("музыка"), {}, s("open.spotify.com/track/1")},
             ItemCategory::sound,
             0.8}),
    caseName);

// Terms joined by "-", "." or "&" match from a word start, and whole-word ones to a word end.
INSTANTIATE_TEST_SUITE_P(
    JoinedTerms, Classify,
    ::testing::Values(
        // "=ии", "=ии-", "=агент", "=ии-агент": four hits, three count.
        Case{"ии-агент", {s("ИИ-агент для почты")}, ItemCategory::ai, 0.75},
        Case{"inside a word", {s("синий-синий")}, ItemCategory::other, 0.2},
        // "=gpt" and "gpt-".
        Case{"gpt-4o", {s("GPT-4o")}, ItemCategory::ai, 4.0 / 6.0},
        // Only "chatgpt": the "gpt-" inside does not start a word.
        Case{"chatgpt-4o", {s("chatgpt-4o")}, ItemCategory::ai, 0.5},
        // "=ai" and "=ai-агент" need the word to end: "ai-агенты" has only "=ai".
        Case{"ai-агент", {s("ai-агент")}, ItemCategory::ai, 0.75},
        Case{"ai-агенты", {s("ai-агенты")}, ItemCategory::ai, 0.5},
        Case{"q&a", {s("Q&A session")}, ItemCategory::people, 0.5},
        Case{"make.com", {s("Automating with Make.com")}, ItemCategory::ai, 0.5},
        Case{"remake.com", {s("remake.com")}, ItemCategory::other, 0.2},
        // "=cut" and "j-cut".
        Case{"j-cut", {s("the J-cut")}, ItemCategory::editing, 4.0 / 6.0},
        Case{"rec.709", {s("rec.709")}, ItemCategory::color, 0.5},
        Case{"мастер-класс", {s("Мастер-класс")}, ItemCategory::tutorials, 0.5}),
    caseName);

// The channel suffix is matched without regard to case but needs the whole " - topic" shape: the
// bare word "Topic" fails, and so does "Band -topic", which lacks the space after the dash. For
// YouTube the music host counts and the www host does not.
TEST(KeywordClassifier, MusicSourceOnlyByItsSignals)
{
    EXPECT_TRUE(KeywordClassifier::isMusicSource(u"", u"music.youtube.com/watch"));
    EXPECT_TRUE(KeywordClassifier::isMusicSource(u"Band - topic", u""));
    EXPECT_FALSE(KeywordClassifier::isMusicSource(u"Topic", u"www.youtube.com/watch"));
    EXPECT_FALSE(KeywordClassifier::isMusicSource(u"Band -topic", u""));
    EXPECT_EQ(KeywordClassifier::musicSources().size(), 12u);
}
