// Geometry drawn in the screen scene, in viewports and snapshots, on desktop GL and GL ES 2.0;
// its addressing and argument rules.
#include "SceneFixture.h"

#include "core/base/Exception.h"
#include "render/gl/GLStateCache.h"
#include "render/shader/CustomShader.h"
#include "render/value/Color.h"
#include "scene/Geometry.h"
#include "scene/Sprite.h"
#include "scene/Viewport.h"

#include <functional>

namespace
{
bool near(const Pixel &a, const Pixel &b, int tolerance)
{
	return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
	       std::abs(a.a - b.a) <= tolerance;
}

// One configuration to run all GeometryDraw tests on. vertexArrays is handed to startEngine, so ES
// 2.0 is covered both with and without them.
struct Driver
{
	const char *name;
	GLTestContext::Profile profile;
	bool vertexArrays;
};

class GeometryDraw : public SceneFixture, public ::testing::WithParamInterface<Driver>
{
protected:
	void SetUp() override
	{
		startEngine(2, GetParam().profile, GetParam().vertexArrays);
		// Made after the engine has started. The engine's state gets a bare pointer, and the
		// fixture stays the owner.
		placeholder = solid(16, 16, Pixel{255, 255, 255, 255});
		engine->state.parts.placeholderBitmap = placeholder.get();
	}

	void TearDown() override
	{
		// The pointer is cleared before the bitmap goes, so the engine never holds a dangling one,
		// and both happen before the base class tears down. The engine may be null if starting it
		// failed.
		if (engine)
			engine->state.parts.placeholderBitmap = nullptr;
		placeholder.reset();
		SceneFixture::TearDown();
	}

	// Triangles t and t + 1 as the axis-aligned quad r, texture 0..1 over it, in colour c.
	static void quad(Geometry &g, int t, const IntRect &r, const Color &c)
	{
		// Corners run top left, top right, bottom left, bottom right.
		const int xs[4] = {r.x, r.x + r.width, r.x, r.x + r.width};
		const int ys[4] = {r.y, r.y, r.y + r.height, r.y + r.height};
		// Both triangles use corners 1 and 2, so they meet along that diagonal and cover the
		// rectangle.
		const int corners[2][3] = {{0, 1, 2}, {1, 3, 2}};
		for (int i = 0; i < 2; ++i)
			for (int k = 0; k < 3; ++k)
			{
				const int n = corners[i][k];
				g.setPointPosition(t + i, k, xs[n], ys[n], 0.5f, 1.0f);
				// n % 2 is the column and n / 2 the row, so corner 3 gets texture coordinate (1,
				// 1).
				g.setPointTexcoord(t + i, k, float(n % 2), float(n / 2));
				g.setPointColor(t + i, k, c);
			}
	}

