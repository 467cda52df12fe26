// Videos on sprites, drawn into the screen scene and read back: frames advance with the sprite's
// updates, the video queries, the end of a video with and without looping, and a video inside a
// viewport and under a custom effect.
#include "SceneFixture.h"

#include "core/base/Exception.h"
#include "render/shader/BuiltinShaders.h"
#include "render/value/Rect.h"
#include "scene/Sprite.h"
#include "scene/Viewport.h"
#include "support/VideoFixtures.h"

#include <SDL_timer.h>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>

namespace
{

class SpriteVideoDraw : public SceneFixture
{
protected:
	void SetUp() override
	{
		startEngine(1);
		WebmClip clip;
		clip.codec = "libvpx";
		clip.width = 63;
		clip.height = 47;
		clip.fps = 20;
		clip.seconds = 1;
		ASSERT_TRUE(makeWebm(clip, (engine->gameDir / "clip.webm").string()));
		std::ofstream(engine->gameDir / "broken.webm") << "not a video";
		engine->rescan();
		bitmap = solid(20, 10, Blue);
	}

	// Updates and draws, a few milliseconds apart so that the video moves on, until `done`
	// holds or far longer than any video here lasts.
	bool runUntil(Sprite &s, const std::function<bool()> &done)
	{
		const Uint32 until = SDL_GetTicks() + 8000;
		while (SDL_GetTicks() < until)
		{
			s.update();
			frame();
			if (done())
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
		return false;
	}

	// The number of the clip's frame whose colour the pixel shows, or -1 for none.
	static int clipFrameAt(const Pixel &p)
	{
		for (int n = 0; n < 20; ++n)
		{
			int rgb[3];
			clipRgb(clipLuma(n), rgb);
			if (std::abs(p.r - rgb[0]) <= 6 && std::abs(p.g - rgb[1]) <= 6 && std::abs(p.b - rgb[2]) <= 6)
				return n;
		}
		return -1;
	}

	static bool isRight(const Pixel &p)
	{
		int rgb[3];
		clipRgb(ClipRightLuma, rgb);
		return std::abs(p.r - rgb[0]) <= 6 && std::abs(p.g - rgb[1]) <= 6 && std::abs(p.b - rgb[2]) <= 6;
	}

	std::unique_ptr<Bitmap> bitmap;
};

TEST_F(SpriteVideoDraw, FramesAdvanceWithUpdatesAndTheVideoEndsIntoTheBitmap)
{
	Sprite s;
	s.setBitmap(bitmap.get());
	s.setX(10);
	s.setY(20);
	EXPECT_EQ(s.videoWidth(), 0);
	EXPECT_EQ(s.videoDuration(), 0);
	EXPECT_EQ(s.videoPlaytime(), 0);
	EXPECT_FALSE(s.videoPlaying());
	EXPECT_FALSE(s.videoStatus(0));

	ASSERT_TRUE(s.startVideo("clip", false));
	EXPECT_FALSE(s.startVideo("clip", false)) << "a second video while one plays";
	EXPECT_TRUE(s.videoPlaying());
	EXPECT_TRUE(s.videoStatus(0));
	EXPECT_FALSE(s.videoStatus(1));
	EXPECT_FALSE(s.videoStatus(7));
	EXPECT_EQ(s.videoWidth(), 63);
	EXPECT_EQ(s.videoHeight(), 47);
	EXPECT_NEAR(s.videoDuration(), 1.0, 0.05);
	EXPECT_EQ(s.srcRect().toIntRect(), (IntRect{0, 0, 63, 47}));

	// The picture covers the video's whole size from the sprite's corner, and its colour is the
	// clip's frame, frames coming later as the updates go on. The right half stays light in every
	// row: a wrong row length would shear it.
	ASSERT_TRUE(runUntil(s, [&] { return clipFrameAt(at(10, 20)) == 0; })) << at(10, 20);
	for (int row : {0, 23, 46})
	{
		EXPECT_EQ(clipFrameAt(at(10 + 4, 20 + row)), 0) << row;
		EXPECT_TRUE(isRight(at(10 + 58, 20 + row))) << row << ": " << at(10 + 58, 20 + row);
	}
	EXPECT_TRUE(isRight(at(72, 66))) << "bottom right corner";
	EXPECT_EQ(at(73, 67), Black);
	int last = 0, seen = 1;
	ASSERT_TRUE(runUntil(s, [&] {
		const int n = clipFrameAt(at(20, 40));
		EXPECT_GE(n, last) << "frames went backwards";
		if (n > last)
			++seen;
		last = std::max(last, n);
		return n >= 12;
	}));
	EXPECT_GE(seen, 4) << "too few distinct frames shown";
	EXPECT_GT(s.videoPlaytime(), 0.5);

	// The end: at the next update the sprite shows its bitmap again.
	ASSERT_TRUE(runUntil(s, [&] { return !s.videoPlaying(); }));
	EXPECT_EQ(s.srcRect().toIntRect(), (IntRect{0, 0, 20, 10}));
	EXPECT_EQ(at(15, 25), Blue);
	EXPECT_EQ(at(40, 40), Black);
	EXPECT_EQ(at(20, 40), Black);
	EXPECT_EQ(s.videoWidth(), 0);

	// And a new video starts again.
	EXPECT_TRUE(s.startVideo("clip", true));
}

TEST_F(SpriteVideoDraw, LoopingVideoStartsOverAndStopKeepsItsLastFrame)
{
	Sprite s;
	ASSERT_TRUE(s.startVideo("clip", true));
	double longest = 0;
	ASSERT_TRUE(runUntil(s, [&] {
		const double t = s.videoPlaytime();
		const bool wrapped = longest > 0.8 && t < 0.3;
		longest = std::max(longest, t);
		return wrapped;
	}));
	EXPECT_TRUE(s.videoPlaying());

	// Paused well before its end: an end reached meanwhile would start it over at the next update.
	ASSERT_TRUE(runUntil(s, [&] {
		const int n = clipFrameAt(at(5, 5));
		return n >= 5 && n <= 10;
	}));
	s.videoPlayback(1);
	EXPECT_TRUE(s.videoStatus(1));
	const int paused = clipFrameAt(at(5, 5));
	const double pausedAt = s.videoPlaytime();
	for (int i = 0; i < 10; ++i)
	{
		s.update();
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	frame();
	EXPECT_EQ(s.videoPlaytime(), pausedAt);
	EXPECT_EQ(clipFrameAt(at(5, 5)), paused);

	s.videoPlayback(2);
	EXPECT_TRUE(s.videoStatus(2));
	EXPECT_EQ(s.videoPlaytime(), 0);
	s.update();
	frame();
	EXPECT_TRUE(s.videoPlaying()) << "a stopped video stays on the sprite";
	EXPECT_EQ(clipFrameAt(at(5, 5)), paused);
	s.disposeVideo();
	EXPECT_FALSE(s.videoPlaying());
	frame();
	EXPECT_EQ(at(5, 5), Black) << "no bitmap, no video: nothing drawn";
}

TEST_F(SpriteVideoDraw, MissingAndUnplayableFilesLeaveTheBitmap)
{
	Sprite s;
	s.setBitmap(bitmap.get());
	EXPECT_THROW(s.startVideo("no such clip", false), Exception);
	EXPECT_FALSE(s.startVideo("broken", false));
	EXPECT_FALSE(s.startVideo("", false));
	EXPECT_FALSE(s.startVideo(nullptr, false));
	EXPECT_FALSE(s.videoPlaying());
	s.update();
	frame();
	EXPECT_EQ(at(5, 5), Blue);
	EXPECT_EQ(s.srcRect().toIntRect(), (IntRect{0, 0, 20, 10}));
	EXPECT_TRUE(s.startVideo("clip", false));
}

TEST_F(SpriteVideoDraw, BitmapSetDuringAVideoShowsAfterIt)
{
	Sprite s;
	ASSERT_TRUE(s.startVideo("clip", false));
	s.setBitmap(bitmap.get());
	EXPECT_EQ(s.srcRect().toIntRect(), (IntRect{0, 0, 63, 47}));
	s.disposeVideo();
	EXPECT_EQ(s.srcRect().toIntRect(), (IntRect{0, 0, 20, 10}));
}

TEST_F(SpriteVideoDraw, VideoInAViewportIsPlacedAndClipped)
{
	Viewport view(100, 100, 30, 30);
	view.setOX(10);
	Sprite s(&view);
	ASSERT_TRUE(s.startVideo("clip", false));
	ASSERT_TRUE(runUntil(s, [&] { return clipFrameAt(at(100, 100)) >= 0; }));
	EXPECT_TRUE(isRight(at(129, 129))) << at(129, 129);
	EXPECT_EQ(at(130, 110), Black) << "clipped at the viewport's right edge";
	EXPECT_EQ(at(99, 110), Black);
}

TEST_F(SpriteVideoDraw, CustomEffectSeesTheConvertedFrame)
{
	engine->state.shaders().addCustomShader(
	    "invert", CustomShaderDesc{"vec4 invert(vec4 p) { return p; }",
	                               "vec4 invert(vec4 c, vec2 t) { return vec4(1.0 - c.rgb, c.a); }", CustomBlend()});
	Sprite s;
	s.setEffectName("invert");
	ASSERT_TRUE(s.startVideo("clip", false));
	auto inverted = [&](const Pixel &p) { return clipFrameAt(Pixel{255 - p.r, 255 - p.g, 255 - p.b, 255}); };
	ASSERT_TRUE(runUntil(s, [&] { return inverted(at(5, 5)) >= 0; })) << at(5, 5);
	s.disposeVideo();
	EXPECT_EQ(s.effectName(), "invert") << "the effect outlives the video";
}

} // namespace
