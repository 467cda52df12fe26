// The script classes Font, Bitmap and ColorArray: argument rules, results and errors, per API
// version where they differ. Runs on a real GL context through the drawing test engine.
#include "RubyTestEnvironment.h"

#include "binding/SharedValueBinding.h"

#include "core/EngineState.h"
#include "render/bitmap/Font.h"
#include "support/DrawingEngine.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
// All tests share one engine, and the Ruby interpreter keeps its state between them too, so a test
// that changes class defaults or global variables must put them back.
class ScriptBitmap : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		engine = std::make_unique<DrawingEngine>(1);
		ASSERT_TRUE(engine->ok()) << engine->error();
		evalRuby("Font.default_name = 'DejaVu Sans'");
		// Helper for the scripts: one pixel as four integers in the order red, green, blue, alpha,
		// so that results compare as plain arrays.
		evalRuby("def px(b, x, y) c = b.get_pixel(x, y); [c.red, c.green, c.blue, c.alpha].map(&:to_i) end");
	}
	static void TearDownTestSuite()
	{
		// What the scripts still hold must not reach a GL context that is gone.
		evalRuby("ObjectSpace.each_object(Bitmap) { |b| b.dispose }");
		engine.reset();
	}
	void SetUp() override
	{
		ASSERT_TRUE(engine && engine->ok());
		// Set before each test because TextArgumentsPerApiVersion ends with version 3 still in
		// force.
		g_apiVersion = 1;
	}

	static std::unique_ptr<DrawingEngine> engine;
};
std::unique_ptr<DrawingEngine> ScriptBitmap::engine;
} // namespace

TEST_F(ScriptBitmap, FontInstances)
{
	expectRuby({
	    {"Font.new.name", "\"DejaVu Sans\""},
	    {"f = Font.new(['No Such Family', 'DejaVu Sans'], 30); [f.name, f.size]",
	     "[[\"No Such Family\", \"DejaVu Sans\"], 30]"},
	    {"Font.exist?('DejaVu Sans')", "true"},
	    {"Font.exist?('No Such Family')", "false"},
	    {"Font.exist?(5)", "false"},
	    {"f = Font.new; f.bold = 1; f.bold", "true"},
	    {"f = Font.new; [f.italic = nil, f.italic]", "[nil, false]"},
	    {"Font.new.size = 100", "ArgumentError: bad value for size"},
	    {"Font.new.size = 5", "ArgumentError: bad value for size"},
	    {"f = Font.new; f.size = 96; f.size", "96"},
	    {"Font.new.send(:bold=)", "ArgumentError: wrong number of arguments (0 for 1)"},
	    {"Font.new.send(:name=, 'a', 'b')", "ArgumentError: wrong number of arguments (2 for 1)"},
	    {"Font.new.color = 5", "TypeError: wrong argument type Integer (expected Color)"},
	    // color= copies the values: the font keeps its own Color object.
	    {"f = Font.new; c = Color.new(1, 2, 3); o = f.color; f.color = c; c.red = 99; "
	     "[f.color.red, f.color.equal?(o)]",
	     "[1.0, true]"},
	    {"f = Font.new; g = f.dup; g.color.red = 7; g.size = 40; [f.color.red, f.size == 40]", "[255.0, false]"},
	});
}

TEST_F(ScriptBitmap, FontColoursOutliveEitherSide)
{
	const size_t before = sharedValueCount();
	// Fonts collected, their colours kept by the script.
	EXPECT_EQ(evalRuby("$kept = (1..50).map { f = Font.new; [f.color, f.out_color] }; GC.start; GC.start; "
	                   "$kept[7][0].red = 3; [$kept[7][0].red, $kept[7][1].alpha]"),
	          "[3.0, 128.0]");
	// Colour objects dropped, fonts kept and drawn with.
	EXPECT_EQ(
	    evalRuby(
	        "$bitmaps = (1..20).map { b = Bitmap.new(24, 24); b.font.color = Color.new(255, 0, 0); "
	        "b.font.color; b.font.out_color; b }; GC.start; GC.start; b = $bitmaps[7]; "
	        "b.draw_text(b.rect, 'W', 1); "
	        "hits = 0; 24.times { |x| 24.times { |y| p = px(b, x, y); hits += 1 if p[0] > 0 && p[1] == 0 && p[3] > 0 } }; "
	        "[hits > 0, b.font.color.red]"),
	    "[true, 255.0]");
	EXPECT_EQ(evalRuby("$kept = nil; $bitmaps.each(&:dispose); $bitmaps = nil; GC.start; GC.start; nil"), "nil");
	EXPECT_LE(sharedValueCount(), before + 8) << "at most the objects a conservative mark still sees";
	// The class defaults are shared the same way: new fonts read them, scripts may hold them.
	EXPECT_EQ(evalRuby("c = Font.default_out_color; Font.default_out_color = Color.new(1, 2, 3, 4); "
	                   "r = [c.equal?(Font.default_out_color), Font.new.out_color.blue]; "
	                   "Font.default_out_color = Color.new(0, 0, 0, 128); r"),
	          "[true, 3.0]");
}

