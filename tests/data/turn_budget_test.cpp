#include "data/turn_budget.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Restores the budget the other tests expect.
struct TurnMs {
    explicit TurnMs(int ms) { TurnBudget::here().setTurnMs(ms); }
    ~TurnMs() { TurnBudget::here().setTurnMs(TurnBudget::defaultTurnMs); }
};

void spinUntil(const QDeadlineTimer &deadline)
{
    while (!deadline.hasExpired()) {
    }
}

TEST(TurnBudget, SlicesOfOneTurnShareItsTimeAndTheNextTurnBringsMore)
{
    TurnMs turn(20);
    TurnBudget &budget = TurnBudget::here();
    QCoreApplication::processEvents();
    const QDeadlineTimer first = budget.slice(1000);
    EXPECT_LE(first.remainingTime(), 20);
    // A second job in the same turn gets what the first left, not a turn of its own.
    EXPECT_LE(budget.slice(1000).deadlineNSecs(), first.deadlineNSecs());
    spinUntil(first);
    EXPECT_TRUE(budget.slice(1000).hasExpired());
    QCoreApplication::processEvents();
    EXPECT_FALSE(budget.slice(1000).hasExpired());
    EXPECT_LE(budget.slice(3).remainingTime(), 3);
}

// Jobs that each would take every turn's whole budget: served in the order they asked,
// each asking again behind the others.
TEST(TurnBudget, WaitingJobsTakeTurnsSoThatNoneStarves)
{
    TurnMs turn(1);
    TurnBudget &budget = TurnBudget::here();
    std::string order;
    struct Job {
        std::unique_ptr<QObject> owner = std::make_unique<QObject>();
        int left = 4;
    };
    Job jobs[3];
    std::function<void(int)> step = [&](int i) {
        order += char('a' + i);
        spinUntil(budget.slice(100));
        if (--jobs[i].left > 0)
            budget.later(jobs[i].owner.get(), [&step, i] { step(i); });
    };
    for (int i = 0; i < 3; ++i)
        budget.later(jobs[i].owner.get(), [&step, i] { step(i); });
    // Asking again before its turn keeps the job's place and runs the newer request once.
    budget.later(jobs[0].owner.get(), [&step] { step(0); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 12; }, 5000));
    EXPECT_EQ(order, "abcabcabcabc");

    // One that asks to go first is served before those already waiting; a job whose owner
    // is gone is dropped.
    order.clear();
    jobs[0].left = jobs[1].left = jobs[2].left = 1;
    budget.later(jobs[0].owner.get(), [&step] { step(0); });
    budget.later(jobs[1].owner.get(), [&step] { step(1); });
    budget.later(
        jobs[2].owner.get(), [&step] { step(2); }, true);
    jobs[1].owner.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 5000));
    QTest::qWait(20);
    EXPECT_EQ(order, "ca");
    EXPECT_FALSE(budget.waiting(jobs[0].owner.get()));
}

// A job that goes first has its turn to itself even when it leaves time over, and what it
// sets off from inside its turn knows it is inside one and can wait for the next.
TEST(TurnBudget, AJobThatGoesFirstHasItsTurnAlone)
{
    TurnMs turn(1000);
    TurnBudget &budget = TurnBudget::here();
    std::string order;
    QObject a, b, c;
    budget.later(&a, [&] { order += 'a'; });
    budget.later(&b, [&] { order += 'b'; });
    bool servingInside = false;
    budget.later(
        &c,
        [&] {
            order += 'c';
            servingInside = budget.serving();
        },
        true);
    EXPECT_FALSE(budget.serving());
    QCoreApplication::processEvents();
    EXPECT_EQ(order, "c");
    EXPECT_TRUE(servingInside);
    EXPECT_TRUE(budget.waiting(&a));
    // The two others share the next turn: the budget is far from spent.
    QCoreApplication::processEvents();
    EXPECT_EQ(order, "cab");
    EXPECT_FALSE(budget.waiting(&b));
}

} // namespace
