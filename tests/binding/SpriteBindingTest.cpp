// The script classes Sprite and Viewport: argument rules, kept objects, errors, children, and the
// lifetime of the value objects a drawable hands out.
#include "RubyTestEnvironment.h"

#include "binding/SharedValueBinding.h"
#include "core/EngineState.h"
#include "render/screen/ScreenScene.h"
#include "support/DrawingEngine.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
struct Check
{
	const char *code;
	const char *result;
};

class ScriptSprite : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		engine = std::make_unique<DrawingEngine>(2);
		ASSERT_TRUE(engine->ok()) << engine->error();
		screen = std::make_unique<ScreenScene>(64, 64);
		engine->state.parts.screenScene = screen.get();
	}
	static void TearDownTestSuite()
	{
		evalRuby(
		    "ObjectSpace.each_object(Sprite) { |s| s.dispose }; ObjectSpace.each_object(Viewport) { |v| v.dispose };"
		    "ObjectSpace.each_object(Bitmap) { |b| b.dispose }");
		engine->state.parts.screenScene = nullptr;
		screen.reset();
		engine.reset();
	}
	void SetUp() override
	{
		ASSERT_TRUE(engine && engine->ok());
		g_apiVersion = 2;
	}

	static void expectAll(std::initializer_list<Check> checks)
	{
		for (const Check &c : checks)
			EXPECT_EQ(evalRuby(c.code), c.result) << c.code;
	}

	static std::unique_ptr<DrawingEngine> engine;
	static std::unique_ptr<ScreenScene> screen;
};
std::unique_ptr<DrawingEngine> ScriptSprite::engine;
std::unique_ptr<ScreenScene> ScriptSprite::screen;

// An assignment expression in Ruby yields its right-hand side, whatever the setter returns, so
// send is used to see the setter's own result. They differ: opacity= gives back the raw 300 while
// 255 is stored, but z= gives the converted 3. With the default wave values each update moves the
// phase by 2.0, hence 4.0 after two.
TEST_F(ScriptSprite, PropertiesConvertAndClamp)
{
	expectAll({
	    {"s = Sprite.new; s.x = 5.9; s.x", "5"},
	    {"s = Sprite.new; s.zoom_x = 2; s.zoom_x", "2.0"},
	    {"s = Sprite.new; s.zoom_x = 0.5; s.zoom_x", "0.5"},
	    {"s = Sprite.new; s.mirror = 1; s.mirror", "true"},
	    {"s = Sprite.new; [s.send(:visible=, nil), s.visible]", "[false, false]"},
	    {"s = Sprite.new; [s.send(:opacity=, 300), s.opacity]", "[300, 255]"},
	    {"s = Sprite.new; s.opacity = -5; s.opacity", "0"},
	    {"s = Sprite.new; s.blend_type = 7; s.blend_type", "0"},
	    {"s = Sprite.new; [s.send(:z=, 3.7), s.z]", "[3, 3]"},
	    {"s = Sprite.new; [s.bush_opacity, s.wave_length, s.wave_speed, s.wave_phase]", "[128, 180, 360, 0.0]"},
	    {"s = Sprite.new; s.update; s.update; s.wave_phase", "4.0"},
	    {"Sprite.new.send(:x=)", "ArgumentError: wrong number of arguments (0 for 1)"},
	    {"Sprite.new.send(:color=, 1, 2)", "ArgumentError: wrong number of arguments (2 for 1)"},
	    {"Sprite.new.bitmap = 5", "TypeError: wrong argument type Integer (expected Bitmap)"},
	    {"Sprite.new(5)", "TypeError: wrong argument type Integer (expected Viewport)"},
	    {"Sprite.new.effect_name", "\"\""},
	});
}

