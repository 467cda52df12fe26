#include "render/frame/ScreenPlacement.h"

#include <gtest/gtest.h>

namespace
{

struct PlacementCase
{
	Vec2i screen, window;
	bool fixedRatio;
	Vec2i size, offset;
};

class Letterbox : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(Letterbox, PlacesTheImage)
{
	const PlacementCase &c = GetParam();
	ScreenPlacement p = ScreenPlacement::compute(c.screen, c.window, c.fixedRatio);
	EXPECT_EQ(p.size, c.size);
	EXPECT_EQ(p.offset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Table, Letterbox,
                         ::testing::Values(
                             // Wide window: bars left and right.
                             PlacementCase{{544, 416}, {1280, 720}, true, {941, 720}, {169, 0}},
                             PlacementCase{{544, 416}, {1280, 720}, false, {1280, 720}, {0, 0}},
                             // Tall window: bars above and below.
                             PlacementCase{{640, 480}, {640, 960}, true, {640, 480}, {0, 240}},
                             // Same ratio, bigger window: no bars.
                             PlacementCase{{640, 480}, {1280, 960}, true, {1280, 960}, {0, 0}},
                             PlacementCase{{544, 416}, {544, 416}, true, {544, 416}, {0, 0}},
                             // Odd remainders round the offset down.
                             PlacementCase{{100, 100}, {201, 100}, true, {100, 100}, {50, 0}},
                             // A minimised window has no ratio: nothing divides by zero.
                             PlacementCase{{544, 416}, {0, 0}, true, {0, 0}, {0, 0}},
                             PlacementCase{{544, 416}, {800, 0}, true, {800, 0}, {0, 0}}));

} // namespace
