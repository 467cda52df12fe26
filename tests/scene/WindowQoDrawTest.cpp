// The window of API versions 2 and 3 on a real GL context, over a skin whose every region has a
// colour of its own: the composed base with tone and back opacity, openness, padding per version,
// the cursor's nine slices and its scrolling in version 3, and the edge sizes.
#include "SceneFixture.h"

#include "core/base/Exception.h"
#include "render/gl/GLStateCache.h"
#include "render/value/Rect.h"
#include "render/value/Tone.h"
#include "scene/window/WindowQo.h"

#include <climits>

namespace
{
// Each region has its own opaque colour, so one sampled pixel names the part of the skin that was
// drawn there.
constexpr Pixel Layer{200, 0, 0, 255}, PatternBlock{0, 0, 255, 255};
constexpr Pixel TopSide{0, 0, 200, 255}, BottomSide{200, 200, 0, 255};
constexpr Pixel LeftSide{0, 200, 200, 255}, RightSide{200, 0, 200, 255};
constexpr Pixel TopLeft{10, 20, 30, 255}, TopRight{40, 50, 60, 255};
constexpr Pixel BottomLeft{70, 80, 90, 255}, BottomRight{100, 110, 120, 255};
constexpr Pixel LeftArrow{255, 128, 0, 255}, RightArrow{128, 255, 0, 255};
constexpr Pixel DownArrow{255, 0, 128, 255};
constexpr Pixel CursorCorner{0, 250, 0, 255}, CursorEdge{0, 150, 0, 255}, CursorMiddle{0, 100, 0, 255};
constexpr Pixel PauseFrame[4] = {{60, 0, 0, 255}, {0, 60, 0, 255}, {0, 0, 60, 255}, {60, 60, 60, 255}};

Vec4 v4(const Pixel &p) { return Vec4{p.r / 255.f, p.g / 255.f, p.b / 255.f, p.a / 255.f}; }

// Compares red, green and blue but not alpha. The tolerance absorbs blending round-off: 200 at
// opacity 128 gives 200 * 128 / 255 = 100.4, which the tests expect as 100.
bool near(const Pixel &a, const Pixel &b, int tolerance = 2)
{
	return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class WindowQoDraw : public SceneFixture
{
protected:
	void start(int version)
	{
		startEngine(version);
		skin = std::make_unique<Bitmap>(128, 128);
		struct Region
		{
			IntRect r;
			Pixel c;
		} regions[] = {
		    {{0, 0, 64, 64}, Layer},
		    {{0, 64, 8, 8}, PatternBlock},
		    {{80, 0, 32, 16}, TopSide},
		    {{80, 48, 32, 16}, BottomSide},
		    {{64, 16, 16, 32}, LeftSide},
		    {{112, 16, 16, 32}, RightSide},
		    {{64, 0, 16, 16}, TopLeft},
		    {{112, 0, 16, 16}, TopRight},
		    {{64, 48, 16, 16}, BottomLeft},
		    {{112, 48, 16, 16}, BottomRight},
		    {{80, 24, 8, 16}, LeftArrow},
		    {{104, 24, 8, 16}, RightArrow},
		    {{88, 40, 16, 8}, DownArrow},
		    {{64, 64, 32, 32}, CursorCorner},
		    {{68, 64, 24, 32}, CursorEdge},
		    {{64, 68, 32, 24}, CursorEdge},
		    {{68, 68, 24, 24}, CursorMiddle},
		    {{96, 64, 16, 16}, PauseFrame[0]},
		    {{112, 64, 16, 16}, PauseFrame[1]},
		    {{96, 80, 16, 16}, PauseFrame[2]},
		    {{112, 80, 16, 16}, PauseFrame[3]},
		};
		for (const Region &g : regions)
			skin->fillRect(g.r, v4(g.c));
	}

	// A window at (20, 20) of 160 x 96 over the skin, fully opaque.
	std::unique_ptr<WindowQo> make()
	{
		auto w = std::make_unique<WindowQo>(20, 20, 160, 96);
		w->setWindowskin(skin.get());
		w->setBackOpacity(255);
		return w;
	}

	// Takes window coordinates and reads the screen, which holds only while the window stays at
	// the (20, 20) that make() gives it.
	Pixel local(int x, int y) const { return at(20 + x, 20 + y); }

	std::unique_ptr<Bitmap> skin;
};

class WindowQoDraw2 : public WindowQoDraw
{
protected:
	void SetUp() override { start(2); }
};

class WindowQoDraw3 : public WindowQoDraw
{
protected:
	void SetUp() override { start(3); }
};

TEST_F(WindowQoDraw2, FrameLayerAndPatternLandInPlace)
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
	    {"bottom-left", 3, 92, BottomLeft},
	    {"bottom-right", 156, 92, BottomRight},
	    {"top", 60, 5, TopSide},
	    {"bottom", 60, 90, BottomSide},
	    {"left", 5, 40, LeftSide},
	    {"right", 154, 40, RightSide},
	    {"layer", 40, 40, Layer},
	    {"pattern", 70, 70, PatternBlock},
	    {"outside", 170, 40, Black},
	};
	for (const Case &c : cases)
		EXPECT_TRUE(near(local(c.x, c.y), c.expected)) << c.what << ": " << local(c.x, c.y);
	EXPECT_EQ(w->baseTextureSize(), (Vec2i{160, 96}));
}

