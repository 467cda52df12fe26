// The script module Graphics over a real frame driver: argument rules, results, clamping and the
// frame counting that scripts see.
#include "RubyTestEnvironment.h"

#include "support/FrameEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class ScriptGraphics : public ::testing::Test
{
protected:
	void SetUp() override
	{
		engine = std::make_unique<FrameEngine>();
		ASSERT_TRUE(engine->ok()) << engine->error();
	}
	void TearDown() override
	{
		evalRuby("ObjectSpace.each_object(Bitmap) { |b| b.dispose }");
		engine.reset();
	}

	std::unique_ptr<FrameEngine> engine;
};

TEST_F(ScriptGraphics, ConstantsAreTheGLValues)
{
	expectRuby({
	    {"[Graphics::FUNC_ADD, Graphics::FUNC_SUBTRACT, Graphics::FUNC_REVERSE_SUBTRACT]", "[32774, 32778, 32779]"},
	    {"[Graphics::ZERO, Graphics::ONE, Graphics::SRC_COLOR, Graphics::ONE_MINUS_SRC_COLOR]", "[0, 1, 768, 769]"},
	    {"[Graphics::SRC_ALPHA, Graphics::ONE_MINUS_SRC_ALPHA, Graphics::DST_ALPHA, Graphics::ONE_MINUS_DST_ALPHA]",
	     "[770, 771, 772, 773]"},
	    {"[Graphics::DST_COLOR, Graphics::ONE_MINUS_DST_COLOR]", "[774, 775]"},
	    {"Class.new { include Graphics; def w; width; end }.new.w", "32"},
	});
}

TEST_F(ScriptGraphics, FramesAndCounters)
{
	expectRuby({
	    {"Graphics.frame_count", "0"},
	    {"Graphics.update; Graphics.update(1, 2, 3); Graphics.frame_count", "2"},
	    {"Graphics.frame_count = 7", "7"},
	    {"Graphics.update; Graphics.frame_count", "8"},
	    {"Graphics.wait(3); Graphics.frame_count", "11"},
	    {"Graphics.wait('x')", "TypeError: Argument 0: Expected fixnum"},
	    {"Graphics.frame_rate", "60"},
	    {"Graphics.frame_rate = -1", "-1"},
	    {"Graphics.frame_rate = 0; Graphics.frame_rate", "60"},
	    {"Graphics.frame_rate = 120; Graphics.frame_rate", "120"},
	    {"[Graphics.width, Graphics.height]", "[32, 16]"},
	    {"Graphics.get_ticks.is_a?(Integer)", "true"},
	    {"Graphics.average_fps.is_a?(Integer)", "true"},
	});
}

TEST_F(ScriptGraphics, BrightnessAndFades)
{
	expectRuby({
	    {"Graphics.brightness", "255"},
	    {"Graphics.brightness = 999", "999"},
	    {"Graphics.brightness", "255"},
	    {"Graphics.brightness = -5; Graphics.brightness", "0"},
	    {"Graphics.brightness = 128; Graphics.fadeout(7); Graphics.brightness", "0"},
	    {"Graphics.fadein(7); Graphics.brightness", "255"},
	    {"Graphics.frame_count", "14"},
	    {"Graphics.fadein", "ArgumentError: wrong number of arguments"},
	});
}

TEST_F(ScriptGraphics, FreezeAndTransitionArguments)
{
	expectRuby({
	    {"Graphics.freeze; Graphics.update; Graphics.frame_count", "0"},
	    {"Graphics.transition(0); Graphics.update; Graphics.frame_count", "1"},
	    {"Graphics.freeze; Graphics.freeze; Graphics.transition; Graphics.frame_count", "9"},
	    {"Graphics.freeze; Graphics.transition(2, ''); Graphics.frame_count", "11"},
	    {"Graphics.freeze; Graphics.transition(10, nil)", "TypeError: wrong argument type nil (expected Bitmap)"},
	    {"Graphics.transition(10, 5)", "TypeError: wrong argument type Integer (expected Bitmap)"},
	    {"Graphics.transition(3, Bitmap.new(32, 16), 300); Graphics.frame_count", "14"},
	    {"Graphics.transition(5); Graphics.frame_count", "14"},
	    {"b = Bitmap.new(4, 4); b.dispose; Graphics.freeze; Graphics.transition(2, b)", "ZEPHError: disposed bitmap"},
	    {"Graphics.transition(1, 'NoSuchImage')", "Errno::ENOENT: No such file or directory - NoSuchImage"},
	    // The failed load left the screen frozen.
	    {"Graphics.update; Graphics.frame_count", "14"},
	    {"Graphics.transition(1); Graphics.frame_count", "15"},
	});
}

