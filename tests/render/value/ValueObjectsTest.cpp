// Color, Tone and Rect: normalisation, which operations announce a change, and the byte forms
// that game data files hold.
#include "core/base/Exception.h"
#include "render/value/Color.h"
#include "render/value/Rect.h"
#include "render/value/Tone.h"

#include "support/Packing.h"
#include <cmath>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(Color, ConstructorAndSetDoNotClampNormalised)
{
	Color c(300, 0, 0, 255);
	EXPECT_FLOAT_EQ(c.norm().x, 300.0f / 255.0f);
	EXPECT_FLOAT_EQ(c.norm().w, 1.0f);
	c.set(-51, 510, 0, 0);
	EXPECT_FLOAT_EQ(c.norm().x, -0.2f);
	EXPECT_FLOAT_EQ(c.norm().y, 2.0f);
}

TEST(Color, SingleSettersClampOnlyTheNormalisedValue)
{
	Color c;
	c.setRed(300);
	c.setGreen(-20);
	c.setBlue(127.5);
	c.setAlpha(kNaN);
	EXPECT_EQ(c.red(), 300.0);
	EXPECT_EQ(c.green(), -20.0);
	EXPECT_FLOAT_EQ(c.norm().x, 1.0f);
	EXPECT_FLOAT_EQ(c.norm().y, 0.0f);
	EXPECT_FLOAT_EQ(c.norm().z, 0.5f);
	EXPECT_TRUE(std::isnan(c.alpha()));
	EXPECT_EQ(c.norm().w, 0.0f); // a NaN never reaches the shaders
}

TEST(Color, ToSDLColorClampsTruncatesAndMapsNaNToZero)
{
	struct Case
	{
		double in;
		uint8_t out;
	} cases[] = {{-5, 0},
	             {0, 0},
	             {127.9, 127},
	             {255, 255},
	             {1e300, 255},
	             {-std::numeric_limits<double>::infinity(), 0},
	             {std::numeric_limits<double>::infinity(), 255},
	             {kNaN, 0}};
	for (const Case &k : cases)
	{
		SDL_Color s = Color(k.in, k.in, k.in, k.in).toSDLColor();
		EXPECT_EQ(s.r, k.out) << k.in;
		EXPECT_EQ(s.a, k.out) << k.in;
	}
}

TEST(Color, EqualityComparesDoublesAndNaNIsNeverEqual)
{
	EXPECT_TRUE(Color(1, 2, 3, 4) == Color(1, 2, 3, 4));
	EXPECT_FALSE(Color(1, 2, 3, 4) == Color(1, 2, 3, 5));
	EXPECT_FALSE(Color(kNaN, 0, 0, 0) == Color(kNaN, 0, 0, 0));
}

TEST(Color, CopyKeepsValuesButNotConnectionsOrPixelIndex)
{
	Color a(10, 20, 30, 40);
	a.setPixelIndex(7);
	int calls = 0;
	a.changed.connect([&](const Color &) { ++calls; });
	Color b(a);
	EXPECT_TRUE(b == a);
	EXPECT_EQ(b.norm(), a.norm());
	EXPECT_EQ(b.pixelIndex(), 0);
	b.setRed(1);
	EXPECT_EQ(calls, 0);
	Color c;
	c.setPixelIndex(3);
	c.assign(a);
	EXPECT_EQ(c.pixelIndex(), 3);
	EXPECT_EQ(calls, 0);
}

TEST(Color, SignalCarriesTheColourItself)
{
	Color c;
	const Color *seen = nullptr;
	c.changed.connect([&](const Color &who) { seen = &who; });
	c.setGreen(4);
	EXPECT_EQ(seen, &c);
}

TEST(Tone, NormalisationClampsEverywhere)
{
	Tone t(300, -300, 100, 300);
	EXPECT_FLOAT_EQ(t.norm().x, 1.0f);
	EXPECT_FLOAT_EQ(t.norm().y, -1.0f);
	EXPECT_FLOAT_EQ(t.norm().z, 100.0f / 255.0f);
	EXPECT_FLOAT_EQ(t.norm().w, 1.0f);
	t.setGray(-10);
	EXPECT_EQ(t.gray(), -10.0);
	EXPECT_FLOAT_EQ(t.norm().w, 0.0f);
	t.setRed(-300);
	EXPECT_FLOAT_EQ(t.norm().x, -1.0f);
	t.set(kNaN, 0, 0, kNaN);
	EXPECT_EQ(t.norm().x, 0.0f);
	EXPECT_EQ(t.norm().w, 0.0f);
	auto loaded = Tone::deserialize(packDoubles({300, 0, 0, 0}).data(), 32);
	EXPECT_EQ(loaded->red(), 300.0);
	EXPECT_FLOAT_EQ(loaded->norm().x, 1.0f);
}

TEST(Rect, IsEmptyWhenWidthOrHeightIsZero)
{
	EXPECT_TRUE(Rect(5, 5, 0, 10).isEmpty());
	EXPECT_TRUE(Rect(5, 5, 10, 0).isEmpty());
	EXPECT_FALSE(Rect(5, 5, -1, 10).isEmpty());
	EXPECT_FALSE(Rect(0, 0, 1, 1).isEmpty());
}