TEST_F(WindowQoDraw2, ToneAndBackOpacityChangeOnlyTheBackground)
{
	auto w = make();
	w->setTone(Tone(-100, 50, 0, 0));
	frame();
	// The tone is added per channel: 200 - 100 = 100 red, 0 + 50 = 50 green. The frame strip
	// sampled next must keep its colour.
	EXPECT_TRUE(near(local(40, 40), Pixel{100, 50, 0, 255})) << local(40, 40);
	EXPECT_TRUE(near(local(60, 5), TopSide));
	w->setTone(Tone());
	w->setBackOpacity(128);
	frame();
	// Back opacity 128 over a black screen: 200 * 128 / 255 is about 100.
	EXPECT_TRUE(near(local(40, 40), Pixel{100, 0, 0, 255})) << local(40, 40);
	EXPECT_TRUE(near(local(60, 5), TopSide));
	// The window's opacity takes the whole base.
	w->setOpacity(0);
	frame();
	EXPECT_EQ(local(60, 5), Black);
}

TEST_F(WindowQoDraw2, OpennessSqueezesTheBaseAndHidesTheRest)
{
	auto w = make();
	auto contents = solid(300, 300, Green);
	w->setContents(contents.get());
	w->setOpenness(128);
	// Any openness between 0 and 255 counts as neither open nor closed, and the contents stay
	// hidden until the window is fully open.
	EXPECT_FALSE(w->isOpen());
	EXPECT_FALSE(w->isClosed());
	frame();
	EXPECT_EQ(count(Green), 0);
	IntRect box;
	// The top strip is the highest part of the base, so its bounding box gives the squeezed top
	// edge: 96 * 128 / 255 is about 48 pixels high, leaving (96 - 48) / 2 = 24 above it.
	count(TopSide, &box);
	// Squeezed about the middle line: about half the height, centred.
	EXPECT_NEAR(box.y, 20 + 24, 1);
	EXPECT_EQ(local(60, 10), Black);
	w->setOpenness(0);
	EXPECT_TRUE(w->isClosed());
	frame();
	EXPECT_EQ(count(Black), W * H);
	w->setOpenness(255);
	EXPECT_TRUE(w->isOpen());
	frame();
	EXPECT_GT(count(Green), 0);
}

TEST_F(WindowQoDraw2, ContentsSitInsideThePadding)
{
	auto w = make();
	// Larger than the window both ways, so the green box measures the clipped contents area and
	// not the bitmap.
	auto contents = solid(300, 300, Green);
	w->setContents(contents.get());
	frame();
	IntRect box;
	EXPECT_EQ(w->padding(), 16);
	count(Green, &box);
	// 20 + 16 = 36 for the corner, 160 - 32 = 128 wide, 96 - 32 = 64 high.
	EXPECT_EQ(box, (IntRect{36, 36, 128, 64}));
	// Arrows: right and down (the contents are larger).
	EXPECT_TRUE(near(local(152, 44), RightArrow)) << local(152, 44);
	EXPECT_TRUE(near(local(80, 88), DownArrow)) << local(80, 88);
	// Setting the padding also sets the bottom padding, while setting the bottom one leaves the
	// others alone. A caller who wants them different must set the bottom last.
	w->setPadding(20);
	EXPECT_EQ(w->paddingBottom(), 20);
	w->setPaddingBottom(4);
	EXPECT_EQ(w->padding(), 20);
	frame();
	count(Green, &box);
	// 20 + 20 = 40 for the corner, 160 - 40 = 120 wide, 96 - 20 - 4 = 72 high.
	EXPECT_EQ(box, (IntRect{40, 40, 120, 72}));
	// None once arrows are hidden or the contents gone.
	w->setOX(1);
	frame();
	// Scrolled by one pixel, the contents now also continue to the left. With OY still 0 there is
	// no up arrow, hence the three quads counted below.
	EXPECT_TRUE(near(local(8, 44), LeftArrow)) << local(8, 44);
	w->setArrowsVisible(false);
	frame();
	EXPECT_EQ(w->controlsQuadCount(), 0);
	w->setArrowsVisible(true);
	frame();
	EXPECT_EQ(w->controlsQuadCount(), 3);
	w->setContents(nullptr);
	frame();
	EXPECT_EQ(w->controlsQuadCount(), 0);
	// Contents disposed behind the window's back take their arrows along.
	w->setContents(contents.get());
	frame();
	EXPECT_EQ(w->controlsQuadCount(), 3);
	// The window gets no call about this, so it has to notice the disposal when it next draws.
	contents->dispose();
	frame();
	EXPECT_EQ(w->controlsQuadCount(), 0);
	EXPECT_TRUE(near(local(152, 44), RightSide));
}