// Class defaults are stored without the checks an instance has: size 100 is accepted here though
// Font.new.size = 100 raises, and an unknown family is kept. Each script that changes a default
// restores it, since later tests read the same values.
TEST_F(ScriptBitmap, FontClassDefaults)
{
	expectRuby({
	    {"o = Font.default_size; Font.default_size = 100; s = Font.default_size; Font.default_size = o; s", "100"},
	    {"Font.default_bold = 1; b = Font.default_bold; Font.default_bold = false; [b, Font.new.bold]",
	     "[true, false]"},
	    {"Font.default_name = 'No Such Family'; n = Font.default_name; f = Font.new.name; "
	     "Font.default_name = 'DejaVu Sans'; [n, f]",
	     "[\"No Such Family\", \"No Such Family\"]"},
	    {"c = Font.default_color; Font.default_color = Color.new(1, 2, 3, 4); "
	     "r = [Font.default_color.equal?(c), Font.new.color.to_s]; Font.default_color = Color.new(255, 255, 255); r",
	     "[true, \"(1.000000, 2.000000, 3.000000, 4.000000)\"]"},
	    {"Font.default_out_color = 3", "TypeError: wrong argument type Integer (expected Color)"},
	});
}

TEST_F(ScriptBitmap, FontDefaultsPerApiVersion)
{
	for (int version : {2, 3})
	{
		g_apiVersion = version;
		Font::initDefaults(*engine->fonts);
		const std::string want =
		    version == 3
		        ? "[true, false, 22, \"(255.000000, 255.000000, 255.000000, 255.000000)\", \"(0.000000, 0.000000, 0.000000, 128.000000)\"]"
		        : "[false, true, 22, \"(255.000000, 255.000000, 255.000000, 255.000000)\", \"(0.000000, 0.000000, 0.000000, 128.000000)\"]";
		EXPECT_EQ(evalRuby("f = Font.new; [f.outline, f.shadow, f.size, f.color.to_s, f.out_color.to_s]"), want)
		    << version;
	}
	g_apiVersion = 1;
	Font::initDefaults(*engine->fonts);
	evalRuby("Font.default_name = 'DejaVu Sans'");
}

TEST_F(ScriptBitmap, Construction)
{
	expectRuby({
	    {"b = Bitmap.new(3, 2); [b.width, b.height, b.rect.to_s]", "[3, 2, \"(0, 0, 3, 2)\"]"},
	    {"Bitmap.new(0, 10)", "ZEPHError: Failed to create bitmap: \ninvalid bitmap size: 0x10"},
	    {"Bitmap.new(1, 2, 3, 4)", "ArgumentError: wrong number of arguments (4 for 3)"},
	    {"Bitmap.new", "ArgumentError: wrong number of arguments (0 for 3)"},
	    {"Bitmap.new('NoSuchImage')", "Errno::ENOENT: No such file or directory - NoSuchImage"},
	    {"Bitmap.new(5, 10, 'png')", "TypeError: wrong argument type Integer (expected String)"},
	    {"Bitmap.new('abc', 4, 'png')", "ArgumentError: byte count 4 out of range (String has 3 bytes)"},
	    {"Bitmap.new('abc', -1, 'png')", "ArgumentError: byte count -1 out of range (String has 3 bytes)"},
	    {"Bitmap.new('abc', 3, 'png')", "SDLError: Failed to load image from memory."},
	    {"Bitmap.allocate.width", "ZEPHError: disposed bitmap"},
	    {"b = Bitmap.new(1, 1); b.send(:initialize, 2, 2)", "TypeError: already initialized Bitmap"},
	});
	// Encoded bytes from a String, and a copy with its own pixels and font object.
	const std::string path = (engine->gameDir / "script.png").string();
	expectRuby({
	    {("b = Bitmap.new(2, 1); b.set_pixel(1, 0, Color.new(9, 8, 7, 6)); b.save_png('" + path +
	      "'); d = File.binread('" + path + "'); px(Bitmap.new(d, d.bytesize, 'png'), 1, 0)")
	         .c_str(),
	     "[9, 8, 7, 6]"},
	    {"a = Bitmap.new(2, 2); a.fill_rect(a.rect, Color.new(1, 2, 3)); a.font.size = 40; b = a.dup; "
	     "a.clear; [px(b, 1, 1), b.font.size, b.font.equal?(a.font)]",
	     "[[1, 2, 3, 255], 40, false]"},
	});
}

