// The drawing order of sprites per API version: z (with the parent's z), then in versions 2 and
// 3 the y, then creation.
#include "SceneFixture.h"

#include "scene/Sprite.h"

namespace
{
class SpriteOrder : public SceneFixture, public ::testing::WithParamInterface<int>
{
protected:
	void SetUp() override { startEngine(GetParam()); }
};

struct OrderCase
{
	const char *what;
	// z and y of the first and the second sprite (created in that order).
	int z1, y1, z2, y2;
	// Which one is on top in version 1 and in versions 2 and 3.
	int topV1, topV23;
};

TEST_P(SpriteOrder, FollowsZThenYThenCreation)
{
	const OrderCase cases[] = {
	    {"higher z wins", 2, 0, 1, 0, 1, 1},
	    {"equal z and y: the younger", 0, 0, 0, 0, 2, 2},
	    {"equal z: the larger y", 0, 5, 0, 0, 2, 1},
	    {"equal z: the larger y, created first", 0, 0, 0, 5, 2, 2},
	    {"z beats y", 1, 0, 0, 9, 1, 1},
	};
	auto red = solid(20, 20, Red), blue = solid(20, 20, Blue);
	for (const OrderCase &c : cases)
	{
		Sprite first, second;
		first.setBitmap(red.get());
		second.setBitmap(blue.get());
		first.setZ(c.z1);
		first.setY(c.y1);
		second.setZ(c.z2);
		second.setY(c.y2);
		frame();
		const int top = at(10, 12) == Red ? 1 : 2;
		EXPECT_EQ(top, GetParam() == 1 ? c.topV1 : c.topV23) << c.what;
	}
}

TEST_P(SpriteOrder, ChildrenSortByTheirParentsZ)
{
	auto red = solid(20, 20, Red), blue = solid(20, 20, Blue), green = solid(20, 20, Green);
	Sprite parent, child, behind, front;
	child.setBitmap(red.get());
	behind.setBitmap(blue.get());
	front.setBitmap(green.get());
	behind.setZ(49);
	front.setZ(51);
	front.setX(10);
	parent.addChild(&child);
	parent.setZ(50);
	frame();
	EXPECT_EQ(at(5, 5), Red) << "in front of z 49";
	EXPECT_EQ(at(15, 5), Green) << "behind z 51";
}

INSTANTIATE_TEST_SUITE_P(Versions, SpriteOrder, ::testing::Values(1, 2, 3));
} // namespace
