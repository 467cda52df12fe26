// The frame driver against a real GL context and window: presentation, letterboxing, brightness,
// freeze and transitions, fades, the reset and the check points.
#include "core/base/Exception.h"
#include "core/base/ScriptInterrupt.h"
#include "render/SceneTestSupport.h"
#include "render/bitmap/Bitmap.h"
#include "render/frame/Graphics.h"
#include "render/screen/ScreenScene.h"
#include "support/FrameEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>

namespace
{

constexpr int WindowW = 64, WindowH = 64;
constexpr int ScreenW = 32, ScreenH = 16;

class Counted : public Disposable
{
public:
	// Joins the live list through the base class alone.
	Counted(std::vector<int> &log, int id) : log(log), id(id) {}
	const char *typeName() const override { return "sprite"; }

private:
	void disposeNative() override { log.push_back(id); }
	std::vector<int> &log;
	int id;
};

class GraphicsFrame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		frame = std::make_unique<FrameEngine>();
		ASSERT_TRUE(frame->ok()) << frame->error();
		engine = frame.get();
		bridge = frame->bridge.get();
		graphics = frame->graphics.get();
	}
	void TearDown() override { frame.reset(); }

	ScreenScene &screen() { return graphics->screen(); }

	std::unique_ptr<FrameEngine> frame;
	FrameEngine *engine = nullptr;
	ThreadBridge *bridge = nullptr;
	Graphics *graphics = nullptr;
};

TEST_F(GraphicsFrame, UpdateCountsFramesAndDarkensByBrightness)
{
	ColorBox box(screen(), {0, 0, ScreenW, ScreenH}, {1, 1, 1, 1});
	graphics->update();
	EXPECT_EQ(graphics->frameCount(), 1);
	EXPECT_TRUE(nearRgba(pixelOf(screen().buffers().front().framebuffer, 4, 4), {255, 255, 255, 255}));

	EXPECT_TRUE(graphics->setBrightness(128));
	graphics->update();
	EXPECT_TRUE(nearRgba(pixelOf(screen().buffers().front().framebuffer, 4, 4), {128, 128, 128, 255}));
	EXPECT_EQ(graphics->frameCount(), 2);
}

TEST_F(GraphicsFrame, BrightnessClampsAndTurnsTheOverlayOff)
{
	EXPECT_FALSE(graphics->setBrightness(300));
	EXPECT_EQ(graphics->brightness(), 255);
	EXPECT_TRUE(graphics->setBrightness(-5));
	EXPECT_EQ(graphics->brightness(), 0);
	EXPECT_TRUE(graphics->setBrightness(0));
}

TEST_F(GraphicsFrame, PresentsFlippedAndLetterboxed)
{
	// The image's top half red, bottom half blue; the 2:1 screen in a square window gets bars
	// above and below: placed 64 x 32 at (0, 16).
	ColorBox top(screen(), {0, 0, ScreenW, ScreenH / 2}, {1, 0, 0, 1});
	ColorBox bottom(screen(), {0, ScreenH / 2, ScreenW, ScreenH / 2}, {0, 0, 1, 1});
	bridge->windowSizeBox.post(WindowSize{WindowW, WindowH});

	// Read the window before the swap: present into the window, then compare rows. GL row 0 is
	// the window's bottom.
	graphics->update();
	EXPECT_FLOAT_EQ(bridge->scaleX, 0.5f);
	EXPECT_EQ(bridge->offsetY, 16);
	std::vector<int> rows = {2, 20, 44, 61};
	std::vector<Rgba> want = {{0, 0, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}, {0, 0, 0, 255}};
	// The offscreen driver keeps the presented image in framebuffer 0 across the swap.
	for (size_t i = 0; i < rows.size(); ++i)
		EXPECT_TRUE(nearRgba(pixelOf(0, 10, rows[i]), want[i])) << "row " << rows[i];
}

TEST_F(GraphicsFrame, FreezeStopsUpdateUntilATransitionEndsIt)
{
	ColorBox box(screen(), {0, 0, ScreenW, ScreenH}, {1, 0, 0, 1});
	graphics->update();
	graphics->freeze();
	EXPECT_TRUE(graphics->isFrozen());
	int count = graphics->frameCount();
	graphics->update();
	EXPECT_EQ(graphics->frameCount(), count);
	graphics->transition(0);
	EXPECT_FALSE(graphics->isFrozen());
	EXPECT_EQ(graphics->frameCount(), count) << "no transition frame for 0 frames";
	graphics->transition(5); // not frozen: nothing
	EXPECT_EQ(graphics->frameCount(), count);
}

