// Frames drawn straight into the window against frames drawn into the front buffer and copied:
// the two paths must give the same pixels, and Graphics must pick the window only when nothing
// in the frame needs the image back.
#include "render/bitmap/Bitmap.h"
#include "render/frame/Graphics.h"
#include "render/screen/ScreenScene.h"
#include "render/shader/CustomShader.h"
#include "render/value/Color.h"
#include "render/value/Rect.h"
#include "render/value/Tone.h"
#include "scene/Geometry.h"
#include "scene/Plane.h"
#include "scene/Sprite.h"
#include "scene/Table.h"
#include "scene/Viewport.h"
#include "scene/tilemap/TilemapQo.h"
#include "scene/window/Window.h"
#include "scene/window/WindowQo.h"
#include "support/FrameEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int W = 160, H = 120;

FrameEngine::Setup sameSize(int version = 3)
{
	FrameEngine::Setup s;
	s.apiVersion = version;
	s.window = Vec2i{W, H};
	s.screen = Vec2i{W, H};
	return s;
}

// RGB rows top-down. The window holds its rows bottom-up, the off-screen buffers top-down.
std::vector<uint8_t> readImage(GLuint framebuffer, bool bottomUp)
{
	gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	const std::vector<uint8_t> rgba = GLTestContext::readPixels(0, 0, W, H);
	std::vector<uint8_t> rgb;
	rgb.reserve(size_t(W) * H * 3);
	for (int y = 0; y < H; ++y)
	{
		const int row = bottomUp ? H - 1 - y : y;
		for (int x = 0; x < W; ++x)
			for (int c = 0; c < 3; ++c)
				rgb.push_back(rgba[(size_t(row) * W + size_t(x)) * 4 + size_t(c)]);
	}
	return rgb;
}

int differingPixels(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
	int n = 0;
	for (size_t i = 0; i < a.size(); i += 3)
		if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
			++n;
	return n;
}

int distinctColours(const std::vector<uint8_t> &img)
{
	std::vector<uint32_t> seen;
	for (size_t i = 0; i < img.size(); i += 3)
	{
		const uint32_t c = uint32_t(img[i]) << 16 | uint32_t(img[i + 1]) << 8 | img[i + 2];
		if (std::find(seen.begin(), seen.end(), c) == seen.end())
			seen.push_back(c);
	}
	return int(seen.size());
}

class WindowPath : public ::testing::Test
{
protected:
	void start(FrameEngine::Setup setup = sameSize())
	{
		frame = std::make_unique<FrameEngine>(setup);
		ASSERT_TRUE(frame->ok()) << frame->error();
		graphics = frame->graphics.get();
		// Every pixel of the image tells where it came from: a wrong row or column shows.
		image = std::make_unique<Bitmap>(24, 16);
		image->gradientFillRect(IntRect{0, 0, 24, 16}, Vec4{1, 0.2f, 0, 1}, Vec4{0, 0.5f, 1, 1}, false);
		image->gradientFillRect(IntRect{0, 8, 24, 8}, Vec4{0.1f, 1, 0.3f, 0.6f}, Vec4{1, 1, 0, 1}, true);
	}
	void TearDown() override
	{
		sprites.clear();
		viewports.clear();
		image.reset();
		frame.reset();
	}

	Sprite &sprite(int x, int y, Viewport *viewport = nullptr)
	{
		sprites.push_back(std::make_unique<Sprite>(viewport));
		Sprite &s = *sprites.back();
		s.setBitmap(image.get());
		s.setX(x);
		s.setY(y);
		return s;
	}

	Viewport &viewport(int x, int y, int w, int h)
	{
		viewports.push_back(std::make_unique<Viewport>(x, y, w, h));
		return *viewports.back();
	}

	// Sprites of every kind the batch and the sprite program draw, partly in a clipped viewport.
	void buildScene()
	{
		sprite(4, 4);
		Sprite &zoomed = sprite(30, 5);
		zoomed.setZoomX(1.7f);
		zoomed.setZoomY(2.3f);
		Sprite &rotated = sprite(80, 30);
		rotated.setOX(12);
		rotated.setOY(8);
		rotated.setAngle(33);
		rotated.setZoomX(1.5f);
		Sprite &mirrored = sprite(110, 4);
		mirrored.setMirror(true);
		mirrored.setZoomY(-1.25f);
		Sprite &translucent = sprite(10, 50);
		translucent.setOpacity(128);
		translucent.setZoomX(2);
		Sprite &added = sprite(20, 56);
		added.setBlendType(1);
		Sprite &subtracted = sprite(34, 60);
		subtracted.setBlendType(2);
		subtracted.setAngle(-20);
		Sprite &toned = sprite(130, 70);
		toned.setTone(Tone(60, -40, 20, 0));
		toned.setColor(Color(0, 0, 255, 90));

		Viewport &clipped = viewport(60, 70, 50, 30);
		clipped.setOX(5);
		clipped.setOY(-3);
		clipped.setTone(Tone(-30, 20, 40, 0));
		clipped.setColor(Color(255, 0, 0, 40));
		Sprite &inside = sprite(0, 0, &clipped);
		inside.setZoomX(3);
		inside.setZoomY(3);
		Sprite &turned = sprite(30, 10, &clipped);
		turned.setAngle(90);
		sprite(140, 100, &viewport(135, 95, 12, 9));

		graphics->setBrightness(128);
	}

