// The script classes Table, Color, Tone and Rect: construction, Marshal forms byte for byte
// (expected bytes packed in the test itself), refused forms, equality by API version.
#include "RubyTestEnvironment.h"

#include "binding/ValueTypeBinding.h"
#include "core/EngineState.h"
#include "render/value/Color.h"
#include "render/value/Rect.h"
#include "render/value/Tone.h"

#include <gtest/gtest.h>

namespace
{
// Runs each test under version 3 and restores the earlier version afterwards, since g_apiVersion
// is shared by the whole process.
class ValueTypeBinding : public ::testing::Test
{
protected:
	// Marshal writes a length from 1 to 122 as one byte, the length plus 5: for a Rect the name
	// gives 4 + 5 = 9 and the four 32-bit numbers give 16 + 5 = 21. Longer test data would need
	// another encoding in marshal_u.
	void SetUp() override
	{
		saved = g_apiVersion;
		g_apiVersion = 3;
		// The Marshal form of an object with _dump: type 'u', the class name as a symbol, then
		// the dumped bytes as a string (both short enough for one-byte lengths).
		evalRuby("def marshal_u(name, bytes) "
		         "\"\\x04\\x08u:\".b + (name.size + 5).chr + name + (bytes.size + 5).chr + bytes.b end");
	}
	void TearDown() override { g_apiVersion = saved; }
	int saved = 0;
};

struct Case
{
	const char *code, *result;
};

// Each code's result as evalRuby gives it: the value's inspect, or "Class: message".
void expectResults(std::initializer_list<Case> cases)
{
	for (const Case &k : cases)
		EXPECT_EQ(evalRuby(k.code), k.result) << k.code;
}
} // namespace

TEST_F(ValueTypeBinding, MarshalDumpMatchesPackedBytes)
{
	struct Case
	{
		const char *object, *name, *packed;
	} cases[] = {
	    {"Color.new(1, 2, 3, 4)", "Color", "[1.0, 2.0, 3.0, 4.0].pack('E4')"},
	    {"c = Color.new; c.red = 300; c.alpha = -1.5; c", "Color", "[300.0, 0.0, 0.0, -1.5].pack('E4')"},
	    {"Tone.new(-255, 17.25, 255, 99)", "Tone", "[-255.0, 17.25, 255.0, 99.0].pack('E4')"},
	    {"Rect.new(-1, 2, 65536, -5)", "Rect", "[-1, 2, 65536, -5].pack('l<4')"},
	    {"t = Table.new(3, 2); t[1, 0] = 7; t[2, 1] = -2; t", "Table",
	     "[2, 3, 2, 1, 6].pack('l<5') + [0, 7, 0, 0, 0, -2].pack('s<6')"},
	    {"t = Table.new(2, 1, 2); t[1, 0, 1] = 32767; t", "Table",
	     "[3, 2, 1, 2, 4].pack('l<5') + [0, 0, 0, 32767].pack('s<4')"},
	    {"Table.new(4)", "Table", "[1, 4, 1, 1, 4].pack('l<5') + [0, 0, 0, 0].pack('s<4')"},
	};
	for (const Case &k : cases)
	{
		const std::string code =
		    std::string("o = (") + k.object + "); Marshal.dump(o) == marshal_u('" + k.name + "', " + k.packed + ")";
		EXPECT_EQ(evalRuby(code), "true") << code << "\n" << evalRuby(std::string("Marshal.dump(") + k.object + ")");
		// Reading the same bytes back gives an equal object that dumps identically.
		const std::string back = std::string("o = (") + k.object + "); b = marshal_u('" + k.name + "', " + k.packed +
		                         "); l = Marshal.load(b); [l.class, Marshal.dump(l) == b]";
		EXPECT_EQ(evalRuby(back), std::string("[") + k.name + ", true]") << back;
	}
	EXPECT_EQ(evalRuby("Marshal.load(Marshal.dump(Rect.new(3, -4, 5, 6))) == Rect.new(3, -4, 5, 6)"), "true");
	EXPECT_EQ(evalRuby("Marshal.load(marshal_u('Color', [300.0, -4.0, 0.5, 255.0].pack('E4'))).to_s"),
	          "\"(300.000000, -4.000000, 0.500000, 255.000000)\"");
	EXPECT_EQ(
	    evalRuby("t = Marshal.load(marshal_u('Table', [2, 3, 2, 1, 6].pack('l<5') + [1, -2, 3, 4, 5, 6].pack('s<6')));"
	             "[t.xsize, t.ysize, t.zsize, t[1, 0], t[0, 1], t[2, 1]]"),
	    "[3, 2, 1, -2, 4, 6]");
	// A subclass keeps its class through a round trip.
	EXPECT_EQ(evalRuby("class MyTone < Tone; end; Marshal.load(Marshal.dump(MyTone.new(1, 2, 3))).class"), "MyTone");
}