TEST_F(GraphicsFrame, TransitionLastFrameMixesFrozenAndNewScene)
{
	ColorBox box(screen(), {0, 0, ScreenW, ScreenH}, {1, 0, 0, 1});
	graphics->update();
	graphics->freeze();
	box.color = {0, 0, 1, 1};
	int count = graphics->frameCount();
	graphics->transition(4);
	EXPECT_EQ(graphics->frameCount(), count + 4);
	EXPECT_FALSE(graphics->isFrozen());
	// The last frame shows progress 3/4: a quarter of the frozen red, three quarters blue.
	EXPECT_TRUE(nearRgba(pixelOf(screen().buffers().back().framebuffer, 4, 4), {64, 0, 191, 255}, 4));
	graphics->update();
	EXPECT_TRUE(nearRgba(pixelOf(screen().buffers().front().framebuffer, 4, 4), {0, 0, 255, 255}));
}

TEST_F(GraphicsFrame, TransitionRestoresBlendingWhenInterrupted)
{
	ColorBox box(screen(), {0, 0, ScreenW, ScreenH}, {1, 0, 0, 1});
	graphics->freeze();
	bridge->resetRequest = true;
	EXPECT_THROW(graphics->transition(3), ScriptInterrupt);
	EXPECT_TRUE(engine->glState->blend.get());
	EXPECT_EQ(engine->glState->blend.savedDepth(), 0u);
	EXPECT_TRUE(graphics->isFrozen()) << "an interrupted transition leaves the screen frozen";
	EXPECT_TRUE(bridge->resetRequest) << "the script host clears the request";
	bridge->resetRequest = false;
}

TEST_F(GraphicsFrame, TransitionThroughAMapShowsTheNewSceneWhereTheMapIsDark)
{
	ColorBox box(screen(), {0, 0, ScreenW, ScreenH}, {1, 0, 0, 1});
	Bitmap map(ScreenW, ScreenH);
	map.fillRect(0, 0, ScreenW / 2, ScreenH, {0, 0, 0, 1});
	map.fillRect(ScreenW / 2, 0, ScreenW / 2, ScreenH, {1, 1, 1, 1});
	graphics->update();
	graphics->freeze();
	box.color = {0, 0, 1, 1};
	graphics->transition(2, &map, 1);
	GLuint last = screen().buffers().back().framebuffer;
	EXPECT_TRUE(nearRgba(pixelOf(last, 2, 2), {0, 0, 255, 255})) << "dark map: the new scene";
	EXPECT_TRUE(nearRgba(pixelOf(last, ScreenW - 2, 2), {255, 0, 0, 255})) << "bright map: still frozen";
}

TEST_F(GraphicsFrame, DisposedTransitionMapRaisesAndKeepsTheFreeze)
{
	Bitmap map(ScreenW, ScreenH);
	map.dispose();
	graphics->freeze();
	EXPECT_THROW(graphics->transition(3, &map, 40), Exception);
	EXPECT_TRUE(graphics->isFrozen());
	EXPECT_EQ(graphics->frameCount(), 0);
}

TEST_F(GraphicsFrame, SnapshotHoldsTheLiveSceneAlsoWhileFrozen)
{
	ColorBox box(screen(), {0, 0, ScreenW, ScreenH}, {1, 0, 0, 1});
	graphics->update();
	graphics->freeze();
	box.color = {0, 1, 0, 1};
	size_t live = graphics->liveObjectCount();
	std::unique_ptr<Bitmap> snap(graphics->snapToBitmap());
	EXPECT_EQ(snap->width(), ScreenW);
	EXPECT_EQ(snap->height(), ScreenH);
	EXPECT_EQ(graphics->liveObjectCount(), live + 1);
	EXPECT_TRUE(nearRgba(pixelOf(snap->target().framebuffer, 3, 3), {0, 255, 0, 255}));
	snap.reset();
	EXPECT_EQ(graphics->liveObjectCount(), live);
}

TEST_F(GraphicsFrame, FadesLandOnTheirTargets)
{
	graphics->setBrightness(128);
	int count = graphics->frameCount();
	graphics->fadeout(3);
	EXPECT_EQ(graphics->brightness(), 0);
	graphics->fadein(7);
	EXPECT_EQ(graphics->brightness(), 255);
	EXPECT_EQ(graphics->frameCount(), count + 10);
}

