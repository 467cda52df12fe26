#include "render/draw/ModelMatrix.h"

#include <gtest/gtest.h>

namespace
{

Vec2 apply(const float *m, float x, float y) { return Vec2{m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]}; }

} // namespace

TEST(ModelMatrix, IdentityAndFixedElements)
{
	ModelMatrix mm;
	const float *m = mm.matrix();
	const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	for (int i = 0; i < 16; ++i)
		EXPECT_FLOAT_EQ(m[i], identity[i]) << i;
	EXPECT_FALSE(mm.dirty);
}

TEST(ModelMatrix, MapsPointsAsSpritesExpect)
{
	struct Case
	{
		float rotation;
		Vec2 in, expected;
	};
	// Origin (10, 0), position (100, 50), scale 2 x 3 and a second scale of 0.5 x 1: the origin
	// lands on the position; a positive angle turns counter-clockwise with y pointing down.
	const Case cases[] = {
	    {0, {10, 0}, {100, 50}},    {0, {20, 1}, {110, 53}},
	    {90, {20, 0}, {100, 40}},   {450, {20, 0}, {100, 40}}, // wraps past a full turn
	    {-270, {20, 0}, {100, 40}},                            // and from below
	    {180, {20, 0}, {90, 50}},
	};
	for (const Case &c : cases)
	{
		ModelMatrix mm;
		mm.position = {100, 50};
		mm.origin = {10, 0};
		mm.scale = {2, 3};
		mm.secondScale = {0.5f, 1};
		mm.rotation = c.rotation;
		const Vec2 out = apply(mm.matrix(), c.in.x, c.in.y);
		EXPECT_NEAR(out.x, c.expected.x, 1e-3) << c.rotation;
		EXPECT_NEAR(out.y, c.expected.y, 1e-3) << c.rotation;
	}
}

TEST(ModelMatrix, TranslationsAddUpAndDirtyGatesTheRecompute)
{
	ModelMatrix mm;
	mm.translation = {1, 2};
	mm.secondTranslation = {10, 20};
	EXPECT_FLOAT_EQ(mm.matrix()[12], 11);
	EXPECT_FLOAT_EQ(mm.matrix()[13], 22);
	mm.position = {5, 5}; // not marked dirty: the matrix stays as it was
	EXPECT_FLOAT_EQ(mm.matrix()[12], 11);
	mm.dirty = true;
	EXPECT_FLOAT_EQ(mm.matrix()[12], 16);
}
