#include "render/frame/FrameLimiter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A counter of 1 MHz that moves only when the test says so; sleeping moves it by the sleep.
struct FakeClock
{
	uint64_t now = 1'000'000;
	std::vector<uint32_t> sleeps;

	FrameClock clock()
	{
		FrameClock c;
		c.counter = [this] { return now; };
		c.frequency = 1'000'000;
		c.sleepMs = [this](uint32_t ms) {
			sleeps.push_back(ms);
			now += uint64_t(ms) * 1000;
		};
		return c;
	}
};

// One frame: the game works `work` ticks, optionally asks for a reset, then waits.
struct Step
{
	uint64_t work;
	bool resetBefore;
	int expectedSleepMs; // -1: no sleep at all
	int64_t expectedLag;
};

struct Scenario
{
	const char *name;
	std::vector<Step> steps;
};

class FrameLimiterPacing : public ::testing::TestWithParam<Scenario>
{
};

// 50 frames a second: 20,000 ticks a frame.
TEST_P(FrameLimiterPacing, SleepsAndLagFollowTheFrames)
{
	FakeClock fake;
	FrameLimiter limiter(50, fake.clock());
	ASSERT_EQ(limiter.ticksPerFrame(), 20000);
	int frame = 0;
	for (const Step &s : GetParam().steps)
	{
		fake.sleeps.clear();
		fake.now += s.work;
		if (s.resetBefore)
			limiter.requestReset();
		limiter.delay();
		SCOPED_TRACE(frame++);
		if (s.expectedSleepMs < 0)
			EXPECT_TRUE(fake.sleeps.empty());
		else
			EXPECT_EQ(fake.sleeps, std::vector<uint32_t>{uint32_t(s.expectedSleepMs)});
		EXPECT_EQ(limiter.lag(), s.expectedLag);
	}
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameLimiterPacing,
    ::testing::Values(Scenario{"OnTime", {{5000, false, 15, 0}, {5000, false, 15, 0}, {19999, false, -1, -1}}},
                      // A late frame is worked off by the next, shorter wait.
                      Scenario{"Late", {{5000, false, 15, 0}, {30000, false, -1, 10000}, {5000, false, 5, 0}}},
                      // Far behind: the wait is negative for several frames and never sleeps.
                      Scenario{"NegativeWait",
                               {{70000, false, -1, 50000}, {1000, false, -1, 31000}, {1000, false, -1, 12000}}},
                      // A reset forgets the debt, so the next frame waits its whole length again.
                      Scenario{"Reset", {{50000, false, -1, 30000}, {1000, true, -1, 0}, {5000, false, 15, 0}}},
                      // Early frames (a sleep shorter than asked cannot happen here) build no lag.
                      Scenario{"Early", {{0, false, 20, 0}, {0, false, 20, 0}}}),
    [](const ::testing::TestParamInfo<Scenario> &i) { return std::string(i.param.name); });

TEST(FrameLimiter, DisabledNeverSleeps)
{
	FakeClock fake;
	FrameLimiter limiter(60, fake.clock());
	limiter.disabled = true;
	limiter.delay();
	EXPECT_TRUE(fake.sleeps.empty());
	EXPECT_FALSE(limiter.shouldSkipFrame(true));
}

TEST(FrameLimiter, SkippingNeedsMoreThanOneWholeFrameOfLag)
{
	FakeClock fake;
	FrameLimiter limiter(50, fake.clock());
	fake.now += 40000; // lag exactly one frame
	limiter.delay();
	EXPECT_FALSE(limiter.shouldSkipFrame(true));
	fake.now += 20001; // one more tick behind
	limiter.delay();
	EXPECT_GT(limiter.lag(), limiter.ticksPerFrame());
	EXPECT_TRUE(limiter.shouldSkipFrame(true));
}

TEST(FrameLimiter, WithoutFrameSkipBeingBehindDropsTheDebt)
{
	FakeClock fake;
	FrameLimiter limiter(50, fake.clock());
	fake.now += 100000;
	limiter.delay();
	EXPECT_FALSE(limiter.shouldSkipFrame(false));
	EXPECT_TRUE(limiter.resetIsPending());
	limiter.delay();
	EXPECT_EQ(limiter.lag(), 0);
}

TEST(FrameLimiter, SkipsAreCappedSoASlowGameStillShowsFrames)
{
	FakeClock fake;
	FrameLimiter limiter(50, fake.clock());
	int drawn = 0, skipped = 0;
	// Every frame costs three frame lengths: the game can never catch up.
	for (int i = 0; i < 3 * (FrameLimiter::MaxSkippedFrames + 1); ++i)
	{
		if (limiter.shouldSkipFrame(true))
			++skipped;
		else
			++drawn;
		fake.now += 60000;
		limiter.delay();
	}
	EXPECT_GE(drawn, 3);
	EXPECT_GT(skipped, 0);

	// The run of skips never exceeds the cap.
	int run = 0, longest = 0;
	for (int i = 0; i < 100; ++i)
	{
		if (limiter.shouldSkipFrame(true))
			longest = std::max(longest, ++run);
		else
			run = 0;
		fake.now += 60000;
		limiter.delay();
	}
	EXPECT_EQ(longest, FrameLimiter::MaxSkippedFrames);
}

TEST(FrameLimiter, RateChangeTakesEffectAtTheNextWait)
{
	FakeClock fake;
	FrameLimiter limiter(50, fake.clock());
	limiter.setRate(100);
	limiter.delay();
	EXPECT_EQ(fake.sleeps, std::vector<uint32_t>{10});
	limiter.setRate(0); // ignored
	EXPECT_EQ(limiter.ticksPerFrame(), 10000);
}

} // namespace