TEST_F(WindowQoDraw3, VersionThreeDefaultsAndPadding)
{
	WindowQo empty(0, 0, 0, 0);
	EXPECT_EQ(empty.padding(), 12);
	EXPECT_EQ(empty.backOpacity(), 192);
	EXPECT_EQ(empty.z(), 100);
	EXPECT_EQ(empty.openness(), 255);
	EXPECT_EQ(empty.sortY(), INT_MAX);
	// Even with a skin, a window of size 0 x 0 must leave the screen black.
	empty.setWindowskin(skin.get());
	frame();
	EXPECT_EQ(count(Black), W * H);

	auto w = make();
	auto contents = solid(300, 300, Green);
	w->setContents(contents.get());
	frame();
	IntRect box;
	count(Green, &box);
	// Version 3 pads by 12: 20 + 12 = 32, 160 - 24 = 136, 96 - 24 = 72.
	EXPECT_EQ(box, (IntRect{32, 32, 136, 72}));
}

TEST_F(WindowQoDraw2, CursorSlicesAndBlink)
{
	auto w = make();
	struct Case
	{
		// Corners take 4 pixels per side, and slices with no room left are dropped. 100 x 8 has no
		// height between its corners, so 4 corners + top and bottom edges = 6; 8 x 8 is corners
		// alone; 100 x 40 has all 9. At 3 x 1 the four corners remain, and a zero or negative side
		// draws nothing.
		int width, height, quads;
	} cases[] = {{100, 8, 6}, {8, 8, 4}, {0, 10, 0}, {100, 40, 9}, {3, 1, 4}, {8, 100, 6}, {-5, 10, 0}};
	for (const Case &c : cases)
	{
		w->setCursorRect(Rect(0, 0, c.width, c.height));
		frame();
		EXPECT_EQ(w->cursorQuadCount(), c.quads) << c.width << "x" << c.height;
	}
	w->setCursorRect(Rect(0, 0, 40, 20));
	frame();
	// At the contents' corner (20 + 16): 4-pixel corners, edges, a centre.
	EXPECT_TRUE(near(local(17, 17), CursorCorner)) << local(17, 17);
	EXPECT_TRUE(near(local(30, 17), CursorEdge)) << local(30, 17);
	EXPECT_TRUE(near(local(30, 26), CursorMiddle)) << local(30, 26);
	EXPECT_TRUE(near(local(54, 34), CursorCorner)) << local(54, 34);

	// The middle's green over the layer's black green channel is the alpha.
	auto alpha = [&] { return local(30, 26).g * 255.f / 100.f; };
	w->setActive(false);
	frame();
	// One colour level is 2.55 of alpha here, so a tolerance of 3 allows a single level of
	// rounding.
	EXPECT_NEAR(alpha(), 127, 3);
	w->update();
	frame();
	EXPECT_NEAR(alpha(), 127, 3) << "no blink while inactive";
	w->setActive(true);
	for (int i = 0; i < 4; ++i)
		w->update();
	frame();
	// Four active updates take the alpha from 255 down to 95.
	EXPECT_NEAR(alpha(), 95, 3);
}

TEST_F(WindowQoDraw2, CursorStaysWhereItsRectSaysInVersionTwo)
{
	auto w = make();
	w->setCursorRect(Rect(0, 40, 40, 20));
	w->setOY(32);
	frame();
	// Padding 16 + cursor y 40 + 6 lands in the middle slice. Had the cursor followed OY, it would
	// span y 24 to 44 and miss this pixel.
	EXPECT_TRUE(near(local(30, 16 + 40 + 6), CursorMiddle)) << local(30, 62);
}