	// Draws the scene both ways and compares. A scene that drew next to nothing would match
	// trivially.
	void expectSamePixels()
	{
		ScreenScene &screen = graphics->screen();
		screen.drawIntoWindow();
		const std::vector<uint8_t> direct = readImage(0, true);
		screen.drawElements();
		const std::vector<uint8_t> copied = readImage(screen.buffers().front().framebuffer, false);
		EXPECT_GT(distinctColours(copied), 200);
		EXPECT_EQ(differingPixels(direct, copied), 0);
	}

	std::unique_ptr<FrameEngine> frame;
	Graphics *graphics = nullptr;
	std::unique_ptr<Bitmap> image;
	std::vector<std::unique_ptr<Viewport>> viewports;
	std::vector<std::unique_ptr<Sprite>> sprites;
};

TEST_F(WindowPath, BothPathsGiveTheSamePixels)
{
	start();
	if (!gl.ClipControl)
		GTEST_SKIP() << "no clip control on this driver";
	buildScene();
	expectSamePixels();
}

// What the two paths draw of every other kind of drawable. Their prepare steps draw into
// textures of their own (the window bases, the tile atlas), which must keep the usual origin
// while the window's is turned.
class WindowPathDrawables : public WindowPath
{
protected:
	std::unique_ptr<Bitmap> gradient(int w, int h)
	{
		auto b = std::make_unique<Bitmap>(w, h);
		b->gradientFillRect(IntRect{0, 0, w, h}, Vec4{0.9f, 0.1f, 0.2f, 1}, Vec4{0.1f, 0.3f, 1, 1}, false);
		b->gradientFillRect(IntRect{0, h / 2, w, h - h / 2}, Vec4{0.2f, 1, 0.4f, 0.7f}, Vec4{1, 0.8f, 0, 1}, true);
		return b;
	}

	std::vector<std::unique_ptr<Bitmap>> bitmaps;
};

TEST_F(WindowPathDrawables, PlaneAndWindowOfVersion1)
{
	start(sameSize(1));
	if (!gl.ClipControl)
		GTEST_SKIP() << "no clip control on this driver";
	bitmaps.push_back(gradient(192, 128)); // the skin
	bitmaps.push_back(gradient(100, 60));  // the contents
	Plane plane;
	plane.setBitmap(image.get());
	plane.setOX(7);
	plane.setOY(-3);
	plane.setZoomX(1.7f);
	plane.setOpacity(200);
	Window window;
	window.setWindowskin(bitmaps[0].get());
	window.setContents(bitmaps[1].get());
	window.setX(20);
	window.setY(15);
	window.setWidth(120);
	window.setHeight(90);
	window.setOpacity(200); // below 255 the base is baked into a texture first
	window.setBackOpacity(150);
	window.setCursorRect(Rect(4, 6, 60, 20));
	window.setPause(true);
	expectSamePixels();
	window.dispose();
	plane.dispose();
}

TEST_F(WindowPathDrawables, WindowAndTilemapOfVersion3)
{
	start(sameSize(3));
	if (!gl.ClipControl)
		GTEST_SKIP() << "no clip control on this driver";
	bitmaps.push_back(gradient(128, 128)); // the skin
	bitmaps.push_back(gradient(512, 512)); // tile sheet B
	TilemapQo map;
	map.bitmaps().set(5, bitmaps[1].get());
	Table cells(12, 10, 4);
	for (int y = 0; y < 10; ++y)
		for (int x = 0; x < 12; ++x)
			cells.set(int16_t(1 + (x * 7 + y * 3) % 120), x, y, 0);
	map.setMapData(&cells);
	map.setOX(5);
	map.setOY(3);

	WindowQo window(10, 20, 110, 70);
	window.setWindowskin(bitmaps[0].get());
	window.setBackOpacity(160);
	window.setTone(Tone(40, -20, 10, 0));
	window.setCursorRect(Rect(2, 3, 50, 24));
	expectSamePixels();
	window.dispose();
	map.dispose();
}