// Setting the same bitmap again keeps a changed rectangle (x stays 4), while another bitmap resets
// it to the full new size. Assigning src_rect copies the numbers into the sprite's own Rect: the
// object stays the same, and a later change to the assigned one has no effect.
TEST_F(ScriptSprite, BitmapSetsTheSourceRectOnlyWhenItChanges)
{
	expectAll({
	    {"s = Sprite.new; b = Bitmap.new(20, 10); s.bitmap = b; [s.src_rect.to_s, s.width, s.height]",
	     "[\"(0, 0, 20, 10)\", 20, 10]"},
	    {"s = Sprite.new; b = Bitmap.new(20, 10); s.bitmap = b; s.src_rect.x = 4; s.bitmap = b; s.src_rect.x", "4"},
	    {"s = Sprite.new; s.bitmap = Bitmap.new(20, 10); s.src_rect.x = 4; s.bitmap = Bitmap.new(8, 8); s.src_rect.to_s",
	     "\"(0, 0, 8, 8)\""},
	    {"s = Sprite.new; r = Rect.new(1, 2, 3, 4); o = s.src_rect; s.src_rect = r; r.x = 9; [s.src_rect.to_s, s.src_rect.equal?(o)]",
	     "[\"(1, 2, 3, 4)\", true]"},
	    {"s = Sprite.new; s.color = Color.new(1, 2, 3); s.color.red", "1.0"},
	    {"s = Sprite.new; s.src_rect.is_a?(Rect) && s.color.is_a?(Color) && s.tone.is_a?(Tone)", "true"},
	    {"s = Sprite.new; b = Bitmap.new(4, 4); s.bitmap = b; s.bitmap.equal?(b)", "true"},
	});
}

// A sprite that was allocated but never initialised counts as disposed. Disposing twice is
// allowed, and after it bitmap still answers and flash returns nil, unlike the other calls here. A
// second initialize is refused.
TEST_F(ScriptSprite, DisposedAndUninitialisedSpritesRaise)
{
	expectAll({
	    {"Sprite.allocate.x", "ZEPHError: disposed sprite"},
	    {"Sprite.allocate.disposed?", "true"},
	    {"s = Sprite.new; s.dispose; s.dispose; s.disposed?", "true"},
	    {"s = Sprite.new; s.dispose; s.update", "ZEPHError: disposed sprite"},
	    {"s = Sprite.new; s.dispose; s.src_rect", "ZEPHError: disposed sprite"},
	    {"s = Sprite.new; s.dispose; s.z = 1", "ZEPHError: disposed sprite"},
	    {"s = Sprite.new; s.dispose; s.viewport", "ZEPHError: disposed sprite"},
	    {"s = Sprite.new; b = Bitmap.new(4, 4); s.bitmap = b; s.dispose; s.bitmap.equal?(b)", "true"},
	    {"s = Sprite.new; s.dispose; s.flash(nil, 3)", "nil"},
	    {"s = Sprite.new; s.send(:initialize)", "TypeError: already initialized Sprite"},
	});
}

// nil is a valid flash colour and a duration of 0 is accepted; other types are refused by name.
TEST_F(ScriptSprite, FlashTakesAColourOrNil)
{
	expectAll({
	    {"Sprite.new.flash(5, 3)", "TypeError: wrong argument type Integer (expected Color)"},
	    {"Sprite.new.flash(Color.new(1, 2, 3), 3)", "nil"},
	    {"Viewport.new(0, 0, 4, 4).flash(nil, 0)", "nil"},
	});
}

