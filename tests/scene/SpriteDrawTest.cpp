// Sprites drawn into the screen scene and read back: placement under zoom, rotation and origin,
// mirror, bush, culling, children and flash.
#include "SceneFixture.h"

#include "render/value/Color.h"
#include "render/value/Rect.h"
#include "render/value/Tone.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatch.h"
#include "scene/Viewport.h"

namespace
{
class SpriteDraw : public SceneFixture
{
protected:
	void SetUp() override { startEngine(1); }
};

// The origin is in bitmap pixels, before zoom: (16, 8) is the centre of the 32x16 bitmap at zoom 2
// as well. `covered` is in screen pixels.
struct Placement
{
	const char *what;
	float zoomX, zoomY, angle;
	int ox, oy;
	IntRect covered;
};

// With zoom 2 and angle 90, the 64-pixel top edge runs upwards from (100, 100) to y 36 and the
// 32-pixel side runs to the right, hence {100, 36, 32, 64}.
TEST_F(SpriteDraw, ZoomRotationAndOriginCoverExactlyTheExpectedPixels)
{
	// A 32x16 bitmap at (100, 100); a positive angle turns counter-clockwise on screen.
	const Placement cases[] = {
	    {"plain", 1, 1, 0, 0, 0, {100, 100, 32, 16}},
	    {"zoom 2", 2, 2, 0, 0, 0, {100, 100, 64, 32}},
	    {"zoom 2, angle 90", 2, 2, 90, 0, 0, {100, 36, 32, 64}},
	    {"zoom 2, angle 90, origin at the centre", 2, 2, 90, 16, 8, {84, 68, 32, 64}},
	    {"angle 180, origin (4, 2)", 1, 1, 180, 4, 2, {72, 86, 32, 16}},
	    {"zoom (0.5, 3)", 0.5f, 3, 0, 0, 0, {100, 100, 16, 48}},
	};
	auto bitmap = solid(32, 16, Red);
	for (const Placement &c : cases)
	{
		// The sprite lives for one case only; left alive, it would add its red to the next count.
		Sprite s;
		s.setBitmap(bitmap.get());
		s.setX(100);
		s.setY(100);
		s.setZoomX(c.zoomX);
		s.setZoomY(c.zoomY);
		s.setAngle(c.angle);
		s.setOX(c.ox);
		s.setOY(c.oy);
		frame();
		IntRect box;
		// Count and box are checked together: a red area equal to that of its own bounding box has
		// neither holes nor stray pixels.
		EXPECT_EQ(count(Red, &box), c.covered.width * c.covered.height) << c.what;
		EXPECT_EQ(box, c.covered) << c.what;
	}
}

TEST_F(SpriteDraw, MirrorFlipsInPlace)
{
	auto bitmap = std::make_unique<Bitmap>(32, 16);
	bitmap->fillRect(IntRect{0, 0, 8, 16}, Vec4{1, 0, 0, 1});
	bitmap->fillRect(IntRect{8, 0, 24, 16}, Vec4{0, 0, 1, 1});
	Sprite s;
	s.setBitmap(bitmap.get());
	s.setX(10);
	s.setY(20);
	// The sprite still covers x 10 to 41, so the 8 red columns from its left edge end up at 10 +
	// 32 - 8 = 34.
	s.setMirror(true);
	frame();
	IntRect red, blue;
	EXPECT_EQ(count(Red, &red), 8 * 16);
	EXPECT_EQ(red, (IntRect{34, 20, 8, 16}));
	count(Blue, &blue);
	EXPECT_EQ(blue, (IntRect{10, 20, 24, 16}));
	s.setMirror(false);
	frame();
	count(Red, &red);
	EXPECT_EQ(red, (IntRect{10, 20, 8, 16}));
}

TEST_F(SpriteDraw, BushDimsTheBottomScreenRowsUnderZoom)
{
	auto bitmap = solid(16, 32, Green);
	Sprite s;
	s.setBitmap(bitmap.get());
	s.setZoomY(2);
	// The depth counts screen rows, not bitmap rows. Counted in bitmap rows, zoom 2 would dim 16
	// rows from row 48 on, and row 55 would no longer be full green.
	s.setBushDepth(8);
	s.setBushOpacity(128);
	frame();
	// 64 screen rows: the last 8 at opacity 128 over black.
	EXPECT_EQ(at(3, 55), Green);
	const Pixel dim = at(3, 56);
	EXPECT_NEAR(dim.g, 128, 2);
	EXPECT_EQ(at(3, 63), dim);
	EXPECT_EQ(at(3, 64), Black);
}

TEST_F(SpriteDraw, SourceRectIsCutToTheBitmap)
{
	auto bitmap = std::make_unique<Bitmap>(64, 16);
	bitmap->fillRect(IntRect{0, 0, 1, 16}, Vec4{1, 0, 0, 1});
	bitmap->fillRect(IntRect{1, 0, 63, 16}, Vec4{0, 1, 0, 1});
	Sprite s;
	s.setBitmap(bitmap.get());
	// Columns 10 to 109 are asked for and the bitmap ends at 63, which leaves 54 columns, all from
	// the green part.
	s.setSrcRect(Rect(10, 0, 100, 16));
	frame();
	EXPECT_EQ(count(Green), 54 * 16);
	// Left of the bitmap: the edge column is not stretched over the missing part.
	s.setSrcRect(Rect(-10, 0, 20, 16));
	frame();
	EXPECT_EQ(count(Red), 16) << "the edge texel is drawn once, not smeared";
	IntRect box;
	count(Red, &box);
	EXPECT_EQ(box.x, 10) << "the part of src_rect outside the bitmap stays empty";
	// Starts past the last column, so nothing is left to draw and the whole screen stays black.
	s.setSrcRect(Rect(70, 0, 10, 16));
	frame();
	EXPECT_EQ(count(Black), W * H);
}

// Positions come in pairs around a screen edge: at x -31 one column of 32 pixels is still visible,
// at -32 none. An error of one pixel in the culling test would change a count.
TEST_F(SpriteDraw, CullingNeverHidesAPartlyVisibleSprite)
{
	auto bitmap = solid(32, 32, Red);
	struct Case
	{
		int x, y;
		int visible;
	} cases[] = {
	    {-31, 0, 32}, {-32, 0, 0}, {W - 1, 10, 32}, {W, 10, 0}, {5, -31, 32}, {5, H - 1, 32}, {5, H, 0},
	};
	for (const Case &c : cases)
	{
		Sprite s;
		s.setBitmap(bitmap.get());
		s.setX(c.x);
		s.setY(c.y);
		frame();
		EXPECT_EQ(count(Red), c.visible) << c.x << ", " << c.y;
	}
	// In a scrolled viewport the test uses the viewport's coordinates.
	Viewport v(50, 50, 100, 100);
	v.setOX(200);
	Sprite s(&v);
	s.setBitmap(bitmap.get());
	// Shown at 50 + 290 - 200 = 140, while the viewport ends at 150, so 10 columns remain.
	// Compared with the screen's width, 290 would wrongly count as outside.
	s.setX(290);
	frame();
	EXPECT_EQ(count(Red), 10 * 32);
}

// The parent's zoom scales the child's picture but not its offset: the child lies at 100 + 10 and
// 50 + 10, and its 8 pixels become 16.
TEST_F(SpriteDraw, ChildrenInheritPositionZoomAndMultiplyOpacity)
{
	auto bitmap = solid(8, 8, Red);
	Sprite parent, child;
	parent.setX(100);
	parent.setY(50);
	parent.setZoomX(2);
	parent.setZoomY(2);
	child.setBitmap(bitmap.get());
	child.setX(10);
	child.setY(10);
	parent.addChild(&child);
	frame();
	IntRect box;
	EXPECT_EQ(count(Red, &box), 16 * 16);
	EXPECT_EQ(box, (IntRect{110, 60, 16, 16}));

	// Opacities multiply: 128 * 128 / 255 is about 64. With the child back at 255, the parent's
	// 128 remains.
	parent.setOpacity(128);
	child.setOpacity(128);
	frame();
	EXPECT_NEAR(at(115, 65).r, 64, 2);
	child.setOpacity(255);
	frame();
	EXPECT_NEAR(at(115, 65).r, 128, 2);

	// Once detached, the child uses its own values alone: position (10, 10), no zoom, and full
	// opacity, without which no pixel would equal Red.
	parent.removeChild(&child);
	frame();
	count(Red, &box);
	EXPECT_EQ(box, (IntRect{10, 10, 8, 8}));
}

TEST_F(SpriteDraw, SummedChildColoursAreClamped)
{
	// A black bitmap has no red of its own, so the red read back comes from the two colours alone.
	auto bitmap = solid(8, 8, Black);
	Sprite parent, child;
	child.setBitmap(bitmap.get());
	parent.addChild(&child);
	parent.setColor(Color(200, 0, 0, 200));
	child.setColor(Color(200, 0, 0, 200));
	frame();
	// 400 would overshoot full red; the sum lays full red at full strength.
	EXPECT_EQ(at(2, 2), Red);
}

TEST_F(SpriteDraw, ChildOfADisposedParentDrawsAsIfItHadNone)
{
	auto bitmap = solid(8, 8, Red);
	auto parent = std::make_unique<Sprite>();
	Sprite child;
	child.setBitmap(bitmap.get());
	parent->setX(100);
	parent->setVisible(false);
	parent->addChild(&child);
	frame();
	EXPECT_EQ(count(Red), 0) << "hidden with its parent";
	// Both the hiding and the offset of 100 must go with the parent, so the child appears at its
	// own (0, 0).
	parent->dispose();
	frame();
	IntRect box;
	EXPECT_EQ(count(Red, &box), 64);
	EXPECT_EQ(box, (IntRect{0, 0, 8, 8}));
	// Destroyed outright, as when both are collected in one sweep.
	Sprite other;
	auto parent2 = std::make_unique<Sprite>();
	other.setBitmap(bitmap.get());
	other.setX(20);
	parent2->setX(50);
	parent2->addChild(&other);
	// The parent dies while its child lives on, so the next frame must not reach it through the
	// child. The count is 64 for each of the two children, which do not overlap.
	parent2.reset();
	frame();
	EXPECT_EQ(count(Red), 128);
}

TEST_F(SpriteDraw, FlashHidesAndShowsOnTheRightUpdates)
{
	auto bitmap = solid(8, 8, Black);
	Sprite s;
	s.setBitmap(bitmap.get());
	// White flashing over a black bitmap makes the red channel a direct measure of the flash's
	// strength.
	auto red = [&] { return at(2, 2).r; };

	s.start(nullptr, 2);
	for (int update = 0; update < 3; ++update)
	{
		frame();
		EXPECT_EQ(count(Black), W * H) << "still hidden before update " << update + 1;
		s.update();
	}
	frame();
	EXPECT_EQ(count(Black), W * H);

	const Color white(255, 255, 255, 255);
	Bitmap *b = bitmap.get();
	b->fillRect(IntRect{0, 0, 8, 8}, Vec4{0, 0, 0, 1});
	s.start(&white, 4);
	frame();
	EXPECT_EQ(red(), 255) << "full strength until the first update";
	// One of four updates is used up: 255 * 3 / 4 is about 191.
	s.update();
	frame();
	EXPECT_NEAR(red(), 191, 2);
	for (int i = 0; i < 3; ++i)
		s.update();
	frame();
	EXPECT_EQ(red(), 0) << "alpha 0 after update 4";
	EXPECT_TRUE(s.isFlashing());
	// Strength reaches 0 at update 4, but the flash counts as running until the fifth update ends
	// it.
	s.update();
	EXPECT_FALSE(s.isFlashing());

	// A zero duration changes nothing, not even a running flash.
	s.start(nullptr, 5);
	s.start(&white, 0);
	EXPECT_TRUE(s.hiddenByFlash());
}

TEST_F(SpriteDraw, WaveEdgesNeverDivideByZero)
{
	auto bitmap = solid(16, 16, Red);
	Sprite s;
	s.setBitmap(bitmap.get());
	// Keeps the sprite away from the left edge, where a wave's shift could push columns off the
	// screen and spoil the count.
	s.setX(50);
	s.setWaveAmp(4);
	s.setWaveLength(0);
	frame();
	EXPECT_EQ(count(Red), 16 * 16) << "one offset for every row";
	s.setZoomY(0);
	frame();
	EXPECT_EQ(count(Red), 0);
	s.setZoomY(1);
	s.setWaveAmp(-4);
	frame();
	EXPECT_EQ(count(Red), 8 * 16) << "narrowed by 4 on both sides";
	// 9 from each side is more than the 16 columns there are; the width must end at nothing rather
	// than turn negative and draw reversed.
	s.setWaveAmp(-9);
	frame();
	EXPECT_EQ(count(Red), 0);
}

TEST_F(SpriteDraw, WaveStripsBeyondOneIndexBufferDrawWhole)
{
	// 20,000 strips of 8 rows: the index buffer reaches 16,384 quads, the rest draws in a
	// second chunk. The sprite is moved up so that its last rows are on screen.
	auto bitmap = solid(8, 8, Red);
	Sprite s;
	s.setBitmap(bitmap.get());
	s.setZoomY(20000);
	// Screen row 0 is sprite row 159,984, which is strip 19,998. Both visible strips therefore
	// belong to the second chunk, and a lost chunk would leave the screen black.
	s.setY(-(160000 - 16));
	s.setWaveAmp(1);
	// So long a wave hardly changes over the sprite's 160,000 rows, and an amplitude of 1 keeps
	// column 4 inside the 8-pixel width.
	s.setWaveLength(1 << 30);
	frame();
	EXPECT_EQ(at(4, 15), Red);
	EXPECT_EQ(at(4, 16), Black);
}

TEST_F(SpriteDraw, BlendTypesAndStoredValues)
{
	auto bitmap = solid(8, 8, Pixel{100, 100, 100, 255});
	auto under = solid(8, 8, Pixel{50, 150, 200, 255});
	Sprite bottom, top;
	bottom.setBitmap(under.get());
	top.setBitmap(bitmap.get());
	top.setZ(1);
	// Type 1 adds and stops at 255: 200 + 100 gives 255. Type 2 subtracts the top from the bottom
	// and stops at 0: 50 - 100 gives 0.
	top.setBlendType(1);
	frame();
	EXPECT_EQ(at(1, 1), (Pixel{150, 250, 255, 255}));
	top.setBlendType(2);
	frame();
	EXPECT_EQ(at(1, 1), (Pixel{0, 50, 100, 255}));
	// An unknown type is stored as 0 and opacity is clamped to 0..255, so the getters return the
	// corrected value, not the one passed in.
	top.setBlendType(7);
	EXPECT_EQ(top.blendType(), 0);
	top.setOpacity(300);
	EXPECT_EQ(top.opacity(), 255);
	top.setOpacity(-5);
	EXPECT_EQ(top.opacity(), 0);
}
} // namespace