// Which operations emit `changed`, for all three types in one table.
TEST(ValueObjects, ChangeSignalTable)
{
	struct Case
	{
		const char *what;
		std::function<void(Color &, Tone &, Rect &)> op;
		int colorCalls, toneCalls, rectCalls;
	};
	const Color c0(1, 2, 3, 4);
	const Tone t0(1, 2, 3, 4);
	const Rect r0(1, 2, 3, 4);
	std::vector<Case> cases = {
	    {"assign equal", [&](Color &c, Tone &t, Rect &r) { c.assign(c0), t.assign(t0), r.assign(r0); }, 1, 1, 1},
	    {"set equal", [](Color &c, Tone &t, Rect &r) { c.set(1, 2, 3, 4), t.set(1, 2, 3, 4), r.set(1, 2, 3, 4); }, 1, 1,
	     0},
	    {"set different", [](Color &c, Tone &t, Rect &r) { c.set(0, 2, 3, 4), t.set(0, 2, 3, 4), r.set(0, 2, 3, 4); },
	     1, 1, 1},
	    {"one setter, same value", [](Color &c, Tone &t, Rect &r) { c.setRed(1), t.setRed(1), r.setX(1); }, 1, 1, 0},
	    {"each setter changing",
	     [](Color &c, Tone &t, Rect &r) {
		     c.setRed(9), c.setGreen(9), c.setBlue(9), c.setAlpha(9);
		     t.setRed(9), t.setGreen(9), t.setBlue(9), t.setGray(9);
		     r.setX(9), r.setY(9), r.setWidth(9), r.setHeight(9);
	     },
	     4, 4, 4},
	    {"setPos both different", [](Color &, Tone &, Rect &r) { r.setPos(7, 8); }, 0, 0, 1},
	    {"setPos same", [](Color &, Tone &, Rect &r) { r.setPos(1, 2); }, 0, 0, 0},
	    {"setFromIntRect",
	     [](Color &, Tone &, Rect &r) {
		     r.setFromIntRect({5, 6, 7, 8});
	     },
	     0, 0, 0},
	    {"empty", [](Color &, Tone &, Rect &r) { r.empty(); }, 0, 0, 1},
	};
	for (const Case &k : cases)
	{
		Color c(c0);
		Tone t(t0);
		Rect r(r0);
		int cc = 0, tc = 0, rc = 0;
		c.changed.connect([&](const Color &) { ++cc; });
		t.changed.connect([&] { ++tc; });
		r.changed.connect([&] { ++rc; });
		k.op(c, t, r);
		EXPECT_EQ(cc, k.colorCalls) << k.what;
		EXPECT_EQ(tc, k.toneCalls) << k.what;
		EXPECT_EQ(rc, k.rectCalls) << k.what;
	}

	Rect zero;
	int calls = 0;
	zero.changed.connect([&] { ++calls; });
	zero.empty();
	EXPECT_EQ(calls, 0) << "empty on an all-zero rect";
	Rect fromInt(IntRect{1, 2, 3, 4});
	EXPECT_TRUE(fromInt == r0);
}

TEST(ValueObjects, SerialisedFormsMatchPackedBytes)
{
	EXPECT_EQ(serialized(Color(1, 2, 3, 4)), packDoubles({1, 2, 3, 4}));
	// Stored doubles go out unclamped.
	Color c;
	c.setRed(300);
	c.setAlpha(-1.5);
	EXPECT_EQ(serialized(c), packDoubles({300, 0, 0, -1.5}));
	EXPECT_EQ(serialized(Tone(-255, 17.25, 255, 99)), packDoubles({-255, 17.25, 255, 99}));
	EXPECT_EQ(serialized(Rect(-1, 2, 65536, -2147483647 - 1)), packInts({-1, 2, 65536, -2147483647 - 1}));
}

TEST(ValueObjects, DeserialiseReadsBackWithoutClamping)
{
	std::string bytes = packDoubles({300, -4, 0.5, 255});
	auto c = Color::deserialize(bytes.data(), bytes.size());
	EXPECT_EQ(c->red(), 300.0);
	EXPECT_EQ(c->green(), -4.0);
	EXPECT_FLOAT_EQ(c->norm().x, 300.0f / 255.0f);
	EXPECT_EQ(serialized(*c), bytes);

	std::string rb = packInts({3, -4, 5, 6});
	auto r = Rect::deserialize(rb.data(), rb.size());
	EXPECT_TRUE(*r == Rect(3, -4, 5, 6));
}

TEST(ValueObjects, WrongLengthsAreRefusedWithArgumentError)
{
	struct Case
	{
		std::function<void(const char *, size_t)> load;
		size_t good;
		const char *message;
	} cases[] = {
	    {[](const char *d, size_t n) { Color::deserialize(d, n); }, 32, "Color: Serialized data invalid"},
	    {[](const char *d, size_t n) { Tone::deserialize(d, n); }, 32, "Tone: Serialized data invalid"},
	    {[](const char *d, size_t n) { Rect::deserialize(d, n); }, 16, "Rect: Serialized data invalid"},
	};
	std::string buffer(64, '\0');
	for (const Case &k : cases)
	{
		EXPECT_NO_THROW(k.load(buffer.data(), k.good));
		for (size_t len : {size_t(0), k.good - 1, k.good + 1, size_t(15), size_t(64)})
		{
			if (len == k.good)
				continue;
			try
			{
				k.load(buffer.data(), len);
				ADD_FAILURE() << k.message << " accepted length " << len;
			}
			catch (const Exception &e)
			{
				EXPECT_EQ(e.kind, Exception::ArgumentError);
				EXPECT_STREQ(e.message(), k.message);
			}
		}
	}
}