TEST_F(ScriptBitmap, DrawingMethodsAndResults)
{
	// The argument count picks the Rect or the four-integer form, so fill_rect with three
	// arguments fails at the Color in place 2. The rectangle (1, 1, 2, 2) covers 1 and 2 on each
	// axis, so pixel (2, 2) is painted and (0, 0) is not; likewise the 2x2 blt at (1, 1) leaves
	// (3, 3) empty. Opacity 128 on an empty target gives alpha 128 with blue still 255. fill_rect,
	// blt and hue_change return the bitmap itself, blur and radial_blur return nil.
	expectRuby({
	    {"b = Bitmap.new(4, 4); [b.fill_rect(b.rect, Color.new(255, 0, 0)).equal?(b), px(b, 3, 3)]",
	     "[true, [255, 0, 0, 255]]"},
	    {"b = Bitmap.new(4, 4); b.fill_rect(1, 1, 2, 2, Color.new(0, 9, 0)); [px(b, 0, 0), px(b, 2, 2)]",
	     "[[0, 0, 0, 0], [0, 9, 0, 255]]"},
	    {"Bitmap.new(4, 4).fill_rect(Rect.new, 5)", "TypeError: wrong argument type Integer (expected Color)"},
	    {"Bitmap.new(4, 4).fill_rect(1, 2, Color.new)", "TypeError: Argument 2: Expected fixnum"},
	    {"b = Bitmap.new(4, 1); b.gradient_fill_rect(b.rect, Color.new(0, 0, 0), Color.new(255, 0, 0)); "
	     "px(b, 0, 0)[0] < px(b, 3, 0)[0]",
	     "true"},
	    {"b = Bitmap.new(1, 4); b.gradient_fill_rect(0, 0, 1, 4, Color.new(0, 0, 0), Color.new(0, 255, 0), true); "
	     "px(b, 0, 0)[1] < px(b, 0, 3)[1]",
	     "true"},
	    {"b = Bitmap.new(4, 4); b.fill_rect(b.rect, Color.new(1, 1, 1)); b.clear_rect(0, 0, 2, 4); "
	     "b.clear_rect(Rect.new(3, 0, 1, 1)); [px(b, 1, 1), px(b, 2, 1), px(b, 3, 0)]",
	     "[[0, 0, 0, 0], [1, 1, 1, 255], [0, 0, 0, 0]]"},
	    {"s = Bitmap.new(2, 2); s.fill_rect(s.rect, Color.new(0, 0, 255)); b = Bitmap.new(4, 4); "
	     "[b.blt(1, 1, s, s.rect).equal?(b), px(b, 2, 2), px(b, 3, 3)]",
	     "[true, [0, 0, 255, 255], [0, 0, 0, 0]]"},
	    {"s = Bitmap.new(2, 2); s.fill_rect(s.rect, Color.new(0, 0, 255)); b = Bitmap.new(4, 4); "
	     "b.stretch_blt(b.rect, s, s.rect, 128); px(b, 3, 3)",
	     "[0, 0, 255, 128]"},
	    {"Bitmap.new(2, 2).blt(0, 0, Color.new, Rect.new)", "TypeError: wrong argument type Color (expected Bitmap)"},
	    {"b = Bitmap.new(2, 2); b.set_pixel(0, 0, Color.new(255, 0, 0)).hue_change(120).equal?(b)", "true"},
	    {"Bitmap.new(2, 2).blur", "nil"},
	    {"Bitmap.new(2, 2).radial_blur(30, 5)", "nil"},
	    {"Bitmap.new(2, 2).clear.class", "Bitmap"},
	    {"Bitmap.new(2, 2).get_pixel(0)", "ArgumentError: wrong number of arguments"},
	    {"Bitmap.new(2, 2).save_png('/nonexistent-dir/x.png')",
	     "SDLError: Failed to save '/nonexistent-dir/x.png': No such file or directory"},
	});
}

