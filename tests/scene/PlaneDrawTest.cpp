// Planes on a real GL context: the wrapping quad and the grid of quads show the same picture,
// scrolled, zoomed and inside viewports; the grid's size; effects and opacity.
#include "SceneFixture.h"

#include "core/base/Exception.h"
#include "render/gl/GLFunctions.h"
#include "render/value/Color.h"
#include "render/value/Tone.h"
#include "scene/Plane.h"
#include "scene/Viewport.h"

namespace
{
// The plane mode is read from the GL layer when the plane is made.
struct RepeatSwitch
{
	bool saved = gl.npotTextures;
	explicit RepeatSwitch(bool on) { gl.npotTextures = on; }
	~RepeatSwitch() { gl.npotTextures = saved; }
};

class PlaneDraw : public SceneFixture
{
protected:
	void SetUp() override { startEngine(1); }

	// A bitmap whose every pixel differs: red counts columns, green rows.
	std::unique_ptr<Bitmap> pattern(int w, int h)
	{
		auto b = std::make_unique<Bitmap>(w, h);
		for (int y = 0; y < h; ++y)
			for (int x = 0; x < w; ++x)
				b->fillRect(IntRect{x, y, 1, 1}, Vec4{(x * 20 + 10) / 255.f, (y * 20 + 10) / 255.f, 0.5f, 1});
		return b;
	}

	Pixel patternAt(int x, int y) const { return Pixel{x * 20 + 10, y * 20 + 10, 128, 255}; }

	struct Setup
	{
		int ox = 0, oy = 0;
		float zoomX = 1, zoomY = 1;
		bool inViewport = false;
	};

