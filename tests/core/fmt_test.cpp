/*
 * Checks how counts, dates, durations and sizes are worded in Russian, Ukrainian and English, and
 * how text is folded and split for search. The language is shared by the whole program, so a test
 * selects it before it compares worded results and may switch it several times. Dates are compared
 * with a given "now" rather than the clock, which keeps the results the same on any day. Larger
 * sets of cases are tables of input and expected text.
 */
#include "core/fmt.h"
#include "core/l10n.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Runs each test in the language it names and goes back to Russian afterwards, so other
// tests in the program see the default.
class FmtTest : public ::testing::Test {
protected:
    static void use(const char *code) { L10n::resolveWithSystem(QString(code), QString(code)); }
    // Runs after a failed assertion too, so a broken test does not leave its language behind.
    void TearDown() override { use("ru"); }
};

// Built in local time on a June day, far from any daylight-saving change.
QDateTime local(int day, int hour, int minute = 0, int second = 0, int year = 2024, int month = 6)
{
    // Without a time zone, QDateTime takes the values as local time. Year and month come last, so
    // another month needs the full list: local(5, 15, 0, 0, 2023, 4) is 5 April 2023, 15:00.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

struct PluralCase {
    qint64 n;
    // UTF-8 bytes, turned into a QString only when compared.
    const char *russian;
};

class FmtPlural : public FmtTest, public ::testing::WithParamInterface<PluralCase> {};

// The last two digits decide first: 11 to 14 take the "many" form, so 111 does too. Otherwise the
// last digit decides: 1 takes "one" (101), 2 to 4 take "few" (122), the rest "many". The sign is
// ignored, so -3 reads like 3. The smallest qint64 is included because its magnitude does not fit
// in a qint64 and plain negation would overflow.
TEST_P(FmtPlural, RussianItems)
{
    use("ru");
    EXPECT_EQ(Fmt::items(GetParam().n), QString::fromUtf8(GetParam().russian));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FmtPlural,
    ::testing::Values(PluralCase{0, "0 материалов"}, PluralCase{1, "1 материал"},
                      PluralCase{2, "2 материала"}, PluralCase{4, "4 материала"},
                      PluralCase{5, "5 материалов"}, PluralCase{11, "11 материалов"},
                      PluralCase{12, "12 материалов"}, PluralCase{14, "14 материалов"},
                      PluralCase{20, "20 материалов"}, PluralCase{21, "21 материал"},
                      PluralCase{22, "22 материала"}, PluralCase{101, "101 материал"},
                      PluralCase{111, "111 материалов"}, PluralCase{112, "112 материалов"},
                      PluralCase{114, "114 материалов"}, PluralCase{122, "122 материала"},
                      PluralCase{1011, "1011 материалов"}, PluralCase{-1, "-1 материал"},
                      PluralCase{-3, "-3 материала"}, PluralCase{-11, "-11 материалов"},
                      PluralCase{std::numeric_limits<qint64>::min(),
                                 "-9223372036854775808 материалов"}));

TEST_F(FmtTest, CountedNounsInEveryLanguage)
{
    use("uk");
    EXPECT_EQ(Fmt::items(2), QStringLiteral("2 матеріали"));
    EXPECT_EQ(Fmt::links(5), QStringLiteral("5 посилань"));
    // 21 takes the singular form here, while English below gives it the plural.
    EXPECT_EQ(Fmt::folders(21), QStringLiteral("21 папка"));
    EXPECT_EQ(Fmt::videos(1), QStringLiteral("1 відео"));

    use("ru");
    EXPECT_EQ(Fmt::links(3), QStringLiteral("3 ссылки"));
    EXPECT_EQ(Fmt::folders(11), QStringLiteral("11 папок"));
    EXPECT_EQ(Fmt::videos(5), QStringLiteral("5 видео"));

    use("en");
    EXPECT_EQ(Fmt::items(1), QStringLiteral("1 item"));
    EXPECT_EQ(Fmt::items(-1), QStringLiteral("-1 item"));
    EXPECT_EQ(Fmt::items(0), QStringLiteral("0 items"));
    // English has no "few": 2 and 21 take the "many" form.
    EXPECT_EQ(Fmt::links(2), QStringLiteral("2 links"));
    EXPECT_EQ(Fmt::folders(21), QStringLiteral("21 folders"));
    EXPECT_EQ(Fmt::videos(1), QStringLiteral("1 video"));
    EXPECT_EQ(Fmt::videos(5), QStringLiteral("5 videos"));
    EXPECT_EQ(Fmt::plural(3, "one", "few", "many"), QStringLiteral("many"));
}

struct DateCase {
    const char *code;
    QDateTime t;
    // Stands in for the current time, so a case never depends on when the test runs.
    QDateTime now;
    const char *relative;
    const char *shortDate;
};

class FmtDates : public FmtTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(FmtDates, RelativeAndShort)
{
    const DateCase &c = GetParam();
    use(c.code);
    // Elapsed time counts up to a full day and is rounded down: 59 s is "just now", 59 min 59 s is
    // 59 minutes, and 23 h 59 min 59 s is still 23 hours. After that calendar days count: from
    // 23:00 on the 10th to 01:00 on the 12th is 26 hours but 2 days. At seven days a date takes
    // over.
    EXPECT_EQ(Fmt::relative(c.t, c.now), QString::fromUtf8(c.relative));
    // The short form checks the calendar day before the hours, so the case with 23 hours reads
    // "yesterday" here.
    EXPECT_EQ(Fmt::shortDate(c.t, c.now), QString::fromUtf8(c.shortDate));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FmtDates,
    ::testing::Values(
        DateCase{"ru", local(12, 9, 59, 1), local(12, 10), "только что", "только что"},
        // A moment in the future is "just now", not a negative count.
        DateCase{"ru", local(14, 10), local(12, 10), "только что", "только что"},
        DateCase{"ru", local(12, 9, 59), local(12, 10), "1 минуту назад", "1 мин назад"},
        DateCase{"ru", local(12, 9, 38), local(12, 10), "22 минуты назад", "22 мин назад"},
        DateCase{"ru", local(12, 9, 0, 1), local(12, 10), "59 минут назад", "59 мин назад"},
        DateCase{"ru", local(12, 7), local(12, 10), "3 часа назад", "3 ч назад"},
        // Two hours ago, but before midnight: a calendar day has passed.
        DateCase{"ru", local(11, 23), local(12, 1), "2 часа назад", "вчера"},
        DateCase{"ru", local(11, 4), local(12, 10), "вчера", "вчера"},
        DateCase{"ru", local(11, 10, 0, 1), local(12, 10), "23 часа назад", "вчера"},
        DateCase{"ru", local(10, 23), local(12, 1), "2 дня назад", "2 дня назад"},
        DateCase{"ru", local(7, 10), local(12, 10), "5 дней назад", "5 дней назад"},
        DateCase{"ru", local(6, 10), local(12, 10), "6 дней назад", "6 дней назад"},
        DateCase{"ru", local(5, 10), local(12, 10), "5 июня", "5 июня"},
        DateCase{"en", local(12, 9, 59), local(12, 10), "1 minute ago", "1 min ago"},
        DateCase{"en", local(12, 9, 55), local(12, 10), "5 minutes ago", "5 min ago"},
        DateCase{"en", local(12, 9), local(12, 10), "1 hour ago", "1 h ago"},
        DateCase{"en", local(10, 10), local(12, 10), "2 days ago", "2 days ago"},
        DateCase{"en", local(11, 4), local(12, 10), "yesterday", "yesterday"},
        DateCase{"uk", local(12, 9, 39), local(12, 10), "21 хвилину тому", "21 хв тому"},
        DateCase{"uk", local(12, 8), local(12, 10), "2 години тому", "2 год тому"},
        DateCase{"uk", local(9, 10), local(12, 10), "3 дні тому", "3 дні тому"},
        DateCase{"uk", local(11, 4), local(12, 10), "учора", "учора"},
        DateCase{"uk", local(1, 10), local(12, 10), "1 червня", "1 червня"}));

TEST_F(FmtTest, DayNamesTheMonthAndAnOtherYear)
{
    const QDateTime april5 = local(5, 15, 0, 0, 2024, 4);
    const QDateTime april5LastYear = local(5, 15, 0, 0, 2023, 4);
    const QDateTime now = local(12, 10);
    use("ru");
    EXPECT_EQ(Fmt::day(april5, now), QStringLiteral("5 апреля"));
    EXPECT_EQ(Fmt::day(april5LastYear, now), QStringLiteral("5 апреля 2023"));
    // Less than six months back, but in another calendar year, so the year is shown.
    EXPECT_EQ(Fmt::day(local(31, 23, 59, 0, 2023, 12), now), QStringLiteral("31 декабря 2023"));
    use("en");
    EXPECT_EQ(Fmt::day(april5, now), QStringLiteral("April 5"));
    EXPECT_EQ(Fmt::day(april5LastYear, now), QStringLiteral("April 5, 2023"));
    use("uk");
    EXPECT_EQ(Fmt::day(april5LastYear, now), QStringLiteral("5 квітня 2023"));
    // A later year is shown too; what matters is that it differs from that of "now", not that it
    // is past.
    EXPECT_EQ(Fmt::day(local(1, 0, 0, 0, 2025, 11), now), QStringLiteral("1 листопада 2025"));
}

TEST_F(FmtTest, ClockDuration)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // An empty result means that there is no duration to show. Rounding carries into the larger
    // units: 59.5 becomes 1:00 and 3599.5 becomes 1:00:00. The lower limit of one second applies
    // before rounding, so 0.99 gives nothing although it would round to 1. NaN, infinity and 1e300
    // have to be caught before any conversion to an integer, which cannot hold them.
    const std::pair<std::optional<double>, std::optional<QString>> cases[] = {
        {59.4, "0:59"},
        {59.5, "1:00"},
        {3725, "1:02:05"},
        {1, "0:01"},
        {600, "10:00"},
        {3599.5, "1:00:00"},
        {36000, "10:00:00"},
        {0.4, std::nullopt},
        {0.99, std::nullopt},
        {-5, std::nullopt},
        {std::nullopt, std::nullopt},
        {nan, std::nullopt},
        {inf, std::nullopt},
        {1e300, std::nullopt},
    };
    for (const auto &[seconds, text] : cases) {
        // Names the failing case in the output; -1 stands for the missing value.
        SCOPED_TRACE(seconds ? *seconds : -1.0);
        EXPECT_EQ(Fmt::duration(seconds), text);
    }
}

