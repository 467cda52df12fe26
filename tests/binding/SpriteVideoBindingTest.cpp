// The video methods of the script class Sprite: answers without a video, argument rules, and the
// errors of files that are missing or cannot be played.
#include "RubyTestEnvironment.h"

#include "core/EngineState.h"
#include "render/screen/ScreenScene.h"
#include "support/DrawingEngine.h"
#include "support/VideoFixtures.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The suite shares one engine whose game folder holds a generated clip and a text file, so scripts
// can name both a playable and an unplayable file.
class ScriptSpriteVideo : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		engine = std::make_unique<DrawingEngine>(3);
		ASSERT_TRUE(engine->ok()) << engine->error();
		screen = std::make_unique<ScreenScene>(64, 64);
		engine->state.parts.screenScene = screen.get();
		WebmClip clip;
		clip.codec = "libvpx-vp9";
		// The result is kept instead of asserted here, so tests that need no clip still run where
		// it cannot be made.
		made = makeWebm(clip, (engine->gameDir / "clip.webm").string());
		std::ofstream(engine->gameDir / "notes.txt") << "not a video";
		// Comes after both files are written, so that the engine's view of the folder includes
		// them.
		engine->rescan();
	}
	static void TearDownTestSuite()
	{
		// Sprites may still hold a video, so they are disposed before the screen and the engine
		// go.
		evalRuby("ObjectSpace.each_object(Sprite) { |s| s.dispose }");
		engine->state.parts.screenScene = nullptr;
		screen.reset();
		engine.reset();
	}

	static std::unique_ptr<DrawingEngine> engine;
	static std::unique_ptr<ScreenScene> screen;
	static bool made;
};
std::unique_ptr<DrawingEngine> ScriptSpriteVideo::engine;
std::unique_ptr<ScreenScene> ScriptSpriteVideo::screen;
bool ScriptSpriteVideo::made = false;

// Without a video the queries answer false or zero instead of raising, and an empty name gives
// false, but nil is a type error. A disposed sprite raises even for these calls.
TEST_F(ScriptSpriteVideo, QueriesWithoutAVideo)
{
	expectRuby({
	    {"s = Sprite.new; [s.video_playing?, s.video_width, s.video_height]", "[false, 0, 0]"},
	    {"s = Sprite.new; [s.video_playtime, s.video_duration]", "[0.0, 0.0]"},
	    {"s = Sprite.new; [0, 1, 2, 3].map { |k| s.video_status(k) }", "[false, false, false, false]"},
	    {"s = Sprite.new; [s.video_playback(0), s.dispose_video]", "[nil, nil]"},
	    {"Sprite.new.start_video('')", "false"},
	    {"Sprite.new.start_video(nil)", "TypeError: Argument 0: Expected string"},
	    {"Sprite.new.video_status", "ArgumentError: wrong number of arguments"},
	    {"s = Sprite.new; s.dispose; s.video_width", "ZEPHError: disposed sprite"},
	    {"s = Sprite.new; s.dispose; s.start_video('clip')", "ZEPHError: disposed sprite"},
	});
}

TEST_F(ScriptSpriteVideo, StartedVideoAnswersForItsFile)
{
	ASSERT_TRUE(made) << "ffmpeg could not make the clip";
	// The snippets share $s and depend on their order. A second start is refused while a video is
	// loaded. After video_playback with 1 or 2 the status of the same number is true, and the
	// unknown 9 changes nothing. The duration is compared with a tolerance of 0.05. The last
	// snippet disposes the sprite with its video still loaded.
	expectRuby({
	    {"$s = Sprite.new; $s.start_video('clip', true)", "true"},
	    {"$s.start_video('clip')", "false"},
	    {"[$s.video_playing?, $s.video_width, $s.video_height, $s.src_rect.to_s]",
	     "[true, 64, 48, \"(0, 0, 64, 48)\"]"},
	    {"($s.video_duration - 1.0).abs < 0.05", "true"},
	    {"[$s.video_status(0), $s.video_status(1), $s.video_status(2)]", "[true, false, false]"},
	    {"$s.video_playback(1); [$s.video_status(0), $s.video_status(1)]", "[false, true]"},
	    {"$s.video_playback(2); [$s.video_status(2), $s.video_playtime]", "[true, 0.0]"},
	    {"$s.video_playback(9); $s.video_status(2)", "true"},
	    {"$s.dispose_video; [$s.video_playing?, $s.video_width]", "[false, 0]"},
	    {"$s.start_video('clip'); $s.dispose; $s.disposed?", "true"},
	});
}

TEST_F(ScriptSpriteVideo, MissingFileRaisesAndUnplayableFileGivesFalse)
{
	expectRuby({
	    {"s = Sprite.new; [(s.start_video('no/such/clip') rescue $!.class), s.video_playing?]",
	     "[Errno::ENOENT, false]"},
	    {"Sprite.new.start_video('notes')", "false"},
	});
}

} // namespace