	// The frame with one plane over `bitmap`, made in the mode asked for.
	std::vector<uint8_t> render(bool repeat, Bitmap &bitmap, const Setup &s, int64_t *quads = nullptr)
	{
		RepeatSwitch mode(repeat);
		std::unique_ptr<Viewport> view;
		if (s.inViewport)
		{
			view = std::make_unique<Viewport>(100, 100, 90, 70);
			view->setOX(13);
			view->setOY(-7);
		}
		Plane plane(view.get());
		EXPECT_EQ(plane.repeats(), repeat);
		plane.setBitmap(&bitmap);
		plane.setOX(s.ox);
		plane.setOY(s.oy);
		plane.setZoomX(s.zoomX);
		plane.setZoomY(s.zoomY);
		frame();
		if (quads)
			*quads = plane.quadCount();
		return image;
	}
};

TEST_F(PlaneDraw, GridAndRepeatShowTheSamePicture)
{
	auto bitmap = pattern(7, 5);
	struct Case
	{
		const char *what;
		Setup setup;
	} cases[] = {
	    {"plain", {}},
	    {"scrolled", {3, 2}},
	    {"negative", {-10, -23}},
	    {"zoomed", {5, -4, 2, 3}},
	    {"viewport", {4, 9, 1, 1, true}},
	    {"vp zoomed", {-3, 1, 2, 2, true}},
	};
	for (const Case &c : cases)
	{
		const std::vector<uint8_t> repeat = render(true, *bitmap, c.setup);
		const std::vector<uint8_t> grid = render(false, *bitmap, c.setup);
		EXPECT_TRUE(repeat == grid) << c.what;
		// And it is the pattern, wrapped: at zoom 1 the screen pixel shows texel (x + ox) mod w.
		if (c.setup.zoomX == 1 && !c.setup.inViewport)
			for (const auto &[x, y] : {std::pair{0, 0}, {6, 4}, {100, 37}, {255, 255}})
			{
				auto mod = [](int a, int b) { return ((a % b) + b) % b; };
				EXPECT_EQ(at(x, y), patternAt(mod(x + c.setup.ox, 7), mod(y + c.setup.oy, 5))) << c.what;
			}
	}
}

TEST_F(PlaneDraw, ViewportPlaneIsAlignedToTheRectAndItsOrigin)
{
	auto bitmap = pattern(7, 5);
	for (bool repeat : {true, false})
	{
		render(repeat, *bitmap, Setup{2, 3, 1, 1, true});
		// Rect (100, 100), origin (13, -7), plane ox/oy (2, 3): the rect's corner shows texel
		// ((13 + 2) mod 7, (-7 + 3) mod 5).
		EXPECT_EQ(at(100, 100), patternAt(1, 1)) << repeat;
		EXPECT_EQ(at(99, 100), Black) << repeat;
		EXPECT_EQ(at(189, 169), patternAt((89 + 15) % 7, (69 + 1) % 5)) << repeat;
		EXPECT_EQ(at(190, 150), Black) << repeat;
	}
}

TEST_F(PlaneDraw, ViewportSnapshotShowsThePlaneFromItsCorner)
{
	auto bitmap = pattern(7, 5);
	for (bool repeat : {true, false})
	{
		RepeatSwitch mode(repeat);
		Viewport view(100, 100, 30, 20);
		view.setOX(3);
		Plane plane(&view);
		plane.setBitmap(bitmap.get());
		frame();
		std::unique_ptr<Bitmap> shot(view.snapToBitmap(nullptr));
		for (const auto &[x, y] : {std::pair{0, 0}, {29, 19}})
		{
			const Color c = shot->getPixel(x, y);
			EXPECT_EQ((Pixel{int(c.red()), int(c.green()), int(c.blue()), int(c.alpha())}),
			          patternAt((x + 3) % 7, y % 5))
			    << repeat << " " << x;
		}
		// And the screen still shows it in place after the snapshot.
		frame();
		EXPECT_EQ(at(100, 100), patternAt(3, 0)) << repeat;
	}
}

TEST_F(PlaneDraw, GridCountsFollowTheWrappedOffset)
{
	auto bitmap = solid(32, 32, Red);
	RepeatSwitch mode(false);
	Viewport view(0, 0, 640, 480);
	Plane plane(&view);
	plane.setBitmap(bitmap.get());
	struct Case
	{
		int ox;
		int64_t quads;
	} cases[] = {{0, 20 * 15}, {-10, 21 * 15}, {32, 20 * 15}, {1, 21 * 15}};
	for (const Case &c : cases)
	{
		plane.setOX(c.ox);
		frame();
		EXPECT_EQ(plane.quadCount(), c.quads) << c.ox;
	}
	// ox -10: the first column starts 22 pixels left of the rect; the screen shows it whole.
	EXPECT_EQ(count(Red), W * H);
}

TEST_F(PlaneDraw, TinyTilesStayBoundedAndStillCoverTheScreen)
{
	auto dot = solid(1, 1, Green);
	int64_t quads = 0;
	// 256 x 256 quads: several chunks of the 16-bit index buffer.
	render(false, *dot, Setup{}, &quads);
	EXPECT_EQ(quads, 256 * 256);
	EXPECT_EQ(count(Green), W * H);
	render(false, *dot, Setup{0, 0, 0.001f, 0.001f}, &quads);
	EXPECT_LE(quads, Plane::MaxGridQuads);
}

TEST_F(PlaneDraw, ZeroNegativeAndInfiniteZoomDrawNothing)
{
	auto bitmap = pattern(7, 5);
	for (bool repeat : {true, false})
		for (float zoom : {0.f, -1.f, INFINITY, NAN})
		{
			render(repeat, *bitmap, Setup{0, 0, zoom, 1});
			EXPECT_EQ(count(Black), W * H) << repeat << " " << zoom;
		}
}

TEST_F(PlaneDraw, BitmapSetAfterTheFirstFrameAppearsAtTheNext)
{
	auto bitmap = solid(16, 16, Blue);
	for (bool repeat : {true, false})
	{
		RepeatSwitch mode(repeat);
		Plane plane;
		frame();
		EXPECT_EQ(count(Black), W * H);
		plane.setBitmap(bitmap.get());
		frame();
		EXPECT_EQ(count(Blue), W * H) << repeat;
		bitmap->dispose();
		frame();
		EXPECT_EQ(count(Black), W * H) << repeat;
		bitmap = solid(16, 16, Blue);
	}
}

TEST_F(PlaneDraw, OpacityBlendColorAndTone)
{
	auto bitmap = solid(8, 8, Pixel{100, 100, 100, 255});
	Plane plane;
	plane.setBitmap(bitmap.get());
	plane.setOpacity(300);
	EXPECT_EQ(plane.opacity(), 255);
	plane.setOpacity(-5);
	EXPECT_EQ(plane.opacity(), 0);
	frame();
	EXPECT_EQ(count(Black), W * H);
	plane.setOpacity(255);
	plane.setBlendType(7);
	EXPECT_EQ(plane.blendType(), 0);

	// A half tone step counts as none; a whole one is applied.
	plane.setTone(Tone(0.5, 0, 0, 0));
	frame();
	EXPECT_EQ(at(5, 5), (Pixel{100, 100, 100, 255}));
	plane.setTone(Tone(50, 0, 0, 0));
	frame();
	EXPECT_EQ(at(5, 5), (Pixel{150, 100, 100, 255}));
	plane.setTone(Tone());
	plane.setColor(Color(0, 0, 255, 255));
	frame();
	EXPECT_EQ(at(5, 5), Blue);
	plane.setColor(Color());
	plane.setBlendType(1);
	plane.setOpacity(128);
	frame();
	EXPECT_NEAR(at(5, 5).r, 50, 1);

	plane.dispose();
	EXPECT_THROW(plane.ox(), Exception);
	frame();
	EXPECT_EQ(count(Black), W * H);
}

class PlaneDrawES2 : public PlaneDraw
{
protected:
	void SetUp() override { startEngine(1, GLTestContext::ES2); }
};

TEST_F(PlaneDrawES2, GridMatchesRepeat)
{
	auto bitmap = solid(3, 3, Red);
	bitmap->fillRect(IntRect{0, 0, 1, 1}, Vec4{0, 1, 0, 1});
	const std::vector<uint8_t> repeat = render(true, *bitmap, Setup{1, 0});
	const std::vector<uint8_t> grid = render(false, *bitmap, Setup{1, 0});
	EXPECT_TRUE(repeat == grid);
	EXPECT_EQ(at(2, 0), Green);
	EXPECT_EQ(at(5, 3), Green);
	EXPECT_EQ(at(0, 0), Red);
}
} // namespace