// Color and Tone need exactly 32 bytes and Rect 16, so one byte more or less is refused. A Table
// needs its 20 header bytes, a cell count equal to x * y * z, and two bytes for each cell.
// Negative sizes are refused even when the product fits, as in -1 * -1 * 1 = 1. Marshal.load and a
// direct _load give the same errors.
TEST_F(ValueTypeBinding, RefusedFormsRaiseTheirOwnTextsAndClasses)
{
	expectResults({
	    {"Color._load('x' * 31)", "ArgumentError: Color: Serialized data invalid"},
	    {"Color._load('x' * 33)", "ArgumentError: Color: Serialized data invalid"},
	    {"Tone._load('')", "ArgumentError: Tone: Serialized data invalid"},
	    {"Rect._load('x' * 15)", "ArgumentError: Rect: Serialized data invalid"},
	    {"Marshal.load(marshal_u('Rect', 'x' * 17))", "ArgumentError: Rect: Serialized data invalid"},
	    {"Marshal.load(marshal_u('Color', 'x' * 8))", "ArgumentError: Color: Serialized data invalid"},
	    {"Table._load('x' * 19)", "ZEPHError: Marshal: Table: bad file format"},
	    {"Table._load([2, 3, 2, 1, 6].pack('l<5') + ([0] * 6).pack('s<6') + 'x')",
	     "ZEPHError: Marshal: Table: bad file format"},
	    // A product that wraps to 0 in 32 bits, with no cells behind it.
	    {"Table._load([3, 65536, 65536, 1, 0].pack('l<5'))", "ZEPHError: Marshal: Table: bad file format"},
	    {"Table._load([2, -1, -1, 1, 1].pack('l<5') + [0].pack('s<'))", "ZEPHError: Marshal: Table: bad file format"},
	    {"Marshal.load(marshal_u('Table', [1, 2, 2, 1, 3].pack('l<5') + [0, 0, 0].pack('s<3')))",
	     "ZEPHError: Marshal: Table: bad file format"},
	    {"Color._load(5)", "TypeError: Argument 0: Expected string"},
	});
}

// An omitted fourth value depends on the class and the call: Color.new alone has alpha 0, but with
// three numbers alpha is 255, and a Tone's gray is 0. Values outside the usual range are kept.
// Rect cuts 2.7 to 2, though the assignment itself still yields 2.7. Two equal colours have
// different hashes, so they are not interchangeable as Hash keys.
TEST_F(ValueTypeBinding, ColorToneAndRectConstruction)
{
	expectResults({
	    {"Color.new.to_s", "\"(0.000000, 0.000000, 0.000000, 0.000000)\""},
	    {"Color.new(1, 2, 3).alpha", "255.0"},
	    {"Color.new(1, 2.5, 3, 4).inspect", "\"(1.000000, 2.500000, 3.000000, 4.000000)\""},
	    {"Color.new(1, 2)", "ArgumentError: wrong number of arguments"},
	    {"Color.new('a', 2, 3)", "TypeError: Argument 0: Expected float"},
	    {"c = Color.new; [c.red = 300, c.red]", "[300, 300.0]"},
	    {"Color.new.set(1, 2, 3).to_s", "\"(1.000000, 2.000000, 3.000000, 255.000000)\""},
	    {"Color.new.set(Color.new(5, 6, 7, 8)).to_s", "\"(5.000000, 6.000000, 7.000000, 8.000000)\""},
	    {"Color.new.set(Tone.new)", "TypeError: wrong argument type Tone (expected Color)"},
	    {"Tone.new(1, 2, 3).gray", "0.0"},
	    {"t = Tone.new(1, 2, 3); t.set(9, 8, 7, 6); t.to_s", "\"(9.000000, 8.000000, 7.000000, 6.000000)\""},
	    {"Tone.new(-300, 0, 0, -10).red", "-300.0"},
	    {"Rect.new.to_s", "\"(0, 0, 0, 0)\""},
	    {"Rect.new(1, 2, 3, 4).inspect", "\"(1, 2, 3, 4)\""},
	    {"Rect.new(1, 2, 3)", "ArgumentError: wrong number of arguments"},
	    {"r = Rect.new(1, 2, 3, 4); [r.x = 9, r.width = 2.7, r.to_s]", "[9, 2.7, \"(9, 2, 2, 4)\"]"},
	    {"r = Rect.new(1, 2, 3, 4); r.empty.equal?(r) && r.to_s", "\"(0, 0, 0, 0)\""},
	    {"Rect.new.set(1, 2, 3, 4).set(Rect.new(5, 6, 7, 8)).to_s", "\"(5, 6, 7, 8)\""},
	    {"Rect.new.send(:x=, 1, 2)", "ArgumentError: wrong number of arguments (2 for 1)"},
	    {"Color.allocate.red", "ZEPHError: disposed color"},
	    {"Table.allocate.xsize", "ZEPHError: disposed table"},
	    {"Color.new(1, 2, 3).hash == Color.new(1, 2, 3).hash", "false"},
	});
}