TEST_F(FmtTest, LongDuration)
{
    use("ru");
    EXPECT_EQ(Fmt::longDuration(45), QStringLiteral("45 с"));
    // Rounded to 60 s before the unit is chosen, hence one minute and not 60 seconds.
    EXPECT_EQ(Fmt::longDuration(59.5), QStringLiteral("1 мин"));
    EXPECT_EQ(Fmt::longDuration(3600), QStringLiteral("1 ч"));
    // 3659 s is 1 h 0 min 59 s: the seconds are dropped once there are hours, and zero minutes are
    // left out.
    EXPECT_EQ(Fmt::longDuration(3659), QStringLiteral("1 ч"));
    EXPECT_EQ(Fmt::longDuration(5400), QStringLiteral("1 ч 30 мин"));
    // A negative length is shown as zero, unlike in Fmt::duration, which returns nothing for it.
    EXPECT_EQ(Fmt::longDuration(-3), QStringLiteral("0 с"));
    use("en");
    EXPECT_EQ(Fmt::longDuration(5400), QStringLiteral("1 h 30 min"));
    EXPECT_EQ(Fmt::longDuration(45), QStringLiteral("45 s"));
    use("uk");
    EXPECT_EQ(Fmt::longDuration(7200), QStringLiteral("2 год"));
    EXPECT_EQ(Fmt::longDuration(300), QStringLiteral("5 хв"));
}