TEST_F(ScriptBitmap, TextArgumentsPerApiVersion)
{
	expectRuby({
	    {"b = Bitmap.new(60, 30); [b.draw_text(0, 0, 60, 30, 'Hi').equal?(b), b.text_size('Hi').width > 0]",
	     "[true, true]"},
	    {"Bitmap.new(60, 30).draw_text(0, 0, 60, 30, 123)", "TypeError: Argument 4: Expected string"},
	    {"Bitmap.new(60, 30).text_size(123)", "TypeError: Argument 0: Expected string"},
	    // Four arguments are the x, y, width, height form.
	    {"Bitmap.new(60, 30).draw_text(Rect.new(0, 0, 60, 30), 'a', 1, 9)", "TypeError: Argument 0: Expected fixnum"},
	});
	for (int version : {2, 3})
	{
		g_apiVersion = version;
		// Any object is drawn as its to_s: 123 draws the digits, like the String '123'.
		EXPECT_EQ(evalRuby("a = Bitmap.new(80, 30); a.draw_text(0, 0, 80, 30, 123); "
		                   "b = Bitmap.new(80, 30); b.draw_text(Rect.new(0, 0, 80, 30), '123'); "
		                   "(0...80).all? { |x| (0...30).all? { |y| a.get_pixel(x, y) == b.get_pixel(x, y) } } && "
		                   "(0...80).any? { |x| a.get_pixel(x, 15).alpha > 0 }"),
		          "true")
		    << version;
		EXPECT_EQ(evalRuby("Bitmap.new(4, 4).text_size(123).to_s == Bitmap.new(4, 4).text_size('123').to_s"), "true");
		EXPECT_EQ(
		    evalRuby("o = Object.new; def o.to_s; raise 'no text'; end; Bitmap.new(9, 9).draw_text(0, 0, 9, 9, o)"),
		    "RuntimeError: no text");
	}
}

TEST_F(ScriptBitmap, FontOfABitmap)
{
	// Assigning a font copies its settings into the Font the bitmap already has, so f stays the
	// bitmap's object and takes size 33 from g.
	expectRuby({
	    {"b = Bitmap.new(2, 2); f = b.font; g = Font.new; g.size = 33; [(b.font = g).equal?(g), b.font.equal?(f), b.font.size]",
	     "[true, true, 33]"},
	    {"Bitmap.new(2, 2).font = 3", "TypeError: wrong argument type Integer (expected Font)"},
	    {"b = Bitmap.new(2, 2); b.dispose; b.font", "ZEPHError: disposed bitmap"},
	});
}

TEST_F(ScriptBitmap, DisposeFamily)
{
	// Dispose may be repeated and returns nil each time, and an object from allocate counts as
	// disposed already. Other calls on a disposed bitmap raise, even process_color with an empty
	// block, but a disposed source for blt is only skipped.
	expectRuby({
	    {"b = Bitmap.new(2, 2); [b.disposed?, b.dispose, b.disposed?, b.dispose]", "[false, nil, true, nil]"},
	    {"Bitmap.allocate.disposed?", "true"},
	    {"Bitmap.allocate.dispose", "nil"},
	    {"b = Bitmap.new(2, 2); b.dispose; b.width", "ZEPHError: disposed bitmap"},
	    {"b = Bitmap.new(2, 2); b.dispose; b.blur", "ZEPHError: disposed bitmap"},
	    {"b = Bitmap.new(2, 2); b.dispose; b.process_color { }", "ZEPHError: disposed bitmap"},
	    // A disposed source draws nothing rather than raising.
	    {"s = Bitmap.new(2, 2); s.dispose; b = Bitmap.new(2, 2); b.blt(0, 0, s, Rect.new(0, 0, 2, 2)); px(b, 0, 0)",
	     "[0, 0, 0, 0]"},
	});
}