// Geometry draws with a depth test, which passes everywhere in the off-screen targets (they have
// no depth buffer); frames with visible triangles keep to that path.
TEST_F(WindowPathDrawables, VisibleGeometryKeepsTheFrameOffScreen)
{
	start(sameSize(3));
	if (!gl.ClipControl)
		GTEST_SKIP() << "no clip control on this driver";
	sprite(10, 10);
	Geometry mesh;
	mesh.setBitmap(image.get());
	graphics->update();
	EXPECT_TRUE(graphics->lastFrameInWindow()) << "a geometry without triangles changes nothing";

	mesh.setTriangles(1);
	mesh.setPointPosition(0, 0, 100, 10, 0, 1);
	mesh.setPointPosition(0, 1, 150, 60, 0, 1);
	mesh.setPointPosition(0, 2, 90, 100, 0, 1);
	graphics->update();
	EXPECT_FALSE(graphics->lastFrameInWindow());
	mesh.setTriangleVisible(0, false);
	graphics->update();
	EXPECT_TRUE(graphics->lastFrameInWindow());
	mesh.setTriangleVisible(0, true);
	mesh.dispose();
	graphics->update();
	EXPECT_TRUE(graphics->lastFrameInWindow()) << "a disposed geometry is forgotten";
}

TEST_F(WindowPath, UpdateDrawsIntoTheWindowOnlyWhenNothingReadsTheImageBack)
{
	start();
	if (!gl.ClipControl)
		GTEST_SKIP() << "no clip control on this driver";
	buildScene();
	graphics->update();
	EXPECT_TRUE(graphics->lastFrameInWindow());

	graphics->allowWindowDrawing(false);
	graphics->update();
	EXPECT_FALSE(graphics->lastFrameInWindow());
	graphics->allowWindowDrawing(true);

	// Gray copies the image under the viewport; hidden, it reads nothing.
	Viewport &gray = viewport(10, 10, 40, 40);
	gray.setTone(Tone(0, 0, 0, 200));
	graphics->update();
	EXPECT_FALSE(graphics->lastFrameInWindow());
	gray.setVisible(false);
	graphics->update();
	EXPECT_TRUE(graphics->lastFrameInWindow());
	gray.dispose();
	graphics->update();
	EXPECT_TRUE(graphics->lastFrameInWindow());
}

TEST_F(WindowPath, CustomEffectsAndOtherSizesKeepTheFrontBuffer)
{
	start();
	if (!gl.ClipControl)
		GTEST_SKIP() << "no clip control on this driver";
	sprite(5, 5);
	graphics->addShader("tint", "vec4 tint(vec4 p) { return p; }",
	                    "vec4 tint(vec4 c, vec2 t) { return c * vec4(1.0, 0.5, 0.5, 1.0); }", CustomBlend{});
	{
		Sprite &tinted = sprite(40, 5);
		tinted.setEffectName("tint");
		ASSERT_GT(CustomShader::liveCount(), 0);
		graphics->update();
		EXPECT_FALSE(graphics->lastFrameInWindow());
		tinted.setEffectName("");
	}
	graphics->update();
	EXPECT_TRUE(graphics->lastFrameInWindow());

	// A screen smaller than the window is scaled by the blit.
	graphics->resizeScreen(W / 2, H / 2);
	graphics->update();
	EXPECT_FALSE(graphics->lastFrameInWindow());
}

TEST_F(WindowPath, SnapshotAndFreezeStillSeeTheLastFrame)
{
	start();
	if (!gl.ClipControl)
		GTEST_SKIP() << "no clip control on this driver";
	buildScene();
	graphics->update();
	ASSERT_TRUE(graphics->lastFrameInWindow());
	const std::vector<uint8_t> shown = readImage(0, true);

	std::unique_ptr<Bitmap> snap(graphics->snapToBitmap());
	EXPECT_EQ(differingPixels(readImage(snap->target().framebuffer, false), shown), 0);

	// A message box shows the front buffer: it must hold the frame that was on screen.
	graphics->update();
	ASSERT_TRUE(graphics->lastFrameInWindow());
	std::atomic<bool> done{false};
	std::thread setter([&] {
		std::this_thread::sleep_for(std::chrono::milliseconds(30));
		done = true;
	});
	graphics->presentUntil(done, false);
	setter.join();
	EXPECT_EQ(differingPixels(readImage(graphics->screen().buffers().front().framebuffer, false), shown), 0);
}

TEST(WindowPathES2, OffscreenPathDrawsWithoutClipControl)
{
	FrameEngine::Setup setup = sameSize(1);
	setup.profile = GLTestContext::ES2;
	FrameEngine frame(setup);
	ASSERT_TRUE(frame.ok()) << frame.error();
	EXPECT_EQ(gl.ClipControl, nullptr);
	Bitmap image(8, 8);
	image.fillRect(IntRect{0, 0, 8, 8}, Vec4{0, 1, 0, 1});
	Sprite s;
	s.setBitmap(&image);
	s.setX(3);
	s.setY(5);
	frame.graphics->update();
	EXPECT_FALSE(frame.graphics->lastFrameInWindow());
	const std::vector<uint8_t> img = readImage(frame.graphics->screen().buffers().front().framebuffer, false);
	const size_t at = (size_t(5) * W + 3) * 3;
	EXPECT_EQ(img[at + 1], 255);
	EXPECT_EQ(img[at - 3 + 1], 0);
}
} // namespace