TEST_F(ScriptGraphics, SnapshotIsABitmapWithItsOwnFont)
{
	expectRuby({
	    {"b = Graphics.snap_to_bitmap; [b.class, b.width, b.height, b.font.class]", "[Bitmap, 32, 16, Font]"},
	    {"Graphics.send(:window_icon=, Graphics.snap_to_bitmap)", "nil"},
	    {"Graphics.window_icon = 3", "TypeError: wrong argument type Integer (expected Bitmap)"},
	    {"b = Bitmap.new(2, 2); b.dispose; Graphics.window_icon = b", "ZEPHError: disposed bitmap"},
	});
}

TEST_F(ScriptGraphics, ScreenSizeAndFlags)
{
	expectRuby({
	    {"Graphics.resize_screen(32, 16); Graphics.resize_screen(40, 30); [Graphics.width, Graphics.height]",
	     "[40, 30]"},
	    {"Graphics.resize_screen(0, 30)", "ArgumentError: Screen size 0x30 is outside 1..16384"},
	    {"Graphics.resize_screen(40, 100000).nil?", "ArgumentError: Screen size 40x100000 is outside 1..16384"},
	    {"Graphics.update; [Graphics.width, Graphics.height]", "[40, 30]"},
	    {"Graphics.frame_skip = true", "true"},
	    {"Graphics.frame_skip", "true"},
	    {"Graphics.frame_skip = false; Graphics.fixed_ratio = 0; Graphics.fixed_ratio", "0"},
	    {"Graphics.fixed_ratio = 5; Graphics.fixed_ratio", "1"},
	    {"Graphics.filter = 0; Graphics.filter", "0"},
	    {"Graphics.fps_limiter_disabled = 0; Graphics.fps_limiter_disabled", "0"},
	    {"Graphics.fps_limiter_disabled = 1; Graphics.fps_limiter_disabled", "1"},
	    {"Graphics.background_exec = false", "false"},
	    {"Graphics.background_exec", "false"},
	    {"Graphics.window_title = 'Renamed'; Graphics.window_title", "\"Renamed\""},
	    {"Graphics.get_display_info.size", "3"},
	    {"Graphics.get_window_size", "[64, 64]"},
	    {"Graphics.window_hwnd.is_a?(Integer)", "true"},
	});
}

TEST_F(ScriptGraphics, CustomShadersRegisterByName)
{
	expectRuby({
	    {"Graphics.add_shader('fx', 'vec4 fx(vec4 p) { return p; }', 'vec4 fx(vec4 c, vec2 t) { return c; }')", "nil"},
	    {"Graphics.add_shader('fy', 'v', 'f', Graphics::FUNC_SUBTRACT, 1, 0, 1, 0, 'ignored', :tenth)", "nil"},
	    {"Graphics.remove_shader('fx'); Graphics.remove_shader('unknown')", "nil"},
	});
	const CustomShaderDesc *fy = engine->shaders->findCustomShader("fy");
	ASSERT_NE(fy, nullptr);
	EXPECT_EQ(fy->blend.equation, GL_FUNC_SUBTRACT);
	EXPECT_EQ(fy->blend.dstAlpha, 0);
	EXPECT_EQ(engine->shaders->findCustomShader("fx"), nullptr);
	evalRuby("Graphics.add_shader('fz', 'v', 'f')");
	const CustomShaderDesc *fz = engine->shaders->findCustomShader("fz");
	ASSERT_NE(fz, nullptr);
	EXPECT_EQ(fz->blend.srcRGB, GL_SRC_ALPHA);
	EXPECT_EQ(fz->blend.dstAlpha, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(ScriptGraphics, ResetDisposesEveryLiveObject)
{
	expectRuby({
	    {"$a = Bitmap.new(4, 4); $b = Bitmap.new(4, 4); Graphics.frame_rate = 30; Graphics.brightness = 9", "9"},
	    {"Graphics.__reset__; [$a.disposed?, $b.disposed?, Graphics.frame_rate, Graphics.brightness]",
	     "[true, true, 60, 255]"},
	    {"Bitmap.new(2, 2).disposed?", "false"},
	});
}

} // namespace
