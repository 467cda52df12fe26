// Bitmap drawing against small CPU references, on a real (llvmpipe) context.
#include "core/base/Exception.h"
#include "render/bitmap/Bitmap.h"
#include "render/value/Color.h"
#include "support/DrawingEngine.h"

#include <SDL_image.h>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using Rgba = std::array<int, 4>;

Rgba pixel(Bitmap &b, int x, int y)
{
	const Color c = b.getPixel(x, y);
	return {int(c.red()), int(c.green()), int(c.blue()), int(c.alpha())};
}

Vec4 norm(Rgba c) { return Vec4{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f}; }

void put(Bitmap &b, int x, int y, Rgba c) { b.setPixel(x, y, Color(c[0], c[1], c[2], c[3])); }

// The compositing rule of blits and text: source over destination, the source alpha scaled by
// the opacity, the colour weighted by each side's share.
Rgba composeReference(Rgba s, Rgba d, double opacity)
{
	const double a1 = s[3] / 255.0 * opacity;
	const double a2 = d[3] / 255.0 * (1 - a1);
	const double a = a1 + a2;
	Rgba out;
	for (int i = 0; i < 3; ++i)
		out[i] = int(std::lround(a == 0 ? s[i] : (a1 * s[i] + a2 * d[i]) / a));
	out[3] = int(std::lround(a * 255));
	return out;
}

void expectNear(Rgba actual, Rgba expected, int tolerance, const std::string &what)
{
	for (int i = 0; i < 4; ++i)
		EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " channel " << i << " actual (" << actual[0] << ","
		                                               << actual[1] << "," << actual[2] << "," << actual[3] << ")";
}

// Counts `changed` emissions of one bitmap.
struct ChangeCounter
{
	int count = 0;
	explicit ChangeCounter(Bitmap &b)
	{
		b.changed.connect([this] { ++count; });
	}
};