TEST_F(ValueTypeBinding, CopiesAndReinitialisationKeepObjectsApart)
{
	expectResults({
	    {"a = Color.new(1, 2, 3); b = a.dup; b.red = 9; [a.red, b.red]", "[1.0, 9.0]"},
	    {"a = Rect.new(1, 2, 3, 4); b = a.clone; b.x = 7; [a.x, b.x]", "[1, 7]"},
	    {"a = Table.new(2); b = a.dup; b[0] = 5; [a[0], b[0]]", "[0, 5]"},
	    {"a = Tone.new(1, 2, 3); a.send(:initialize_copy, a).equal?(a) && a.red", "1.0"},
	    // initialize again changes the values of the same native object in place.
	    {"a = Color.new(1, 2, 3); a.send(:initialize, 4, 5, 6); a.to_s",
	     "\"(4.000000, 5.000000, 6.000000, 255.000000)\""},
	    {"a = Table.new(2); a.send(:initialize, 3, 2); [a.xsize, a.ysize, a[2, 1]]", "[3, 2, 0]"},
	    {"Color.new.send(:initialize_copy, Rect.new)", "TypeError: initialize_copy should take same class object"},
	});
}

// Comparing with another class or with nil raises in versions 1 and 2 and gives false in version
// 3. Comparisons within one class behave the same in all three.
TEST_F(ValueTypeBinding, EqualityFollowsTheApiVersion)
{
	for (int version : {1, 2, 3})
	{
		g_apiVersion = version;
		// Adds the version to a failure's output, since the same lines run three times.
		SCOPED_TRACE(version);
		EXPECT_EQ(evalRuby("Color.new(1, 2, 3, 4) == Color.new(1, 2, 3, 4)"), "true");
		EXPECT_EQ(evalRuby("Color.new(1, 2, 3, 4).eql?(Color.new(1, 2, 3, 5))"), "false");
		EXPECT_EQ(evalRuby("Rect.new(1, 2, 3, 4) === Rect.new(1, 2, 3, 4)"), "true");
		EXPECT_EQ(evalRuby("Tone.new(1, 2, 3) == Tone.new(1, 2, 3, 0)"), "true");
		const std::string mixed = evalRuby("Color.new(1, 2, 3, 4) == Tone.new(1, 2, 3, 4)");
		const std::string withNil = evalRuby("Rect.new == nil");
		if (version == 3)
		{
			EXPECT_EQ(mixed, "false");
			EXPECT_EQ(withNil, "false");
		}
		else
		{
			EXPECT_EQ(mixed, "TypeError: wrong argument type Tone (expected Color)");
			EXPECT_EQ(withNil, "TypeError: wrong argument type nil (expected Rect)");
		}
	}
}