namespace
{
TEST_F(SpriteDraw, PlainSpritesShareDrawCallsWithoutChangingTheOrder)
{
	auto red = solid(10, 10, Red), blue = solid(10, 10, Blue);
	std::vector<std::unique_ptr<Sprite>> sprites;
	for (int i = 0; i < 5; ++i)
	{
		sprites.push_back(std::make_unique<Sprite>());
		sprites.back()->setBitmap(red.get());
		sprites.back()->setX(i * 20);
		// Turned by 180 degrees around (10, 10), the third sprite still fills x 40 to 49 and y 0
		// to 9. Rotation alone must not break the run, and the red count stays 500.
		sprites.back()->setAngle(i == 2 ? 180.f : 0.f);
		sprites.back()->setOX(i == 2 ? 10 : 0);
		sprites.back()->setOY(i == 2 ? 10 : 0);
	}
	SpriteBatch &batch = engine->state.spriteBatch();
	// The counter keeps running, so only its difference across one frame tells the calls of that
	// frame.
	const int64_t calls = batch.drawCalls();
	frame();
	EXPECT_EQ(batch.drawCalls() - calls, 1) << "one run for five sprites of one bitmap";
	EXPECT_EQ(count(Red), 5 * 100);

	// A toned sprite between two plain ones on the same place: the runs split around it.
	Sprite middle, top;
	middle.setBitmap(blue.get());
	middle.setZ(1);
	middle.setTone(Tone(0, 255, 0, 0));
	top.setBitmap(red.get());
	top.setZ(2);
	// Leaves x 0 to 4 of the toned sprite uncovered and overlaps it from 5 to 9, so one frame
	// shows both orderings. Merging all red sprites into one run would break one of them.
	top.setX(5);
	frame();
	EXPECT_EQ(at(2, 2), (Pixel{0, 255, 255, 255})) << "the toned sprite over the first run";
	EXPECT_EQ(at(7, 5), Red) << "the second run over the toned sprite";
	EXPECT_EQ(at(25, 5), Red);
}
} // namespace

namespace
{
TEST_F(SpriteDraw, ABitmapDestroyedUnderTheSpriteIsNoLongerDrawn)
{
	// Both collected in one sweep, the bitmap first: the sprite must not draw from freed memory.
	auto bitmap = solid(8, 8, Red);
	Sprite s;
	s.setBitmap(bitmap.get());
	frame();
	EXPECT_EQ(count(Red), 64);
	bitmap.reset();
	frame();
	EXPECT_EQ(count(Red), 0);
	// A smaller bitmap makes the counts differ: 16 pixels can only come from the new one, not from
	// the old 64.
	auto other = solid(4, 4, Red);
	s.setBitmap(other.get());
	frame();
	EXPECT_EQ(count(Red), 16);
}
} // namespace
