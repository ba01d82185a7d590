/*
 * Checks that new ids are distinct version 4 UUIDs in upper case, and that dates keep their
 * instant between text, epoch seconds and QDateTime. Parsed dates come back in local time while
 * formatted ones are UTC, so instants are compared as epoch milliseconds, which no time zone
 * changes.
 */
#include "core/ids.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Ids, NewIdIsAnUpperCaseVersion4Uuid)
{
    static const QRegularExpression shape(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    // A repeated id would leave the set smaller than 500.
    QSet<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString id = newId();
        ASSERT_EQ(id.size(), 36);
        ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 500);
}

TEST(Ids, ParseDateText)
{
    const auto utc = parseDate(QStringLiteral("2023-11-14T22:13:20.000Z"));
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->toMSecsSinceEpoch(), 1'700'000'000'000);
    EXPECT_EQ(utc->timeSpec(), Qt::LocalTime);

    // 01:13:20 at +03:00 is 22:13:20 UTC on the day before, the same instant as above.
    const auto offset = parseDate(QStringLiteral("2023-11-15T01:13:20+03:00"));
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->toMSecsSinceEpoch(), 1'700'000'000'000);

    // Without a zone the text is local time.
    const auto local = parseDate(QStringLiteral("2024-04-05T10:30:00"));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->time().hour(), 10);
    EXPECT_EQ(local->date(), QDate(2024, 4, 5));

    // Microsecond stamps from other writers still read (to the millisecond).
    const auto micro = parseDate(QStringLiteral("2023-11-14T22:13:20.123456Z"));
    ASSERT_TRUE(micro);
    EXPECT_EQ(micro->toMSecsSinceEpoch(), 1'700'000'000'123);

    for (const char *bad : {"", "yesterday", "2023-13-45T00:00:00Z", "1700000000"})
        EXPECT_FALSE(parseDate(QString::fromLatin1(bad))) << bad;
}

TEST(Ids, ParseDateSeconds)
{
    EXPECT_EQ(parseDate(1.7e9)->toMSecsSinceEpoch(), 1'700'000'000'000);
    EXPECT_EQ(parseDate(1.7e9)->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(parseDate(0.0005)->toMSecsSinceEpoch(), 1); // halves away from zero
    EXPECT_EQ(parseDate(-0.0005)->toMSecsSinceEpoch(), -1);
    // A time out of range throws, unlike unreadable text, which gives an empty result.
    EXPECT_THROW(parseDate(8.7e12), std::range_error);
}

TEST(Ids, FormatDateIsUtcWithMilliseconds)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    EXPECT_EQ(formatDate(t), u"2023-11-14T22:13:20.123Z");
    // QDateTime compares instants, so the parsed text equals t to the last millisecond.
    EXPECT_EQ(parseDate(formatDate(t)), t);
}