// The arguments are checked although no effect is set. Arrays of two and four numbers pass, those
// of one and five do not, and the refused values outside an array are reported as not being a
// Bitmap. A refused effect name leaves the old one in place.
TEST_F(ScriptSprite, EffectParametersAreCheckedWithoutAnEffect)
{
	expectAll({
	    {"Sprite.new.set_effect_param('a', [1, 2])", "nil"},
	    {"Sprite.new.set_effect_param('a', [1.5, 2, 3, 4])", "nil"},
	    {"Sprite.new.set_effect_param('a', [1])", "ArgumentError: Unsupported uniform param."},
	    {"Sprite.new.set_effect_param('a', [1, 2, 3, 4, 5])", "ArgumentError: Unsupported uniform param."},
	    {"Sprite.new.set_effect_param('a', nil)", "TypeError: wrong argument type nil (expected Bitmap)"},
	    {"Sprite.new.set_effect_param('a', 'x')", "TypeError: wrong argument type String (expected Bitmap)"},
	    {"Sprite.new.set_effect_param('a', 2**70)", "TypeError: wrong argument type Integer (expected Bitmap)"},
	    {"Sprite.new.set_effect_param('a', ['x', 1])", "TypeError: no implicit conversion to float from string"},
	    {"Sprite.new.set_effect_param('a', Bitmap.new(2, 2), 1)", "nil"},
	    {"Sprite.new.effect_name = 'no such effect'", "ArgumentError: no effect named 'no such effect'"},
	    {"s = Sprite.new; begin; s.effect_name = 'nope'; rescue; end; s.effect_name", "\"\""},
	    {"s = Sprite.new; s.effect_name = ''; s.effect_name = ''; s.effect_name", "\"\""},
	});
}

// A refused child leaves no trace: the list stays empty and the foreign object gains no instance
// variable. A sprite may be its own child, and a child added twice is gone after one removal.
TEST_F(ScriptSprite, ChildrenAreCheckedBeforeAnythingChanges)
{
	expectAll({
	    {"a = Sprite.new; b = Sprite.new; a.add_child(b); [a.children.size, b.parent.equal?(a)]", "[1, true]"},
	    {"a = Sprite.new; o = Object.new; (a.add_child(o) rescue $!.class); [a.children.size, o.instance_variables]",
	     "[0, []]"},
	    {"a = Sprite.new; a.add_child(nil)", "TypeError: wrong argument type nil (expected Sprite)"},
	    {"a = Sprite.new; (a.add_child(3) rescue nil); a.children", "[]"},
	    {"a = Sprite.new; a.add_child(a); [a.children.size, a.parent.equal?(a)]", "[1, true]"},
	    {"a = Sprite.new; b = Sprite.new; a.add_child(b); a.add_child(b); a.remove_child(b); [a.children, b.parent]",
	     "[[], nil]"},
	    {"a = Sprite.new; b = Sprite.new; c = Sprite.new; a.add_child(b); a.add_child(c); a.remove_all_children; "
	     "[a.children, b.parent, c.parent]",
	     "[[], nil, nil]"},
	    {"a = Sprite.new; b = Sprite.new; a.dispose; a.add_child(b)", "ZEPHError: disposed sprite"},
	});
}