	std::unique_ptr<Bitmap> placeholder;
};

TEST_P(GeometryDraw, VertexColoursCoverTheTriangle)
{
	Geometry g;
	frame();
	EXPECT_EQ(count(Black), W * H) << "a new geometry draws nothing";

	g.setPointPosition(0, 0, 0, 0, 0.5f, 1.0f);
	g.setPointPosition(0, 1, W, 0, 0.5f, 1.0f);
	// Point 5 is point 2, triangle -3 is triangle 0.
	g.setPointPosition(0, 5, 0, H, 0.5f, 1.0f);
	// The index -3 must land on triangle 0, or the red corner checked below would be missing.
	g.setPointColor(-3, 0, Color(255, 0, 0, 255));
	g.setPointColor(0, 1, Color(0, 255, 0, 255));
	g.setPointColor(0, 2, Color(0, 0, 255, 255));
	frame();
	// The half above the diagonal from (W, 0) to (0, H); the diagonal's own pixels may go either way.
	const int covered = W * H - count(Black);
	// Half the screen, give or take one pixel for each column the diagonal crosses.
	EXPECT_NEAR(covered, W * H / 2, W);
	// One pixel in from a corner the other two colours already mix in slightly, hence the
	// tolerance of 6.
	EXPECT_TRUE(near(at(1, 1), Red, 6)) << at(1, 1);
	EXPECT_TRUE(near(at(W - 3, 1), Green, 6)) << at(W - 3, 1);
	EXPECT_TRUE(near(at(1, H - 3), Blue, 6)) << at(1, H - 3);
	EXPECT_EQ(at(W - 2, H - 2), Black);
	EXPECT_EQ(at(W / 2 + 4, H / 2 + 4), Black);
	EXPECT_NE(at(W / 2 - 4, H / 2 - 4), Black);
}

TEST_P(GeometryDraw, TexturedQuadShowsTheBitmap)
{
	// Left half red, right half blue, so a mirrored or shifted texture would show.
	auto bitmap = solid(32, 32, Red);
	bitmap->fillRect(IntRect{16, 0, 16, 32}, Vec4{0, 0, 1, 1});
	Geometry g;
	g.setBitmap(bitmap.get());
	// Colour alpha 0: the texture as it is.
	quad(g, 0, IntRect{40, 20, 100, 60}, Color(0, 255, 0, 0));
	frame();
	IntRect red, blue;
	// The quad is 100 wide for 32 texels, so each half of the bitmap covers 50 columns.
	EXPECT_EQ(count(Red, &red), 50 * 60);
	EXPECT_EQ(count(Blue, &blue), 50 * 60);
	EXPECT_EQ(red, (IntRect{40, 20, 50, 60}));
	EXPECT_EQ(blue, (IntRect{90, 20, 50, 60}));

	// Disposed, the bitmap gives way to the placeholder.
	bitmap->dispose();
	frame();
	EXPECT_EQ(count(Pixel{255, 255, 255, 255}), 100 * 60);
}

TEST_P(GeometryDraw, HiddenTrianglesAreNotDrawn)
{
	Geometry g;
	quad(g, 0, IntRect{0, 0, 100, 100}, Color(255, 0, 0, 255));
	quad(g, 2, IntRect{150, 0, 50, 50}, Color(0, 0, 255, 255));
	frame();
	EXPECT_EQ(count(Red), 100 * 100);
	EXPECT_EQ(count(Blue), 50 * 50);
	// triangles() counts the visible ones, two for each quad, and not the capacity.
	EXPECT_EQ(g.triangles(), 4);

	// A quad is two triangles, and both have to be hidden for it to vanish.
	g.setTriangleVisible(0, false);
	g.setTriangleVisible(1, false);
	frame();
	EXPECT_EQ(count(Red), 0);
	EXPECT_EQ(count(Blue), 50 * 50);
	EXPECT_EQ(g.triangles(), 2);

	g.setVisible(false);
	frame();
	EXPECT_EQ(count(Black), W * H);
}

TEST_P(GeometryDraw, BlendTypesAndTheDepthStateIsPutBack)
{
	auto back = solid(W, H, Pixel{100, 100, 100, 255});
	Sprite s;
	s.setBitmap(back.get());
	Geometry g;
	g.setZ(1);
	quad(g, 0, IntRect{0, 0, 20, 20}, Color(40, 40, 40, 255));
	// Colour 40 over a background of 100: type 1 adds to 140, type 2 subtracts to 60, and type 3
	// draws like type 0.
	const struct
	{
		int type;
		int expected;
	} cases[] = {{0, 40}, {1, 140}, {2, 60}, {3, 40}};
	for (const auto &c : cases)
	{
		g.setBlendType(c.type);
		frame();
		EXPECT_TRUE(near(at(10, 10), (Pixel{c.expected, c.expected, c.expected, 255}), 2))
		    << "blend " << c.type << ": " << at(10, 10);
		EXPECT_EQ(at(30, 30), (Pixel{100, 100, 100, 255}));
		// Sprites drawn later rely on this state, so the geometry's own blend and depth settings
		// must not outlast its draw.
		EXPECT_EQ(engine->glState->blendMode.get(), Normal);
		EXPECT_FALSE(engine->glState->depthTest.get());
		// Starts at 1 so that a query which writes nothing fails. GL is asked as well because the
		// cache could disagree with it.
		GLint depthOn = 1;
		gl.GetIntegerv(GL_DEPTH_TEST, &depthOn);
		EXPECT_EQ(depthOn, 0);
	}
}

TEST_P(GeometryDraw, ViewportPlacesAndClipsAndSnapshotKeepsThePlace)
{
	Viewport v(40, 30, 100, 80);
	v.setOX(10);
	v.setOY(5);
	Geometry g(&v);
	// (20, 15) inside the viewport, scrolled by (10, 5): the screen's (50, 40); cut at the right.
	quad(g, 0, IntRect{20, 15, 200, 30}, Color(255, 0, 0, 255));
	frame();
	IntRect box;
	// The viewport ends at x = 40 + 100 = 140, so 90 of the quad's 200 columns remain from x = 50.
	EXPECT_EQ(count(Red, &box), 90 * 30);
	EXPECT_EQ(box, (IntRect{50, 40, 90, 30}));

	// Drawn into a bitmap of the viewport's size, the quad lies where it lies in the viewport.
	std::unique_ptr<Bitmap> snap(v.snapToBitmap(nullptr));
	ASSERT_EQ(snap->width(), 100);
	// Without the viewport's screen position the corner lies at (20 - 10, 15 - 5) = (10, 10), and
	// the last red row is 39.
	EXPECT_EQ(snap->getPixel(10, 10).alpha(), 255);
	EXPECT_EQ(snap->getPixel(10, 10).red(), 255);
	EXPECT_EQ(snap->getPixel(99, 39).red(), 255);
	EXPECT_EQ(snap->getPixel(9, 10).alpha(), 0);
	EXPECT_EQ(snap->getPixel(10, 9).alpha(), 0);
	EXPECT_EQ(snap->getPixel(10, 40).alpha(), 0);

	// Back on the screen, and the origin moves corners set from now on only.
	v.setOX(0);
	frame();
	EXPECT_EQ(count(Red, &box), 90 * 30);
	// Had the new origin been applied to the old corners, the quad would start at x = 60.
	EXPECT_EQ(box, (IntRect{50, 40, 90, 30}));
}

TEST_P(GeometryDraw, ResizedScreenKeepsPixelPositions)
{
	Geometry g;
	quad(g, 0, IntRect{10, 20, 30, 40}, Color(0, 255, 0, 255));
	frame();
	IntRect box;
	EXPECT_EQ(count(Green, &box), 30 * 40);
	EXPECT_EQ(box, (IntRect{10, 20, 30, 40}));

	// The corners are not set again. Pixel 10 has another clip coordinate on a 128-wide screen, so
	// the geometry must convert its positions anew for the new size.
	screen->resize(128, 96);
	screen->drawElements();
	// readPixels reads from the bound framebuffer, so the buffer that was just drawn is bound
	// first.
	gl.BindFramebuffer(GL_FRAMEBUFFER, screen->buffers().front().framebuffer);
	const std::vector<uint8_t> small = GLTestContext::readPixels(0, 0, 128, 96);
	// The minima start one past the last column and row, so the first green pixel replaces them.
	int green = 0, x0 = 128, y0 = 96;
	for (int y = 0; y < 96; ++y)
		for (int x = 0; x < 128; ++x)
		{
			const uint8_t *px = &small[(size_t(y) * 128 + size_t(x)) * 4];
			if (px[0] == 0 && px[1] == 255 && px[2] == 0)
			{
				++green;
				x0 = std::min(x0, x);
				y0 = std::min(y0, y);
			}
		}
	// The same area as before: the quad is neither scaled nor cut.
	EXPECT_EQ(green, 30 * 40);
	EXPECT_EQ(x0, 10);
	EXPECT_EQ(y0, 20);
}

TEST_P(GeometryDraw, CustomEffectDrawsWithItsBlend)
{
	CustomShaderDesc desc;
	desc.vertexCode = "vec4 tint(vec4 position) { return position; }";
	// Returns blue whatever the corner colour is, so blue pixels from red corners prove that this
	// shader ran.
	desc.fragmentCode = "vec4 tint(vec4 color, vec2 texCoord) { return vec4(0.0, 0.0, 1.0, 1.0); }";
	// The effect must be registered before setEffectName can find it; an unknown name throws, as
	// checked at the end.
	engine->shaders->addCustomShader("tint", desc);
	Geometry g;
	quad(g, 0, IntRect{0, 0, 64, 64}, Color(255, 0, 0, 255));
	g.setEffectName("tint");
	frame();
	EXPECT_EQ(count(Blue), 64 * 64);
	EXPECT_EQ(engine->glState->blendMode.get(), Normal);
	EXPECT_THROW(g.setEffectName("missing"), Exception);
}

INSTANTIATE_TEST_SUITE_P(Drivers, GeometryDraw,
                         ::testing::Values(Driver{"GL", GLTestContext::Desktop, true},
                                           Driver{"ES2", GLTestContext::ES2, true},
                                           Driver{"ES2NoVAO", GLTestContext::ES2, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The addressing, count and default rules, each on a fresh geometry of 128 triangles.
class GeometryRules : public SceneFixture
{
protected:
	void SetUp() override { startEngine(1); }
};

TEST_F(GeometryRules, EdgeCases)
{
	const Color white(255, 255, 255, 255);
	// visible is what triangles() returns after the action, and capacity is what
	// triangleCapacity() returns. Setting any corner attribute also makes its triangle visible.
	const struct Case
	{
		const char *what;
		std::function<void(Geometry &)> act;
		int visible;
		int capacity;
	} cases[] = {
	    {"new", [](Geometry &) {}, 0, 128},
	    {"one corner", [](Geometry &g) { g.setPointPosition(0, 1, 5, 5, 0.5f, 1.f); }, 1, 128},
	    {"t 500 is 127",
	     [&](Geometry &g) {
		     // A triangle index past the end is clamped, not wrapped: wrapping 500 would give 116,
		     // and hiding 127 would then leave one visible.
		     g.setPointColor(500, 0, white);
		     g.setTriangleVisible(127, false);
	     },
	     0, 128},
	    {"t -3 is 0",
	     [](Geometry &g) {
		     // A negative index goes to triangle 0, so hiding 0 brings the count back to none.
		     g.setPointTexcoord(-3, 0, 1, 1);
		     g.setTriangleVisible(0, false);
	     },
	     0, 128},
	    {"count 0", [](Geometry &g) { g.setTriangles(0); }, 0, 128},
	    {"count -1", [](Geometry &g) { g.setTriangles(-1); }, 0, 128},
	    {"count 4",
	     [](Geometry &g) {
		     g.setTriangleVisible(2, true);
		     g.setTriangleVisible(10, true);
		     // Shrinking to 4 drops triangle 10 and keeps 2. Growing to 8 adds hidden triangles,
		     // so one stays visible.
		     g.setTriangles(4);
		     g.setTriangles(8);
	     },
	     1, 8},
	    {"huge count",
	     [](Geometry &g) {
		     g.setTriangleVisible(1, true);
		     // A refused count throws before anything changes: the visible triangle and the
		     // capacity of 128 remain.
		     EXPECT_THROW(g.setTriangles(Geometry::MaxTriangles + 1), Exception);
		     EXPECT_THROW(g.setTriangles(0x7fffffff), Exception);
	     },
	     1, 128},
	    {"max count", [](Geometry &g) { g.setTriangles(Geometry::MaxTriangles); }, 0, Geometry::MaxTriangles},
	};
	for (const Case &c : cases)
	{
		Geometry g;
		c.act(g);
		EXPECT_EQ(g.triangles(), c.visible) << c.what;
		EXPECT_EQ(g.triangleCapacity(), c.capacity) << c.what;
	}

	Geometry g;
	EXPECT_EQ(g.blendType(), 0);
	// Types 1 and 2 are kept, and other values read back as 0.
	for (const auto &[given, read] : {std::pair{1, 1}, {2, 2}, {3, 0}, {-1, 0}, {0, 0}})
	{
		g.setBlendType(given);
		EXPECT_EQ(g.blendType(), read) << "blend " << given;
	}

	// Null, disposed and current bitmaps are ignored.
	auto kept = solid(4, 4, Red);
	auto gone = solid(4, 4, Green);
	gone->dispose();
	// The valid bitmap goes in first, so the disposed one and the null each have something they
	// could wrongly replace.
	g.setBitmap(kept.get());
	g.setBitmap(gone.get());
	g.setBitmap(nullptr);
	EXPECT_EQ(g.bitmap(), kept.get());

	g.dispose();
	EXPECT_THROW(g.triangles(), Exception);
	EXPECT_THROW(g.setPointPosition(0, 0, 0, 0, 0.5f, 1.f), Exception);
}

TEST(GeometryClip, PixelsToClipCoordinates)
{
	const struct
	{
		// Each axis is 2 * (pixel - origin) / size - 1, so x = 140 with origin 40 and size 100
		// gives 1, while z and w pass through. A zero size cannot be divided by and gives 9, which
		// lies outside the clip range for w = 1, so nothing is drawn.
		Vec4 pixel;
		Vec2i origin, size;
		Vec4 clip;
	} cases[] = {
	    {{0, 0, 0.5f, 1}, {0, 0}, {640, 480}, {-1, -1, 0.5f, 1}},
	    {{640, 480, 0.5f, 1}, {0, 0}, {640, 480}, {1, 1, 0.5f, 1}},
	    {{320, 120, 0.25f, 2}, {0, 0}, {640, 480}, {0, -0.5f, 0.25f, 2}},
	    {{140, 130, 0, 1}, {40, 30}, {100, 100}, {1, 1, 0, 1}},
	    {{5, 5, 0, 1}, {0, 0}, {0, 0}, {9, 9, 0, 1}},
	};
	for (const auto &c : cases)
	{
		const Vec4 got = geometryClipPosition(c.pixel, c.origin, c.size);
		EXPECT_FLOAT_EQ(got.x, c.clip.x);
		EXPECT_FLOAT_EQ(got.y, c.clip.y);
		EXPECT_FLOAT_EQ(got.z, c.clip.z);
		EXPECT_FLOAT_EQ(got.w, c.clip.w);
	}
}
} // namespace
