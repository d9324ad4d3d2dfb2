// kvxctl's waits: the answer is whether the condition was seen to hold before the deadline.

#include "KvxctlSession.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

TEST(KvxctlWait, AConditionSeenToHoldCountsEvenIfItStopsHoldingAfterwards)
{
    // False at the first look, true at the second, false from then on: like "every printer probed and
    // its queue drained" just before a printer's resume step queues its marker.
    int looks = 0;
    const bool met = waitForCondition([&] { return ++looks == 2; }, QDeadlineTimer(10000));
    EXPECT_TRUE(met);
    EXPECT_EQ(looks, 2);
}

TEST(KvxctlWait, ADeadlineThatPassesIsReportedAsNotMet)
{
    int looks = 0;
    EXPECT_FALSE(waitForCondition([&] { return ++looks < 0; }, QDeadlineTimer(50)));
    EXPECT_GT(looks, 1);
    EXPECT_TRUE(waitForCondition([] { return true; }, QDeadlineTimer(0)));
}