TEST_F(ScriptSprite, ViewportConstructionPerVersion)
{
	// Version 2 demands arguments, while version 3 takes none as the whole screen, here 64 by 64.
	g_apiVersion = 2;
	EXPECT_EQ(evalRuby("Viewport.new"), "ArgumentError: wrong number of arguments");
	g_apiVersion = 3;
	EXPECT_EQ(evalRuby("Viewport.new.rect.to_s"), "\"(0, 0, 64, 64)\"");
	// A Rect given to the constructor or to rect= is copied, so changing it later does not move
	// the viewport. snap_to_bitmap makes a new bitmap on each call unless it is handed one, which
	// it then returns. The setter ox= returns the raw 4.5 although 4 is stored.
	expectAll({
	    {"Viewport.new(1, 2, 3)", "ArgumentError: wrong number of arguments"},
	    {"r = Rect.new(1, 2, 3, 4); v = Viewport.new(r); r.x = 9; v.rect.to_s", "\"(1, 2, 3, 4)\""},
	    {"v = Viewport.new(0, 0, 8, 8); v.rect.x = 5; v.rect = Rect.new(1, 1, 2, 2); v.rect.to_s", "\"(1, 1, 2, 2)\""},
	    {"v = Viewport.new(0, 0, 8, 8); [v.send(:ox=, 4.5), v.ox]", "[4.5, 4]"},
	    {"Viewport.new(0, 0, 8, 8).snap_to_bitmap(nil)", "TypeError: wrong argument type nil (expected Bitmap)"},
	    {"v = Viewport.new(0, 0, 8, 8); a = v.snap_to_bitmap; b = v.snap_to_bitmap; [a.equal?(b), a.width, a.class]",
	     "[false, 8, Bitmap]"},
	    {"v = Viewport.new(0, 0, 8, 8); b = Bitmap.new(8, 8); v.snap_to_bitmap(b).equal?(b)", "true"},
	    {"v = Viewport.new(0, 0, 8, 8); v.dispose; v.rect", "ZEPHError: disposed viewport"},
	    {"v = Viewport.new(0, 0, 8, 8); v.dispose; v.update", "ZEPHError: disposed viewport"},
	    {"v = Viewport.new(0, 0, 8, 8); s = Sprite.new(v); s.viewport.equal?(v)", "true"},
	    {"Viewport.new(0, 0, 8, 8).respond_to?(:viewport)", "false"},
	});
	EXPECT_TRUE(rubyRaises("Viewport.new(0, 0, 0, 8).snap_to_bitmap")) << "no bitmap of width 0";
}

TEST_F(ScriptSprite, HandedOutValuesOutliveEitherSide)
{
	// Collected in any order, no side reads a freed value: the script keeps what it holds, and
	// the sprites dropped together with their value objects are drawn no more.
	const size_t before = sharedValueCount();
	// The first half keeps the rectangles and tones of fifty sprites but not the sprites; the
	// second keeps nothing at all. The closing nil stops the result from holding on to the
	// objects.
	EXPECT_EQ(evalRuby("$kept = (1..50).map { s = Sprite.new; s.bitmap = Bitmap.new(4, 4); [s.src_rect, s.tone] }; "
	                   "(1..50).map { v = Viewport.new(0, 0, 4, 4); Sprite.new(v).color }; nil"),
	          "nil");
	// Changes a rectangle whose sprite may already be collected; it must still hold its 4 by 4
	// size and accept the new x.
	EXPECT_EQ(evalRuby("GC.start; GC.start; $kept[7][0].x = 3; $kept[7][0].to_s"), "\"(3, 0, 4, 4)\"");
	// Drawing right after a collection would touch freed memory if a collected sprite were still
	// listed in the scene. The second call repeats this once the kept values are dropped.
	screen->drawElements();
	EXPECT_EQ(evalRuby("$kept = nil; GC.start; GC.start; nil"), "nil");
	screen->drawElements();
	// Every sprite and viewport made above is gone, and with them their references.
	EXPECT_LE(sharedValueCount(), before + 6) << "at most the objects a conservative mark still sees";
}
} // namespace

namespace
{
TEST_F(ScriptSprite, VersionOneViewportListForgetsDisposedDrawables)
{
	g_apiVersion = 1;
	EXPECT_EQ(
	    evalRuby("$v = Viewport.new(0, 0, 10, 10); 100.times { Sprite.new($v).dispose }; $live = Sprite.new($v); nil"),
	    "nil");
	const VALUE children = rb_iv_get(rb_gv_get("$v"), "children");
	ASSERT_TRUE(RB_TYPE_P(children, T_ARRAY));
	EXPECT_EQ(RARRAY_LEN(children), 1) << "only the live one";
	EXPECT_EQ(rb_ary_entry(children, 0), rb_gv_get("$live"));
	g_apiVersion = 2;
	EXPECT_EQ(evalRuby("Sprite.new($v); $v = $live = nil"), "nil");
	EXPECT_EQ(RARRAY_LEN(children), 1) << "later versions keep no list";
}
} // namespace
