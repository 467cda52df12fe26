// Viewports in the screen scene and drawn into bitmaps: clipping, scrolling, the effect passes
// and the snapshot.
#include "SceneFixture.h"

#include "core/base/Exception.h"
#include "render/gl/GLStateCache.h"
#include "render/value/Color.h"
#include "render/value/Rect.h"
#include "render/value/Tone.h"
#include "scene/Sprite.h"
#include "scene/Viewport.h"

namespace
{
class ViewportDraw : public SceneFixture
{
protected:
	void SetUp() override { startEngine(2); }

	// Every pixel outside `r` is `outside`.
	void expectOutside(const IntRect &r, const Pixel &outside)
	{
		int wrong = 0;
		for (int y = 0; y < H; ++y)
			for (int x = 0; x < W; ++x)
			{
				const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
				if (!inside && !(at(x, y) == outside))
					++wrong;
			}
		EXPECT_EQ(wrong, 0);
	}
};

TEST_F(ViewportDraw, SpriteIsPlacedByTheOriginAndClippedToTheRect)
{
	auto bitmap = solid(100, 100, Red);
	Viewport v(40, 30, 50, 20);
	v.setOX(10);
	v.setOY(5);
	Sprite s(&v);
	s.setBitmap(bitmap.get());
	s.setX(20);
	s.setY(10);
	frame();
	IntRect box;
	// The sprite starts at (40 - 10 + 20, 30 - 5 + 10) and is cut at the rect's right and bottom.
	EXPECT_EQ(count(Red, &box), 40 * 15);
	EXPECT_EQ(box, (IntRect{50, 35, 40, 15}));
}

TEST_F(ViewportDraw, EmptyAndNegativeRectsClipEverything)
{
	auto bitmap = solid(100, 100, Red);
	for (const IntRect r : {IntRect{10, 10, 0, 50}, IntRect{10, 10, -20, 50}, IntRect{10, 10, 50, -1}})
	{
		Viewport v(r.x, r.y, r.width, r.height);
		v.setColor(Color(0, 255, 0, 255));
		Sprite s(&v);
		s.setBitmap(bitmap.get());
		frame();
		EXPECT_EQ(count(Black), W * H) << r.width << "x" << r.height;
	}
}

TEST_F(ViewportDraw, PassesChangeOnlyTheRectAndNeverTheAlpha)
{
	auto bitmap = std::make_unique<Bitmap>(W, H);
	bitmap->fillRect(IntRect{0, 0, W, H}, Vec4{0.4f, 0.6f, 0.2f, 1});
	Sprite back;
	back.setBitmap(bitmap.get());
	const Pixel base{102, 153, 51, 255};
	const IntRect r{20, 30, 40, 50};
	Viewport v(r.x, r.y, r.width, r.height);
	v.setZ(5);

	struct Case
	{
		const char *what;
		Tone tone;
		Color color;
	} cases[] = {
	    {"gray", Tone(0, 0, 0, 255), Color()},
	    {"tone up and down", Tone(100, -100, 0, 0), Color()},
	    {"colour", Tone(), Color(0, 0, 255, 128)},
	};
	for (const Case &c : cases)
	{
		v.setTone(c.tone);
		v.setColor(c.color);
		frame();
		expectOutside(r, base);
		const Pixel in = at(r.x + 5, r.y + 5);
		EXPECT_FALSE(in == base) << c.what;
		EXPECT_EQ(in.a, 255) << c.what;
		EXPECT_EQ(at(r.x + r.width - 1, r.y + r.height - 1), in) << c.what;
	}
	// The gray pass on a transparent screen keeps the alpha at 0.
	back.setVisible(false);
	engine->glState->clearColor.set(Vec4{0, 0, 0, 0});
	v.setTone(Tone(50, 0, 0, 255));
	frame();
	EXPECT_EQ(at(r.x + 1, r.y + 1).a, 0);
}

TEST_F(ViewportDraw, HalfTonesAndZeroAlphaRunNoPass)
{
	auto bitmap = solid(W, H, Pixel{100, 100, 100, 255});
	Sprite back;
	back.setBitmap(bitmap.get());
	Viewport v(0, 0, 50, 50);
	v.setTone(Tone(0.5, 0.5, 0.5, 0.5));
	v.setColor(Color(255, 0, 0, 0));
	frame();
	EXPECT_EQ(at(10, 10), (Pixel{100, 100, 100, 255}));
	v.setTone(Tone(1, 0, 0, 0));
	frame();
	EXPECT_EQ(at(10, 10), (Pixel{101, 100, 100, 255}));
}

TEST_F(ViewportDraw, FlashWithoutColourHidesTheViewport)
{
	auto bitmap = solid(10, 10, Red);
	Viewport v(0, 0, 50, 50);
	Sprite s(&v);
	s.setBitmap(bitmap.get());
	v.start(nullptr, 2);
	frame();
	EXPECT_EQ(count(Red), 0);
	v.update();
	v.update();
	frame();
	EXPECT_EQ(count(Red), 0) << "hidden through update 2";
	v.update();
	frame();
	EXPECT_EQ(count(Red), 100);
	// A colour flash started over a hiding one shows the viewport again.
	v.start(nullptr, 5);
	const Color blue(0, 0, 255, 255);
	v.start(&blue, 5);
	frame();
	EXPECT_EQ(at(5, 5), Blue);
}

TEST_F(ViewportDraw, SnapshotDrawsTheElementsAndTheEffects)
{
	auto bitmap = solid(10, 10, Red);
	Viewport v(100, 120, 30, 20);
	v.setOX(5);
	Sprite s(&v);
	s.setBitmap(bitmap.get());
	s.setX(10);
	v.setTone(Tone(0, 0, 255, 0));

	Bitmap target(30, 20);
	// A read before the snapshot makes a CPU copy that the snapshot must replace.
	EXPECT_EQ(target.getPixel(6, 3).alpha(), 0);
	EXPECT_EQ(v.snapToBitmap(&target), &target);
	const Color inside = target.getPixel(6, 3);
	EXPECT_EQ(inside.red(), 255);
	EXPECT_EQ(inside.blue(), 255);
	EXPECT_EQ(target.getPixel(4, 3).alpha(), 0) << "transparent where nothing was drawn";
	EXPECT_EQ(v.rect().x(), 100);
	EXPECT_EQ(v.rect().y(), 120);

	// A disposed bitmap gives a new one; the elements are back in their place on screen.
	Bitmap gone(4, 4);
	gone.dispose();
	std::unique_ptr<Bitmap> made(v.snapToBitmap(&gone));
	ASSERT_NE(made.get(), &gone);
	EXPECT_EQ(made->width(), 30);
	frame();
	IntRect box;
	count(Pixel{255, 0, 255, 255}, &box);
	EXPECT_EQ(box, (IntRect{105, 120, 10, 10}));
}

TEST_F(ViewportDraw, SnapshotOfAnEmptyViewportIsTransparent)
{
	Viewport v(0, 0, 16, 8);
	v.setColor(Color(255, 0, 0, 255));
	std::unique_ptr<Bitmap> made(v.snapToBitmap(nullptr));
	EXPECT_EQ(made->width(), 16);
	EXPECT_EQ(made->getPixel(3, 3).alpha(), 0);
	Viewport zero(0, 0, 0, 8);
	EXPECT_THROW(zero.snapToBitmap(nullptr), Exception);
}

TEST_F(ViewportDraw, DisposedViewportRefusesAndItsSpritesVanish)
{
	auto bitmap = solid(10, 10, Red);
	auto v = std::make_unique<Viewport>(0, 0, 50, 50);
	Sprite s(v.get());
	s.setBitmap(bitmap.get());
	v->dispose();
	EXPECT_THROW(v->ox(), Exception);
	EXPECT_THROW(v->update(), Exception);
	frame();
	EXPECT_EQ(count(Red), 0);
	// Moved to the screen it shows again; the viewport object may then go.
	s.setViewport(nullptr);
	v.reset();
	frame();
	EXPECT_EQ(count(Red), 100);
}
} // namespace