TEST_F(FmtTest, FileSize)
{
    use("ru");
    // Units go up in steps of 1000, not 1024. Kilobytes are whole numbers, so 1500 rounds to 2,
    // while larger units keep one decimal and drop a zero: 12345678 gives 12,3 and 2000000 just 2.
    // Terabytes are the last unit, so 1.5e15 stays 1500 of them.
    const std::pair<double, const char *> russian[] = {
        {0, "0 Б"},          {999, "999 Б"},      {1000, "1 КБ"},    {1500, "2 КБ"},
        {999499, "999 КБ"},  {1500000, "1,5 МБ"}, {2000000, "2 МБ"}, {12345678, "12,3 МБ"},
        {10000000, "10 МБ"}, {3.26e9, "3,3 ГБ"},  {1e12, "1 ТБ"},    {1.5e15, "1500 ТБ"},
    };
    for (const auto &[bytes, text] : russian)
        EXPECT_EQ(Fmt::fileSize(bytes), QString::fromUtf8(text)) << bytes;
    use("en");
    // The decimal sign is a comma in English as well.
    EXPECT_EQ(Fmt::fileSize(1500000), QStringLiteral("1,5 MB"));
    EXPECT_EQ(Fmt::fileSize(1500), QStringLiteral("2 KB"));
    use("uk");
    EXPECT_EQ(Fmt::fileSize(999), QStringLiteral("999 Б"));
}

TEST(FmtText, FoldsForSearch)
{
    // Folding lowers the case and strips accents, also from Cyrillic ё, ї and й. Some letters
    // become two, such as ß and Æ, so the result can be longer than the input and positions in it
    // do not match the original. The letters ў and ґ are only lowered, and digits and signs stay.
    const std::pair<const char *, const char *> cases[] = {
        {"Ёлка Café", "елка cafe"},
        {"Straße", "strasse"},
        {"ЇЖАК Йогурт", "іжак иогурт"},
        {"ÁÀÂÄÃÅ Ç ÉÈÊË ÍÌÎÏ Ñ ÓÒÔÖÕ ÚÙÛÜ Ý Ÿ", "aaaaaa c eeee iiii n ooooo uuuu y y"},
        {"Š Ž Č Ł Ø Æ Œ", "s z c l o ae oe"},
        {"Ђ ў Ґ 42 #tag", "ђ ў ґ 42 #tag"},
    };
    for (const auto &[text, folded] : cases)
        EXPECT_EQ(Fmt::fold(QString::fromUtf8(text)), QString::fromUtf8(folded)) << text;
}

TEST(FmtText, SplitsIntoWords)
{
    // Runs of letters and digits form words, and everything else separates them, the hyphen in
    // "42-й" and the underscore included. Case and accents are kept; folding is a separate step.
    EXPECT_EQ(Fmt::words(u"Привет, мир! 42-й #тег"),
              QStringList({"Привет", "мир", "42", "й", "тег"}));
    EXPECT_EQ(Fmt::words(u"  naïve—café_2 "), QStringList({"naïve", "café", "2"}));
    // Separators alone give an empty list, not a list with an empty word.
    EXPECT_EQ(Fmt::words(u"?! … --"), QStringList());
    EXPECT_EQ(Fmt::words(u""), QStringList());
}

} // namespace