TEST_F(ScriptBitmap, ProcessColor)
{
	expectRuby({
	    {"b = Bitmap.new(3, 2); b.process_color { |c| c[0] = Color.new(255, 0, 0, 255) }.equal?(b) && px(b, 0, 0)",
	     "[255, 0, 0, 255]"},
	    {"b = Bitmap.new(3, 2); b.process_color { |c| k = c[1]; k.red = 300; k.alpha = 255 }; px(b, 1, 0)",
	     "[44, 0, 0, 255]"},
	    {"b = Bitmap.new(3, 2); n = nil; b.process_color { |c| n = c.size }; n", "6"},
	    {"b = Bitmap.new(3, 2); b.process_color { |c| c[6] }", "IndexError: index 6 outside of 6 pixels"},
	    {"b = Bitmap.new(3, 2); b.process_color { |c| c[-1] = Color.new }", "IndexError: index -1 outside of 6 pixels"},
	    {"b = Bitmap.new(3, 2); b.process_color { |c| c[] }", "ArgumentError: wrong number of arguments"},
	    {"b = Bitmap.new(3, 2); b.process_color { |c| c[0] = 1 }",
	     "TypeError: wrong argument type Integer (expected Color)"},
	    {"Bitmap.new(3, 2).process_color", "ArgumentError: tried to create Proc object without a block"},
	    {"b = Bitmap.new(3, 2); b.process_color { |c| raise IOError, 'inside' }", "IOError: inside"},
	    // An empty block on a bitmap without a CPU copy changes nothing.
	    {"b = Bitmap.new(2, 1); b.fill_rect(b.rect, Color.new(5, 6, 7)); b.process_color { }; px(b, 1, 0)",
	     "[5, 6, 7, 255]"},
	});
}

TEST_F(ScriptBitmap, ColorArrayDataLimits)
{
	// Data is four bytes per pixel in the order red, green, blue, alpha, and the count is bounded
	// by both the String and the bitmap. Two pixels need 8 bytes, so 'abcd' is too short; 40 bytes
	// would hold 10 pixels, but 5 exceeds the 4 of a 2x2 bitmap. save_data writes into the given
	// String in place, so a frozen one is refused.
	expectRuby({
	    {"b = Bitmap.new(2, 2); b.process_color { |c| c.load_data([1, 2, 3, 4, 5, 6, 7, 8].pack('C*'), 2) }; "
	     "[px(b, 0, 0), px(b, 1, 0), px(b, 0, 1)]",
	     "[[1, 2, 3, 4], [5, 6, 7, 8], [0, 0, 0, 0]]"},
	    {"b = Bitmap.new(2, 1); b.fill_rect(b.rect, Color.new(9, 8, 7, 6)); s = 'x' * 8; "
	     "b.process_color { |c| c.save_data(s, 2) }; s.unpack('C*')",
	     "[9, 8, 7, 6, 9, 8, 7, 6]"},
	    {"b = Bitmap.new(2, 2); b.process_color { |c| c.load_data('abcd', 2) }",
	     "ArgumentError: pixel count 2 out of range"},
	    {"b = Bitmap.new(2, 2); b.process_color { |c| c.load_data('a' * 40, 5) }",
	     "ArgumentError: pixel count 5 out of range"},
	    {"b = Bitmap.new(2, 2); b.process_color { |c| c.save_data('a' * 4, -1) }",
	     "ArgumentError: pixel count -1 out of range"},
	    {"b = Bitmap.new(2, 2); b.process_color { |c| c.save_data(3, 1) }",
	     "TypeError: wrong argument type Integer (expected String)"},
	    {"b = Bitmap.new(2, 2); b.process_color { |c| c.save_data('abcd'.freeze, 1) }",
	     "FrozenError: can't modify frozen String: \"abcd\""},
	    // A string sharing its bytes with another is written on its own copy only.
	    {"b = Bitmap.new(1, 1); b.fill_rect(b.rect, Color.new(65, 66, 67, 68)); a = 'z' * 64; s = a[0, 32]; "
	     "b.process_color { |c| c.save_data(s, 1) }; [s[0, 4], a[0, 4]]",
	     "[\"ABCD\", \"zzzz\"]"},
	});
}

TEST_F(ScriptBitmap, ColorsOutliveTheirBitmapSafely)
{
	// A Color taken from the array must not write to pixels that are gone: after dispose or
	// collection it keeps working as a free value. The array itself does not, so in the first
	// script k.red = 5 passes and a.size raises. A ColorArray made by new has no bitmap and raises
	// the same way.
	expectRuby({
	    {"b = Bitmap.new(2, 2); k = nil; a = nil; b.process_color { |c| a = c; k = c[0] }; b.dispose; "
	     "k.red = 5; [k.red, a.size]",
	     "ZEPHError: disposed bitmap"},
	    {"b = Bitmap.new(2, 2); k = nil; b.process_color { |c| k = c[0] }; b.dispose; k.red = 5; k.red", "5.0"},
	    {"k = nil; Bitmap.new(2, 2).process_color { |c| k = c[3] }; GC.start; k.set(1, 2, 3, 4); k.to_s",
	     "\"(1.000000, 2.000000, 3.000000, 4.000000)\""},
	    {"ColorArray.new.size", "ZEPHError: disposed colorArray"},
	});
}
