#include "render/frame/FadeSteps.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<int> fadeOut(int start, int frames)
{
	std::vector<int> levels;
	for (int k = frames - 1; k >= 0; --k)
		levels.push_back(fadeOutLevel(start, frames, k));
	return levels;
}

std::vector<int> fadeIn(int start, int frames)
{
	std::vector<int> levels;
	for (int i = 1; i <= frames; ++i)
		levels.push_back(fadeInLevel(start, frames, i));
	return levels;
}

TEST(FadeSteps, FadeOutStartsJustBelowAndEndsAtZero)
{
	EXPECT_EQ(fadeOut(255, 5), (std::vector<int>{204, 153, 102, 51, 0}));
	EXPECT_EQ(fadeOut(128, 3), (std::vector<int>{85, 42, 0}));
	EXPECT_EQ(fadeOut(0, 4), (std::vector<int>{0, 0, 0, 0}));
}

TEST(FadeSteps, FadeInEndsExactlyAt255ForEveryFrameCount)
{
	EXPECT_EQ(fadeIn(0, 3), (std::vector<int>{85, 170, 255}));
	EXPECT_EQ(fadeIn(200, 2), (std::vector<int>{227, 255}));
	// Counts that do not divide the distance: a float formula lands a step short on some.
	for (int start : {0, 1, 37, 128, 254})
		for (int frames = 1; frames <= 240; ++frames)
		{
			std::vector<int> levels = fadeIn(start, frames);
			ASSERT_EQ(levels.back(), 255) << start << " over " << frames;
			for (size_t i = 1; i < levels.size(); ++i)
				ASSERT_LE(levels[i - 1], levels[i]);
		}
}

TEST(FadeSteps, TransitionValues)
{
	EXPECT_FLOAT_EQ(transitionProgress(0, 4), 0.0f);
	EXPECT_FLOAT_EQ(transitionProgress(3, 4), 0.75f);
	EXPECT_FLOAT_EQ(transitionVague(0), 1.0f / 256);
	EXPECT_FLOAT_EQ(transitionVague(40), 40.0f / 256);
	EXPECT_FLOAT_EQ(transitionVague(1000), 1.0f);
}

} // namespace