TEST_F(GraphicsFrame, FrozenFadeStopsOnTerminate)
{
	graphics->freeze();
	bridge->terminateRequest = true;
	try
	{
		graphics->fadeout(1000);
		FAIL() << "the fade ran to its end";
	}
	catch (const ScriptInterrupt &i)
	{
		EXPECT_EQ(i.kind, ScriptInterrupt::Terminate);
	}
	EXPECT_TRUE(bridge->terminateAck);
	EXPECT_LT(graphics->frameCount(), 2);
}

TEST_F(GraphicsFrame, ResetDisposesInRegistrationOrderAndRestoresTheFrame)
{
	std::vector<int> log;
	auto a = std::make_unique<Counted>(log, 1);
	auto b = std::make_unique<Counted>(log, 2);
	auto c = std::make_unique<Counted>(log, 3);
	b->dispose();
	log.clear();
	graphics->setFrameRate(25);
	graphics->setBrightness(10);
	graphics->freeze();
	graphics->reset();
	EXPECT_EQ(log, (std::vector<int>{1, 3}));
	EXPECT_EQ(graphics->liveObjectCount(), 0u);
	EXPECT_TRUE(a->isDisposed() && c->isDisposed());
	EXPECT_FALSE(graphics->isFrozen());
	EXPECT_EQ(graphics->frameRate(), 60);
	EXPECT_EQ(graphics->brightness(), 255);
	a.reset(); // destroying a detached object touches no list
	EXPECT_EQ(graphics->liveObjectCount(), 0u);
}

TEST_F(GraphicsFrame, ResizeScreenRefusesImpossibleSizes)
{
	const int maxSize = engine->glState->maxTextureSize;
	for (Vec2i bad : {Vec2i{0, 10}, Vec2i{10, 0}, Vec2i{-4, 10}, Vec2i{maxSize + 1, 10}, Vec2i{10, maxSize + 1}})
	{
		EXPECT_THROW(graphics->resizeScreen(bad.x, bad.y), Exception) << bad.x << "x" << bad.y;
		EXPECT_EQ(graphics->width(), ScreenW);
		EXPECT_EQ(graphics->height(), ScreenH);
	}
	graphics->resizeScreen(20, 10);
	EXPECT_EQ(graphics->width(), 20);
	EXPECT_EQ(screen().buffers().width(), 20);
	EXPECT_EQ(screen().area().rect, (IntRect{0, 0, 20, 10}));
}

TEST_F(GraphicsFrame, FrameRateSetterKeepsTheLimiterCurrent)
{
	graphics->setFrameRate(0);
	EXPECT_EQ(graphics->frameRate(), 60);
	// The rate set while vsync is on must be the one paced at once vsync is off again.
	graphics->setVsync(true);
	graphics->setFrameRate(30);
	graphics->setVsync(false);
	EXPECT_EQ(graphics->frameRate(), 30);
	EXPECT_FALSE(graphics->fpsLimiterDisabled());
	// Paced at 30 frames a second, six frames take about a fifth of a second.
	graphics->frameReset();
	graphics->update();
	auto start = std::chrono::steady_clock::now();
	for (int i = 0; i < 6; ++i)
		graphics->update();
	double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	EXPECT_GT(seconds, 6 / 30.0 * 0.8);
	EXPECT_LT(seconds, 6 / 30.0 * 2.5);
}

TEST_F(GraphicsFrame, VsyncReplacesTheLimiterOnlyWhenTheDriverAcceptsIt)
{
	graphics->setFpsLimiterDisabled(false);
	graphics->setVsync(true);
	EXPECT_TRUE(graphics->vsync());
	const bool accepted = SDL_GL_GetSwapInterval() != 0;
	// Without a swap interval nothing else would pace the frames.
	EXPECT_EQ(graphics->fpsLimiterDisabled(), accepted);
	graphics->setVsync(false);
	EXPECT_FALSE(graphics->fpsLimiterDisabled());
}

TEST_F(GraphicsFrame, PresentUntilReturnsWhenDoneAndStopsOnTerminate)
{
	std::atomic<bool> done{true};
	graphics->presentUntil(done, true);

	done = false;
	std::thread setter([&] {
		std::this_thread::sleep_for(std::chrono::milliseconds(30));
		done = true;
	});
	graphics->presentUntil(done, true);
	setter.join();
	EXPECT_EQ(graphics->frameCount(), 0) << "presenting the last image counts no frames";

	done = false;
	bridge->terminateRequest = true;
	EXPECT_THROW(graphics->presentUntil(done, false), ScriptInterrupt);
}

} // namespace