// Cells are signed 16-bit and keep the low bits of what is assigned: 70000 - 65536 = 4464, 32768
// becomes -32768, and 2**40 + 5 leaves 5. Reading outside the table gives nil and writing there is
// ignored. A resize keeps the cells both sizes share, fills new ones with 0 and takes 1 for each
// size left out.
TEST_F(ValueTypeBinding, TableIndexingSizesAndCells)
{
	// The size limits are tested at their edges. 65536 * 32768 is 2147483648, one past the signed
	// range, while 50000 * 50000 * 0 is 0 and passes. For saving, (2147483647 - 20) / 2 rounds
	// down to 1073741813 cells; both 1073741814 and 2 * 536870907 are one cell above that.
	expectResults({
	    {"t = Table.new(3, 2); [t[2, 1], t[3, 0], t[0, 2], t[-1, 0], t[0, 0, 1]]", "[0, nil, nil, nil, nil]"},
	    {"t = Table.new(3, 2); t[1] = 70000; t[1]", "4464"},
	    {"t = Table.new(3, 2); t[1] = -1; t[1, 0, 0]", "-1"},
	    {"t = Table.new(3, 2); t[1] = 32768; t[1]", "-32768"},
	    {"t = Table.new(3, 2); t[1] = 2**40 + 5; t[1]", "5"},
	    {"t = Table.new(3, 2, 2); [t[2, 1, 1] = 9, t[2, 1, 1]]", "[9, 9]"},
	    {"t = Table.new(3, 2); t[5, 0] = 1; t[-1, 0] = 1; Marshal.dump(t) == Marshal.dump(Table.new(3, 2))", "true"},
	    // Five or more arguments: the first is x, the second the value, the last is returned.
	    {"t = Table.new(3); r = (t.send(:[]=, 2, 7, 0, 0, :last)); [r, t[2]]", "[:last, 7]"},
	    {"t = Table.new(3, 2, 2); t.resize(5); [t.xsize, t.ysize, t.zsize]", "[5, 1, 1]"},
	    {"t = Table.new(2, 2); t[0, 0] = 1; t[1, 0] = 2; t[0, 1] = 3; t[1, 1] = 4; t.resize(3, 1); [t[0], t[1], t[2]]",
	     "[1, 2, 0]"},
	    {"Table.new(2.9, 1.2).xsize", "2"},
	    {"Table.new(-3, 2).xsize", "0"},
	    {"t = Table.new(2); t.resize(-1); t.xsize", "0"},
	    {"Table.new", "ArgumentError: wrong number of arguments (given 0, expected 1..3)"},
	    {"Table.new(1, 2, 3, 4)", "ArgumentError: wrong number of arguments (given 4, expected 1..3)"},
	    {"Table.new(nil)", "TypeError: no implicit conversion from nil"},
	    {"Table.new(3)[]", "ArgumentError: wrong number of arguments"},
	    {"Table.new(3)[0, 0, 0, 0]", "ArgumentError: wrong number of arguments"},
	    {"Table.new(3)[0] = nil", "TypeError: no implicit conversion from nil"},
	    {"Table.new(3).send(:[]=, 0)", "ArgumentError: wrong number of arguments"},
	    // Products past the signed 32-bit range are refused, from new and from resize.
	    {"Table.new(65536, 65536)", "ArgumentError: Table: bad size (65536, 65536, 1)"},
	    {"Table.new(50000, 50000, 0).xsize", "50000"},
	    {"t = Table.new(2); t.resize(2**16, 2**15); t.xsize", "ArgumentError: Table: bad size (65536, 32768, 1)"},
	    // A table must stay savable: its dumped string (20 bytes and two a cell) fits Marshal's
	    // 32-bit length, so 1,073,741,813 cells is the most.
	    {"Table.new(1073741823)", "ArgumentError: Table: bad size (1073741823, 1, 1)"},
	    {"Table.new(1073741814)", "ArgumentError: Table: bad size (1073741814, 1, 1)"},
	    {"t = Table.new(2); t.resize(2, 536870907); t.xsize", "ArgumentError: Table: bad size (2, 536870907, 1)"},
	    // 2**32 + 1 cuts to 1 in 32 bits.
	    {"Table.new(2**32 + 1).xsize", "1"},
	    {"Table.new(3)[2**70]", "RangeError: bignum too big to convert into `long long'"},
	    {"Table.new(3)[1.9]", "0"},
	});
}

TEST_F(ValueTypeBinding, WrappersOverOwnedObjectsActOnThem)
{
	// What a drawable does with its own colour, tone and rectangle: the script edits the very
	// objects the drawable reads, and their change signals tell it.
	auto *color = new Color(1, 2, 3, 4);
	auto *tone = new Tone;
	auto *rect = new Rect(0, 0, 8, 8);
	int colorChanges = 0, toneChanges = 0, rectChanges = 0;
	color->changed.connect([&](const Color &) { ++colorChanges; });
	tone->changed.connect([&] { ++toneChanges; });
	rect->changed.connect([&] { ++rectChanges; });
	rb_gv_set("$own_color", wrapColor(color));
	rb_gv_set("$own_tone", wrapTone(tone));
	rb_gv_set("$own_rect", wrapRect(rect));

	EXPECT_EQ(evalRuby("[$own_color.class, $own_tone.class, $own_rect.class]"), "[Color, Tone, Rect]");
	EXPECT_EQ(evalRuby("$own_color.red = 300; $own_color.set(Color.new(5, 6, 7)); $own_color.blue"), "7.0");
	EXPECT_EQ(color->red(), 5.0);
	EXPECT_EQ(colorChanges, 2);
	EXPECT_EQ(evalRuby("$own_tone.set(10, 20, 30, 40); $own_tone.gray = 50"), "50");
	EXPECT_EQ(tone->gray(), 50.0);
	EXPECT_EQ(toneChanges, 2);
	EXPECT_EQ(
	    evalRuby("$own_rect.set(0, 0, 8, 8); $own_rect.x = 3; $own_rect.send(:initialize, 1, 1, 1, 1); $own_rect"),
	    "(1, 1, 1, 1)");
	EXPECT_TRUE(*rect == Rect(1, 1, 1, 1)) << "initialize again keeps the object the owner reads";
	EXPECT_EQ(rectChanges, 2);
	EXPECT_EQ(evalRuby("Marshal.load(Marshal.dump($own_rect)) == $own_rect"), "true");
	// The wrappers own the objects from now on; the collector frees them with the wrappers.
	evalRuby("$own_color = $own_tone = $own_rect = nil");
}
