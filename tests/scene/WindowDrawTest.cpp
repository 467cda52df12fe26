// The window of API version 1 on a real GL context, over a skin whose every region has a colour
// of its own: where each piece lands, the blink and pause animations, the composed base below
// full opacity, and the contents clipped and scrolled.
#include "SceneFixture.h"

#include "core/base/Exception.h"
#include "render/gl/GLStateCache.h"
#include "render/value/Rect.h"
#include "scene/Sprite.h"
#include "scene/Viewport.h"
#include "scene/window/Window.h"

#include <climits>

namespace
{
constexpr Pixel BackLeft{200, 0, 0, 255}, BackRight{0, 200, 0, 255};
constexpr Pixel TopSide{0, 0, 200, 255}, BottomSide{200, 200, 0, 255};
constexpr Pixel LeftSide{0, 200, 200, 255}, RightSide{200, 0, 200, 255};
constexpr Pixel TopLeft{10, 20, 30, 255}, TopRight{40, 50, 60, 255};
constexpr Pixel BottomLeft{70, 80, 90, 255}, BottomRight{100, 110, 120, 255};
constexpr Pixel LeftArrow{255, 128, 0, 255}, RightArrow{128, 255, 0, 255};
constexpr Pixel UpArrow{0, 128, 255, 255}, DownArrow{255, 0, 128, 255};
constexpr Pixel Cursor{250, 250, 250, 255};
constexpr Pixel PauseFrame[4] = {{60, 0, 0, 255}, {0, 60, 0, 255}, {0, 0, 60, 255}, {60, 60, 60, 255}};

constexpr uint8_t CursorAlpha[32] = {255, 247, 239, 231, 223, 215, 207, 199, 191, 183, 175, 167, 159, 151, 143, 135,
                                     127, 135, 143, 151, 159, 167, 175, 183, 191, 199, 207, 215, 223, 231, 239, 247};

Vec4 v4(const Pixel &p) { return Vec4{p.r / 255.f, p.g / 255.f, p.b / 255.f, p.a / 255.f}; }

bool near(const Pixel &a, const Pixel &b, int tolerance = 2)
{
	return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

Pixel scaled(const Pixel &p, float f)
{
	return Pixel{int(p.r * f + 0.5f), int(p.g * f + 0.5f), int(p.b * f + 0.5f), 255};
}

class WindowDraw : public SceneFixture
{
protected:
	void SetUp() override
	{
		startEngine(1);
		skin = std::make_unique<Bitmap>(192, 128);
		struct Region
		{
			IntRect r;
			Pixel c;
		} regions[] = {
		    {{0, 0, 64, 128}, BackLeft},        {{64, 0, 64, 128}, BackRight},      {{144, 0, 32, 16}, TopSide},
		    {{144, 48, 32, 16}, BottomSide},    {{128, 16, 16, 32}, LeftSide},      {{176, 16, 16, 32}, RightSide},
		    {{128, 0, 16, 16}, TopLeft},        {{176, 0, 16, 16}, TopRight},       {{128, 48, 16, 16}, BottomLeft},
		    {{176, 48, 16, 16}, BottomRight},   {{144, 24, 8, 16}, LeftArrow},      {{168, 24, 8, 16}, RightArrow},
		    {{152, 16, 16, 8}, UpArrow},        {{152, 40, 16, 8}, DownArrow},      {{128, 64, 32, 32}, Cursor},
		    {{160, 64, 16, 16}, PauseFrame[0]}, {{176, 64, 16, 16}, PauseFrame[1]}, {{160, 80, 16, 16}, PauseFrame[2]},
		    {{176, 80, 16, 16}, PauseFrame[3]},
		};
		for (const Region &g : regions)
			skin->fillRect(g.r, v4(g.c));
	}

	// A window at (20, 20) of 160 x 64 over the skin.
	std::unique_ptr<Window> make()
	{
		auto w = std::make_unique<Window>();
		w->setWindowskin(skin.get());
		w->setX(20);
		w->setY(20);
		w->setWidth(160);
		w->setHeight(64);
		return w;
	}

	// Screen pixel of a point relative to the window's corner.
	Pixel local(int x, int y) const { return at(20 + x, 20 + y); }

	std::unique_ptr<Bitmap> skin;
};

TEST_F(WindowDraw, EveryPieceOfTheSkinLandsInItsPlace)
{
	auto w = make();
	frame();
	struct Case
	{
		const char *what;
		int x, y;
		Pixel expected;
	} cases[] = {
	    {"top-left", 3, 3, TopLeft},
	    {"top-right", 156, 3, TopRight},
	    {"bottom-left", 3, 60, BottomLeft},
	    {"bottom-right", 156, 60, BottomRight},
	    {"top", 60, 5, TopSide},
	    {"bottom", 60, 58, BottomSide},
	    {"left", 5, 30, LeftSide},
	    {"right", 154, 30, RightSide},
	    {"back left", 30, 30, BackLeft},
	    {"back right", 130, 30, BackRight},
	    {"outside", 170, 30, Black},
	};
	for (const Case &c : cases)
		EXPECT_TRUE(near(local(c.x, c.y), c.expected)) << c.what << ": " << local(c.x, c.y);
	EXPECT_EQ(at(19, 19), Black);
}

TEST_F(WindowDraw, BackgroundStretchesOrTiles)
{
	auto w = make();
	w->setWidth(300);
	w->setX(-40);
	frame();
	// Local x 102: 100 pixels into the background, which stretched over 296 is texel 43 (left half)
	// and tiled is texel 100 (right half).
	EXPECT_TRUE(near(at(-40 + 102, 50), BackLeft)) << at(62, 50);
	w->setStretch(false);
	frame();
	EXPECT_TRUE(near(at(-40 + 102, 50), BackRight)) << at(62, 50);
	// The second tile starts again with the left half.
	EXPECT_TRUE(near(at(-40 + 140, 50), BackLeft)) << at(100, 50);

	w->setWidth(160);
	frame();
	// 2 background tiles, 2 x 5 top and bottom, 2 x 2 sides, 4 corners.
	EXPECT_EQ(w->baseQuadCount(), 20);
}

TEST_F(WindowDraw, CursorBlinksByTheTable)
{
	auto w = make();
	w->setCursorRect(Rect(0, 0, 40, 20));
	frame();
	// Over the left background, the cursor's green is its alpha.
	EXPECT_TRUE(near(local(26, 26), Cursor));
	auto alphaSeen = [&] { return local(26, 26).g * 255.f / 250.f; };
	for (int n = 1; n <= 34; ++n)
	{
		w->update();
		frame();
		EXPECT_NEAR(alphaSeen(), CursorAlpha[(n - 1) % 32], 2.5) << n;
	}
	w->setActive(false);
	w->setActive(true);
	w->update();
	frame();
	EXPECT_NEAR(alphaSeen(), 255, 2.5);
	// The cursor ignores ox/oy (the rebuild shows the counter's next step); an empty rect shows
	// none.
	w->setOX(30);
	frame();
	EXPECT_NEAR(alphaSeen(), CursorAlpha[1], 2.5);
	w->setCursorRect(Rect(0, 0, 0, 20));
	frame();
	EXPECT_TRUE(near(local(26, 26), BackLeft));
}

TEST_F(WindowDraw, PauseSignFadesInAndCyclesItsFrames)
{
	auto w = make();
	w->setPause(true);
	frame();
	// At ((160 - 16) / 2, 64 - 16): fully transparent at first.
	EXPECT_TRUE(near(local(80, 56), BottomSide)) << local(80, 56);
	for (int n = 1; n <= 40; ++n)
	{
		w->update();
		frame();
		const float alpha = (n - 1 >= 8 ? 255 : (n - 1) * 32) / 255.f;
		const Pixel &f = PauseFrame[((n - 1) % 32) / 8];
		const Pixel expected{int(f.r * alpha + BottomSide.r * (1 - alpha) + 0.5f),
		                     int(f.g * alpha + BottomSide.g * (1 - alpha) + 0.5f),
		                     int(f.b * alpha + BottomSide.b * (1 - alpha) + 0.5f), 255};
		EXPECT_TRUE(near(local(80, 56), expected)) << n << ": " << local(80, 56) << " " << expected;
	}
	// A new height moves the sign to the new bottom edge; the rebuild shows the counters' next
	// step (40 updates: frame counter 8, frame 1, fully faded in).
	w->setHeight(100);
	frame();
	EXPECT_TRUE(near(local(80, 92), PauseFrame[1])) << local(80, 92);
	EXPECT_FALSE(near(local(80, 56), PauseFrame[1], 10)) << local(80, 56);
}

TEST_F(WindowDraw, ArrowsFollowTheContentsAndItsScroll)
{
	auto w = make();
	auto contents = solid(300, 200, Pixel{5, 5, 5, 255});
	w->setContents(contents.get());
	frame();
	// Left arrow at (4, 24), up at (72, 4), right at (148, 24), down at (72, 52).
	EXPECT_TRUE(near(local(8, 32), LeftSide)) << "no left arrow at ox 0";
	EXPECT_TRUE(near(local(80, 8), TopSide)) << "no up arrow at oy 0";
	EXPECT_TRUE(near(local(152, 32), RightArrow));
	EXPECT_TRUE(near(local(80, 56), DownArrow));
	w->setOX(1);
	w->setOY(1);
	frame();
	EXPECT_TRUE(near(local(8, 32), LeftArrow));
	EXPECT_TRUE(near(local(80, 8), UpArrow));
	// Contents exactly 32 narrower than the window: no right arrow at ox 0.
	auto narrow = solid(128, 32, Pixel{5, 5, 5, 255});
	w->setContents(narrow.get());
	w->setOX(0);
	w->setOY(0);
	frame();
	EXPECT_TRUE(near(local(152, 32), RightSide));
	EXPECT_TRUE(near(local(80, 56), BottomSide));
	w->setContents(nullptr);
	frame();
	EXPECT_TRUE(near(local(80, 56), BottomSide));
	w->setContents(contents.get());
	frame();
	EXPECT_TRUE(near(local(80, 56), DownArrow));
	contents->dispose();
	frame();
	EXPECT_TRUE(near(local(80, 56), BottomSide));
}

TEST_F(WindowDraw, ContentsAreClippedAndScrolled)
{
	auto w = make();
	auto contents = std::make_unique<Bitmap>(300, 200);
	contents->fillRect(IntRect{0, 0, 300, 200}, v4(Blue));
	contents->fillRect(IntRect{10, 5, 20, 10}, v4(Green));
	w->setContents(contents.get());
	frame();
	IntRect box;
	// Clipped 16 inside the window: (36, 36) to (164, 68).
	EXPECT_EQ(count(Blue, &box) + count(Green), 128 * 32);
	EXPECT_EQ(box, (IntRect{36, 36, 128, 32}));
	EXPECT_EQ(at(36 + 10, 36 + 5), Green);
	w->setOX(10);
	w->setOY(5);
	frame();
	EXPECT_EQ(count(Green, &box), 20 * 10);
	EXPECT_EQ(box, (IntRect{36, 36, 20, 10}));
	w->setContentsOpacity(0);
	frame();
	EXPECT_EQ(count(Green), 0);
}

TEST_F(WindowDraw, BelowFullOpacityTheBaseIsComposedFirst)
{
	auto w = make();
	w->setOpacity(128);
	frame();
	const float half = 128 / 255.f;
	// The corner covers the background beneath it: composed first, only the corner shows, halved.
	EXPECT_TRUE(near(local(3, 3), scaled(TopLeft, half))) << local(3, 3);
	EXPECT_TRUE(near(local(30, 30), scaled(BackLeft, half))) << local(30, 30);
	EXPECT_EQ(w->bakeSize(), (Vec2i{256, 64}));
	w->setWidth(300);
	frame();
	EXPECT_EQ(w->bakeSize(), (Vec2i{512, 64}));
	w->setWidth(160);
	frame();
	EXPECT_EQ(w->bakeSize(), (Vec2i{512, 64}));

	// A new skin, and new pixels in the skin, show at the next frame.
	auto other = solid(192, 128, Pixel{0, 100, 0, 255});
	w->setWindowskin(other.get());
	frame();
	EXPECT_TRUE(near(local(3, 3), scaled(Pixel{0, 100, 0, 255}, half))) << local(3, 3);
	other->fillRect(IntRect{0, 0, 192, 128}, Vec4{0, 0, 100 / 255.f, 1});
	frame();
	EXPECT_TRUE(near(local(3, 3), scaled(Pixel{0, 0, 100, 255}, half))) << local(3, 3);
	w->setOpacity(255);
	frame();
	EXPECT_EQ(w->bakeSize(), (Vec2i{0, 0}));
	EXPECT_TRUE(near(local(3, 3), Pixel{0, 0, 100, 255}));
}

TEST_F(WindowDraw, TooLargeToComposeDrawsDirectlyWithItsOpacity)
{
	auto w = make();
	const int savedMax = engine->glState->maxTextureSize;
	engine->glState->maxTextureSize = 128;
	w->setOpacity(128);
	frame();
	engine->glState->maxTextureSize = savedMax;
	EXPECT_EQ(w->bakeSize(), (Vec2i{0, 0}));
	// Both layers take the opacity: the background shows through the corner.
	EXPECT_TRUE(near(local(30, 30), scaled(BackLeft, 128 / 255.f))) << local(30, 30);
	EXPECT_FALSE(near(local(3, 3), scaled(TopLeft, 128 / 255.f))) << local(3, 3);
}

TEST_F(WindowDraw, ContentsLieTwoStepsAboveTheBase)
{
	auto w = make();
	auto contents = solid(128, 32, Green);
	w->setContents(contents.get());
	auto cover = solid(W, H, Blue);
	Sprite between;
	between.setBitmap(cover.get());
	between.setZ(1);
	frame();
	EXPECT_EQ(local(30, 30), Green);
	EXPECT_EQ(local(5, 5), Blue);
	// z at the top of the range keeps the contents above the base.
	w->setZ(INT_MAX);
	between.setVisible(false);
	frame();
	EXPECT_EQ(local(30, 30), Green);
	w->setVisible(false);
	frame();
	EXPECT_EQ(count(Black), W * H);
}

TEST_F(WindowDraw, EmptySizesDrawNothingUntilTheyGrowBack)
{
	auto w = make();
	auto contents = solid(128, 32, Green);
	w->setContents(contents.get());
	w->setWidth(0);
	frame();
	EXPECT_EQ(count(Black), W * H);
	w->setWidth(160);
	w->setHeight(-5);
	frame();
	EXPECT_EQ(count(Black), W * H);
	w->setHeight(64);
	frame();
	EXPECT_TRUE(near(local(156, 60), BottomRight));
	EXPECT_EQ(local(30, 30), Green);
}

TEST_F(WindowDraw, InAViewportAndAfterDispose)
{
	Viewport view(50, 40, 100, 100);
	view.setOX(10);
	Window w(&view);
	w.setWindowskin(skin.get());
	w.setWidth(64);
	w.setHeight(64);
	frame();
	// The window's corner at the viewport's corner moved by its origin; clipped to the rect.
	EXPECT_TRUE(near(at(40 + 3 + 10, 40 + 3), TopLeft)) << at(53, 43);
	EXPECT_EQ(at(49, 43), Black);
	w.dispose();
	EXPECT_THROW(w.width(), Exception);
	EXPECT_THROW(w.setZ(3), Exception);
	frame();
	EXPECT_EQ(count(Black), W * H);
}
} // namespace