TEST_F(WindowQoDraw3, CursorScrollsWithTheContentsInVersionThree)
{
	auto w = make();
	w->setCursorRect(Rect(0, 40, 40, 20));
	w->setOY(32);
	frame();
	// Padding 12; moved up 32.
	EXPECT_TRUE(near(local(30, 12 + 40 - 32 + 6), CursorMiddle)) << local(30, 26);
	// Clipped to the contents area (from y 12): scrolled to y 2, the cursor is cut there.
	w->setOY(50);
	frame();
	EXPECT_TRUE(near(local(30, 10), TopSide)) << local(30, 10);
	// Unclipped, the cursor would span y 2 to 22 with its middle from 6 to 18. Seeing the middle
	// at 14 shows that the cursor is cut and not moved: one starting at 12 would still show its
	// edge there.
	EXPECT_TRUE(near(local(30, 14), CursorMiddle)) << local(30, 14);
}

TEST_F(WindowQoDraw2, PauseSignFadesInAndCycles)
{
	auto w = make();
	w->setPause(true);
	frame();
	// The sign starts out invisible, so the bottom strip shows until updates fade it in.
	EXPECT_TRUE(near(local(80, 90), BottomSide)) << local(80, 90);
	for (int n = 1; n <= 20; ++n)
		w->update();
	frame();
	// 20 steps: fully faded in, frame 20 div 16 = 1.
	EXPECT_TRUE(near(local(80, 90), PauseFrame[1])) << local(80, 90);
}

TEST_F(WindowQoDraw2, ShrunkToNothingDrawsNothing)
{
	auto w = make();
	auto contents = solid(300, 300, Green);
	w->setContents(contents.get());
	w->setCursorRect(Rect(0, 0, 40, 20));
	frame();
	w->setWidth(-10);
	// The size is stored as given, even when negative; it is drawing that treats it as empty and
	// gives up the base texture.
	EXPECT_EQ(w->width(), -10);
	frame();
	EXPECT_EQ(count(Black), W * H);
	EXPECT_EQ(w->baseTextureSize(), (Vec2i{0, 0}));
	w->move(20, 20, 160, 0);
	frame();
	EXPECT_EQ(count(Black), W * H);
	w->move(20, 20, 160, 96);
	frame();
	// A window that shrank to nothing must compose its base again once it has a size.
	EXPECT_TRUE(near(local(156, 92), BottomRight));
}

TEST_F(WindowQoDraw2, NarrowWindowsKeepTheirSides)
{
	auto w = make();
	w->setWidth(20);
	w->setHeight(100);
	// At 20 wide the two 16-pixel corners leave no room for the strips between them. The sides are
	// 100 - 32 = 68 high, cut into 32 + 32 + 4, so three pieces each.
	frame();
	// 1 layer + 2 pattern tiles + 4 corners + 2 x 3 side pieces; no top or bottom strip.
	EXPECT_EQ(w->baseQuadCount(), 13);
}

TEST_F(WindowQoDraw2, ChangedSkinComposesAgain)
{
	// The base is kept in a texture, so it has to follow three kinds of change: another skin,
	// drawing into the same skin, and the skin's disposal.
	auto w = make();
	frame();
	auto other = solid(128, 128, Pixel{0, 100, 0, 255});
	w->setWindowskin(other.get());
	frame();
	EXPECT_TRUE(near(local(3, 3), Pixel{0, 100, 0, 255})) << local(3, 3);
	other->fillRect(IntRect{0, 0, 128, 128}, Vec4{0, 0, 100 / 255.f, 1});
	frame();
	EXPECT_TRUE(near(local(3, 3), Pixel{0, 0, 100, 255})) << local(3, 3);
	other->dispose();
	frame();
	EXPECT_EQ(count(Black), W * H);
}

TEST_F(WindowQoDraw2, TooLargeForATextureDrawsWithoutItsBase)
{
	const int saved = engine->glState->maxTextureSize;
	// Makes the 160-pixel base too large whatever the driver allows. The real limit goes back
	// before the checks.
	engine->glState->maxTextureSize = 128;
	auto w = make();
	auto contents = solid(300, 300, Green);
	w->setContents(contents.get());
	frame();
	// A second frame checks that the window keeps drawing after its base could not be made.
	frame();
	engine->glState->maxTextureSize = saved;
	EXPECT_EQ(w->baseTextureSize(), (Vec2i{0, 0}));
	EXPECT_EQ(local(3, 3), Black);
	EXPECT_EQ(local(40, 40), Green);
	w->dispose();
	EXPECT_THROW(w->update(), Exception);
}
} // namespace