// The smallest box holding every pixel whose alpha is not 0; empty when there is none.
IntRect drawnBox(Bitmap &b)
{
	SDL_Surface *s = b.pixelSurface();
	int x0 = b.width(), y0 = b.height(), x1 = -1, y1 = -1;
	for (int y = 0; y < b.height(); ++y)
		for (int x = 0; x < b.width(); ++x)
		{
			const uint8_t *p = static_cast<uint8_t *>(s->pixels) + y * s->pitch + x * 4;
			if (p[3] == 0)
				continue;
			x0 = std::min(x0, x);
			y0 = std::min(y0, y);
			x1 = std::max(x1, x);
			y1 = std::max(y1, y);
		}
	if (x1 < 0)
		return IntRect{};
	return IntRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void expectException(const std::function<void()> &f, Exception::Kind kind, const std::string &text)
{
	try
	{
		f();
		ADD_FAILURE() << "no exception; expected: " << text;
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(e.kind, kind) << e.message();
		EXPECT_NE(std::string(e.message()).find(text), std::string::npos) << e.message();
	}
}

// Every case runs on desktop GL, on desktop GL without framebuffer blit (copies then draw
// quads) and on GL ES 2.0.
struct Driver
{
	const char *name;
	GLTestContext::Profile profile;
	bool framebufferBlit;
};

TestEngine::Options optionsFor(const Driver &d)
{
	TestEngine::Options o;
	o.profile = d.profile;
	o.framebufferBlit = d.framebufferBlit;
	return o;
}

class BitmapTest : public ::testing::TestWithParam<Driver>
{
protected:
	void SetUp() override { ASSERT_TRUE(engine.ok()) << engine.error(); }
	DrawingEngine engine{1, optionsFor(GetParam())};
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Drivers, BitmapTest,
                         ::testing::Values(Driver{"Desktop", GLTestContext::Desktop, true},
                                           Driver{"DesktopNoBlit", GLTestContext::Desktop, false},
                                           Driver{"ES2", GLTestContext::ES2, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(BitmapTest, SizeRulesAndEmptyStart)
{
	expectException([] { Bitmap(0, 10); }, Exception::ZEPHError,
	                "Failed to create bitmap: \ninvalid bitmap size: 0x10");
	expectException([] { Bitmap(5, -1); }, Exception::ZEPHError, "invalid bitmap size: 5x-1");

	const int max = engine.glState->maxTextureSize;
	Bitmap wide(max + 1, 1);
	EXPECT_EQ(wide.width(), max);
	EXPECT_EQ(wide.height(), 1);

	Bitmap b(7, 5);
	EXPECT_EQ(b.rect(), (IntRect{0, 0, 7, 5}));
	EXPECT_EQ(drawnBox(b), IntRect{});
	EXPECT_EQ(pixel(b, 6, 4), (Rgba{0, 0, 0, 0}));
}

TEST_P(BitmapTest, FillReplacesPixelsAndDropsTheCpuCopy)
{
	Bitmap b(8, 8);
	ChangeCounter changes(b);
	b.fillRect(IntRect{0, 0, 8, 8}, norm({10, 20, 30, 255}));
	EXPECT_EQ(pixel(b, 3, 3), (Rgba{10, 20, 30, 255})); // the CPU copy is made here
	// Alpha 0 makes the area transparent: fills never blend.
	b.fillRect(IntRect{2, 2, 3, 3}, norm({200, 0, 0, 0}));
	EXPECT_EQ(pixel(b, 3, 3), (Rgba{200, 0, 0, 0}));
	EXPECT_EQ(pixel(b, 1, 1), (Rgba{10, 20, 30, 255}));
	EXPECT_EQ(drawnBox(b), (IntRect{0, 0, 8, 8}));
	b.clearRect(0, 0, 8, 1);
	EXPECT_EQ(pixel(b, 7, 0), (Rgba{0, 0, 0, 0}));
	EXPECT_EQ(changes.count, 3);

	// clear covers the whole image even while a scissor box is in force elsewhere.
	engine.glState->scissorTest.set(true);
	engine.glState->scissorBox.set(IntRect{0, 0, 1, 1});
	b.clear();
	engine.glState->scissorTest.set(false);
	EXPECT_EQ(drawnBox(b), IntRect{});
	EXPECT_EQ(changes.count, 4);
	b.fillRect(IntRect{0, 0, 8, 8}, norm({10, 20, 30, 255}));
	changes.count = 3;

	// Empty rectangles draw and emit nothing.
	b.fillRect(IntRect{0, 0, 0, 5}, norm({1, 1, 1, 255}));
	b.fillRect(IntRect{0, 0, 5, -1}, norm({1, 1, 1, 255}));
	b.gradientFillRect(IntRect{0, 0, 0, 0}, norm({1, 1, 1, 255}), norm({1, 1, 1, 255}));
	EXPECT_EQ(changes.count, 3);
}

TEST_P(BitmapTest, BltComposesWithOpacity)
{
	struct Case
	{
		const char *name;
		Rgba source, destination;
		int opacity;
	};
	const Case cases[] = {
	    {"half alpha over opaque", {255, 0, 0, 128}, {0, 0, 255, 255}, 255},
	    {"half alpha over transparent", {255, 0, 0, 128}, {0, 0, 0, 0}, 255},
	    {"opaque at half opacity over opaque", {0, 255, 0, 255}, {255, 0, 0, 255}, 128},
	    {"opaque at half opacity over transparent", {0, 255, 0, 255}, {9, 9, 9, 0}, 128},
	    {"quarter alpha over half alpha", {200, 100, 0, 64}, {0, 100, 200, 128}, 200},
	    {"opacity above 255 acts as 255", {255, 255, 0, 100}, {0, 0, 255, 255}, 300},
	};
	for (const Case &c : cases)
	{
		Bitmap source(1, 1), target(1, 1);
		put(source, 0, 0, c.source);
		put(target, 0, 0, c.destination);
		target.blt(0, 0, source, source.rect(), c.opacity);
		expectNear(pixel(target, 0, 0), composeReference(c.source, c.destination, std::min(c.opacity, 255) / 255.0), 2,
		           c.name);
	}
}

TEST_P(BitmapTest, ZeroOrNegativeOpacityChangesNothing)
{
	Bitmap source(2, 2), target(2, 2);
	source.fillRect(source.rect(), norm({255, 255, 255, 255}));
	ChangeCounter changes(target);
	target.blt(0, 0, source, source.rect(), 0);
	target.stretchBlt(target.rect(), source, source.rect(), -1);
	EXPECT_EQ(changes.count, 0);
	EXPECT_EQ(drawnBox(target), IntRect{});

	source.dispose();
	target.blt(0, 0, source, IntRect{0, 0, 2, 2});
	EXPECT_EQ(changes.count, 0);
}

TEST_P(BitmapTest, BltClipsTheSourceArea)
{
	Bitmap source(40, 40), target(64, 64);
	source.fillRect(source.rect(), norm({255, 255, 255, 255}));
	// Right and bottom beyond the source: only the 20x20 that exist are copied.
	target.blt(0, 0, source, IntRect{20, 20, 32, 32});
	EXPECT_EQ(drawnBox(target), (IntRect{0, 0, 20, 20}));

	// Left of the source: the missing columns are skipped and the copy moves right with them,
	// instead of repeating the edge column.
	Bitmap stripes(4, 1), shifted(8, 1);
	for (int x = 0; x < 4; ++x)
		put(stripes, x, 0, {x * 60, 0, 0, 255});
	shifted.blt(0, 0, stripes, IntRect{-2, 0, 6, 1});
	EXPECT_EQ(pixel(shifted, 0, 0), (Rgba{0, 0, 0, 0}));
	EXPECT_EQ(pixel(shifted, 1, 0), (Rgba{0, 0, 0, 0}));
	for (int x = 0; x < 4; ++x)
		EXPECT_EQ(pixel(shifted, x + 2, 0), (Rgba{x * 60, 0, 0, 255})) << x;
	EXPECT_EQ(pixel(shifted, 6, 0), (Rgba{0, 0, 0, 0}));

	// Above the source, the same.
	Bitmap column(1, 3), down(1, 6);
	for (int y = 0; y < 3; ++y)
		put(column, 0, y, {0, y * 100, 0, 255});
	down.blt(0, 0, column, IntRect{0, -3, 1, 6});
	EXPECT_EQ(drawnBox(down), (IntRect{0, 3, 1, 3}));
	EXPECT_EQ(pixel(down, 0, 5), (Rgba{0, 200, 0, 255}));
}

TEST_P(BitmapTest, BltOntoItselfReadsTheOldPixels)
{
	Bitmap b(6, 1);
	for (int x = 0; x < 6; ++x)
		put(b, x, 0, {x * 40, 255 - x * 40, 0, 255});
	// Overlapping copy one pixel to the right: every pixel takes its left neighbour's old value.
	b.blt(1, 0, b, IntRect{0, 0, 5, 1});
	EXPECT_EQ(pixel(b, 0, 0), (Rgba{0, 255, 0, 255}));
	for (int x = 1; x < 6; ++x)
		EXPECT_EQ(pixel(b, x, 0), (Rgba{(x - 1) * 40, 255 - (x - 1) * 40, 0, 255})) << x;
}

TEST_P(BitmapTest, StretchBltSamplesNearest)
{
	Bitmap source(2, 2), target(6, 4);
	const Rgba colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
	for (int i = 0; i < 4; ++i)
		put(source, i % 2, i / 2, colors[i]);
	target.stretchBlt(IntRect{0, 0, 6, 4}, source, source.rect());
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 6; ++x)
			EXPECT_EQ(pixel(target, x, y), colors[(y / 2) * 2 + x / 3]) << x << "," << y;
}

TEST_P(BitmapTest, HugeStretchIsClippedToTheBitmap)
{
	Bitmap source(2, 2), target(16, 16);
	const Rgba colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
	for (int i = 0; i < 4; ++i)
		put(source, i % 2, i / 2, colors[i]);
	// Far larger than any texture: the bitmap shows the part of the stretched image over it.
	const int big = 1 << 20;
	target.stretchBlt(IntRect{8 - big, 8 - big, 2 * big, 2 * big}, source, source.rect());
	EXPECT_EQ(pixel(target, 0, 0), colors[0]);
	EXPECT_EQ(pixel(target, 15, 0), colors[1]);
	EXPECT_EQ(pixel(target, 0, 15), colors[2]);
	EXPECT_EQ(pixel(target, 15, 15), colors[3]);

	// A later ordinary blit is not disturbed by it.
	Bitmap small(16, 16);
	small.blt(4, 4, source, source.rect());
	EXPECT_EQ(drawnBox(small), (IntRect{4, 4, 2, 2}));
	EXPECT_EQ(pixel(small, 5, 5), colors[3]);
}

TEST_P(BitmapTest, GradientsRunAcrossTheRectangle)
{
	Bitmap b(64, 64);
	b.gradientFillRect(IntRect{0, 0, 64, 1}, norm({0, 0, 0, 255}), norm({255, 0, 0, 255}));
	b.gradientFillRect(IntRect{0, 1, 1, 63}, norm({0, 0, 0, 255}), norm({0, 255, 0, 255}), true);
	for (int i : {0, 10, 31, 50, 63})
	{
		const int horizontal = int(std::lround(255.0 * (i + 0.5) / 64));
		EXPECT_NEAR(pixel(b, i, 0)[0], horizontal, 2) << i;
		EXPECT_EQ(pixel(b, i, 0)[3], 255);
	}
	for (int i : {1, 20, 62})
	{
		const int vertical = int(std::lround(255.0 * (i - 1 + 0.5) / 63));
		EXPECT_NEAR(pixel(b, 0, i)[1], vertical, 2) << i;
	}
	EXPECT_EQ(pixel(b, 5, 5), (Rgba{0, 0, 0, 0}));
}

TEST_P(BitmapTest, HueTurnsColoursAndKeepsGrey)
{
	Bitmap b(3, 1);
	put(b, 0, 0, {255, 0, 0, 255});
	put(b, 1, 0, {128, 128, 128, 255});
	put(b, 2, 0, {0, 0, 255, 100});
	b.hueChange(120);
	expectNear(pixel(b, 0, 0), {0, 255, 0, 255}, 2, "red +120");
	expectNear(pixel(b, 1, 0), {128, 128, 128, 255}, 2, "grey");
	expectNear(pixel(b, 2, 0), {255, 0, 0, 100}, 2, "blue +120 keeps alpha");

	ChangeCounter changes(b);
	const GLuint texture = b.target().texture;
	for (int degrees : {0, 360, -720})
		b.hueChange(degrees);
	EXPECT_EQ(changes.count, 0);
	EXPECT_EQ(b.target().texture, texture);

	Bitmap left(1, 1), right(1, 1);
	put(left, 0, 0, {255, 0, 0, 255});
	put(right, 0, 0, {255, 0, 0, 255});
	left.hueChange(-90);
	right.hueChange(270);
	expectNear(pixel(left, 0, 0), pixel(right, 0, 0), 1, "-90 equals 270");
}

TEST_P(BitmapTest, BlurSpreadsOnePixelOverItsNeighbours)
{
	Bitmap b(5, 5);
	b.fillRect(b.rect(), norm({0, 0, 0, 255}));
	put(b, 2, 2, {255, 255, 255, 255});
	b.blur();
	for (int y = 0; y < 5; ++y)
		for (int x = 0; x < 5; ++x)
		{
			const bool near = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
			const int expected = near ? 28 : 0; // 255 / 9
			expectNear(pixel(b, x, y), {expected, expected, expected, 255}, 2,
			           "at " + std::to_string(x) + "," + std::to_string(y));
		}
}

TEST_P(BitmapTest, RadialBlurKeepsPrecisionAndTransparency)
{
	// A plain area stays exactly as it is however many copies are averaged: nothing is lost to
	// rounding, and half-transparent pixels do not darken.
	for (Rgba c : {Rgba{200, 100, 50, 255}, Rgba{255, 255, 255, 128}, Rgba{7, 3, 250, 30}})
	{
		Bitmap b(16, 12);
		b.fillRect(b.rect(), norm(c));
		b.radialBlur(90, 100);
		expectNear(pixel(b, 0, 0), c, 1, "corner");
		expectNear(pixel(b, 8, 6), c, 1, "centre");
	}

	// Angle 0 only redraws the image.
	Bitmap dots(8, 8);
	put(dots, 1, 1, {255, 0, 0, 255});
	put(dots, 6, 3, {0, 0, 255, 128});
	dots.radialBlur(0, 7);
	expectNear(pixel(dots, 1, 1), {255, 0, 0, 255}, 1, "red dot");
	expectNear(pixel(dots, 6, 3), {0, 0, 255, 128}, 1, "blue dot");
	EXPECT_EQ(pixel(dots, 4, 4)[3], 0);

	// A real turn smears a dot off the centre along its circle and keeps the centre.
	Bitmap ring(21, 21);
	put(ring, 10, 10, {0, 255, 0, 255});
	put(ring, 18, 10, {255, 255, 255, 255});
	ring.radialBlur(60, 20);
	expectNear(pixel(ring, 10, 10), {0, 255, 0, 255}, 2, "centre");
	EXPECT_LT(pixel(ring, 18, 10)[3], 128);
	EXPECT_GT(pixel(ring, 18, 8)[3], 0);
	EXPECT_EQ(pixel(ring, 18, 8)[0], 255); // colour kept, only coverage spreads
}

TEST_P(BitmapTest, PixelsThroughTheCpuCopy)
{
	Bitmap b(10, 10);
	b.fillRect(b.rect(), norm({1, 2, 3, 4}));
	EXPECT_EQ(pixel(b, -5, 1000), (Rgba{1, 2, 3, 4})); // clamped to (0, 9)
	put(b, 0, 9, {9, 8, 7, 6});
	EXPECT_EQ(pixel(b, -5, 1000), (Rgba{9, 8, 7, 6}));

	ChangeCounter changes(b);
	put(b, 10, 0, {255, 255, 255, 255});
	put(b, -1, 3, {255, 255, 255, 255});
	EXPECT_EQ(changes.count, 0); // nothing written, nothing to tell
	EXPECT_EQ(pixel(b, 9, 0), (Rgba{1, 2, 3, 4}));
	EXPECT_EQ(pixel(b, 0, 3), (Rgba{1, 2, 3, 4}));

	// Channels are clamped from the Color's stored values.
	b.setPixel(5, 5, Color(300, -20, 127.9, 255));
	EXPECT_EQ(pixel(b, 5, 5), (Rgba{255, 0, 127, 255}));
	// The texture has it too, not only the CPU copy: a GPU copy of it shows the same.
	Bitmap copy(b);
	EXPECT_EQ(pixel(copy, 5, 5), (Rgba{255, 0, 127, 255}));
}

TEST_P(BitmapTest, PngSaveAndReloadArePixelExact)
{
	Bitmap b(5, 3);
	for (int y = 0; y < 3; ++y)
		for (int x = 0; x < 5; ++x)
			put(b, x, y, {x * 50, y * 100, (x * 37 + y * 11) % 256, 255 - x * 40});
	const std::string path = (engine.gameDir / "Shot.png").string();
	b.savePng(path.c_str());
	engine.rescan();

	Bitmap loaded("Shot");
	ASSERT_EQ(loaded.rect(), b.rect());
	for (int y = 0; y < 3; ++y)
		for (int x = 0; x < 5; ++x)
			EXPECT_EQ(pixel(loaded, x, y), pixel(b, x, y)) << x << "," << y;

	// A path that cannot be written is an error, not a silent success.
	expectException([&] { b.savePng((engine.gameDir / "missing/dir/x.png").c_str()); }, Exception::SDLError,
	                "Failed to save");
}

TEST_P(BitmapTest, LoadingRules)
{
	expectException([] { Bitmap("Nothing"); }, Exception::FileNotFound, "Nothing");
	{
		FILE *f = fopen((engine.gameDir / "Broken.png").c_str(), "wb");
		fputs("not an image", f);
		fclose(f);
	}
	engine.rescan();
	expectException([] { Bitmap("Broken"); }, Exception::SDLError, "Failed to load image 'Broken'");
	const char junk[] = "junk";
	expectException([&] { Bitmap(junk, 4, "png"); }, Exception::SDLError, "Failed to load image from memory.");

	// Encoded bytes in memory decode like a file.
	Bitmap b(2, 1);
	put(b, 0, 0, {1, 2, 3, 255});
	put(b, 1, 0, {4, 5, 6, 7});
	const std::string path = (engine.gameDir / "mem.png").string();
	b.savePng(path.c_str());
	std::string bytes;
	{
		FILE *f = fopen(path.c_str(), "rb");
		char buffer[4096];
		size_t n;
		while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
			bytes.append(buffer, n);
		fclose(f);
	}
	Bitmap fromMemory(bytes.data(), int(bytes.size()), "png");
	EXPECT_EQ(pixel(fromMemory, 1, 0), (Rgba{4, 5, 6, 7}));
}

TEST_P(BitmapTest, LoadsOtherImageTypesByName)
{
	// A 16x8 image, its left half opaque red and its right half green (wide enough for JPEG's
	// colour subsampling to keep the halves apart).
	SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ABGR8888);
	for (int y = 0; y < 8; ++y)
		for (int x = 0; x < 16; ++x)
		{
			uint8_t *p = static_cast<uint8_t *>(s->pixels) + y * s->pitch + x * 4;
			const uint8_t bytes[4] = {uint8_t(x < 8 ? 255 : 0), uint8_t(x < 8 ? 0 : 255), 0, 255};
			memcpy(p, bytes, 4);
		}
	ASSERT_EQ(SDL_SaveBMP(s, (engine.gameDir / "Pictures_bmp.bmp").c_str()), 0);
	ASSERT_EQ(IMG_SaveJPG(s, (engine.gameDir / "Pictures_jpg.jpg").c_str(), 100), 0);
	SDL_FreeSurface(s);
	engine.rescan();

	Bitmap bmp("Pictures_bmp");
	EXPECT_EQ(pixel(bmp, 0, 0), (Rgba{255, 0, 0, 255}));
	EXPECT_EQ(pixel(bmp, 15, 7), (Rgba{0, 255, 0, 255}));
	Bitmap jpg("PICTURES_JPG"); // the lookup ignores case
	EXPECT_EQ(jpg.rect(), (IntRect{0, 0, 16, 8}));
	EXPECT_GT(pixel(jpg, 2, 4)[0], 200);
	EXPECT_GT(pixel(jpg, 13, 4)[1], 200);
}

TEST_P(BitmapTest, DisposedBitmapRefusesEveryOperation)
{
	Bitmap b(4, 4), other(4, 4);
	b.dispose();
	const std::vector<std::function<void()>> operations = {
	    [&] { b.width(); },
	    [&] {
		    b.fillRect(IntRect{0, 0, 1, 1}, Vec4{});
	    },
	    [&] { b.blt(0, 0, other, other.rect()); },
	    [&] { b.clear(); },
	    [&] { b.hueChange(10); },
	    [&] { b.blur(); },
	    [&] { b.radialBlur(10, 2); },
	    [&] { b.getPixel(0, 0); },
	    [&] { b.setPixel(0, 0, Color()); },
	    [&] {
		    b.drawText(IntRect{0, 0, 4, 4}, "a");
	    },
	    [&] { b.textSize("a"); },
	    [&] { b.savePng("/tmp/never.png"); },
	    [&] { Bitmap copy(b); },
	};
	for (const auto &op : operations)
		expectException(op, Exception::ZEPHError, "disposed bitmap");
	EXPECT_EQ(b.target().texture, 0u);
}
