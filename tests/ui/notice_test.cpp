#include "ui/notice.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A notice with a host attached and a short hide delay, so tests do not wait 2.6 s.
struct NoticeTest : ::testing::Test {
    NoticeTest()
    {
        notice.attachHost();
        notice.setHideAfter(30);
    }
    bool waitLeaving()
    {
        return QTest::qWaitFor([&] { return notice.leaving(); }, 2000);
    }
    Notice notice;
};

TEST_F(NoticeTest, ShowsLeavesAndClearsAfterTheExit)
{
    EXPECT_EQ(Notice().hideAfter(), 2600);
    notice.show(QStringLiteral("Ссылка скопирована"));
    EXPECT_TRUE(notice.shown());
    EXPECT_FALSE(notice.leaving());
    EXPECT_EQ(notice.icon(), QStringLiteral("checkmark"));
    const int id = notice.serial();

    ASSERT_TRUE(waitLeaving());
    EXPECT_TRUE(notice.shown()); // still on screen while the exit animation plays
    notice.exitFinished(id);
    EXPECT_FALSE(notice.shown());
    EXPECT_FALSE(notice.leaving());
}

TEST_F(NoticeTest, SecondNoticeReplacesTheFirstAndOutlivesItsExit)
{
    notice.show(QStringLiteral("first"), QStringLiteral("heart"));
    const int first = notice.serial();
    ASSERT_TRUE(waitLeaving());

    // The first banner is mid-exit when the second arrives.
    notice.show(QStringLiteral("second"));
    const int second = notice.serial();
    EXPECT_NE(first, second);
    EXPECT_EQ(notice.text(), QStringLiteral("second"));
    EXPECT_FALSE(notice.leaving());

    notice.exitFinished(first);
    EXPECT_TRUE(notice.shown());
    EXPECT_EQ(notice.text(), QStringLiteral("second"));

    // The second one's own timer runs in full and only its own exit removes it.
    ASSERT_TRUE(waitLeaving());
    notice.exitFinished(second);
    EXPECT_FALSE(notice.shown());
}

TEST_F(NoticeTest, ReplacingRestartsTheHideTimer)
{
    const int hide = 150;
    notice.setHideAfter(hide);
    notice.show(QStringLiteral("first"));
    QTest::qWait(hide * 2 / 3);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    notice.show(QStringLiteral("second"));
    // The first one's timer would fire a third of the delay from now; the second's runs in
    // full (a coarse timer may fire up to 5 % early).
    ASSERT_TRUE(waitLeaving());
    EXPECT_GE(sinceSecond.elapsed(), hide * 9 / 10);
}

TEST_F(NoticeTest, ExitReportBeforeLeavingIsIgnored)
{
    notice.show(QStringLiteral("text"));
    notice.exitFinished(notice.serial());
    EXPECT_TRUE(notice.shown());
}

TEST(Notice, NothingHappensWithoutAHost)
{
    Notice notice;
    QSignalSpy spy(&notice, &Notice::changed);
    notice.show(QStringLiteral("text"));
    EXPECT_FALSE(notice.shown());
    EXPECT_EQ(spy.count(), 0);

    // A host that goes away takes its banner with it.
    notice.attachHost();
    notice.show(QStringLiteral("text"));
    ASSERT_TRUE(notice.shown());
    notice.detachHost();
    EXPECT_FALSE(notice.shown());
}

} // namespace
