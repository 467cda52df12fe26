// Text drawn into bitmaps: placement, squeeze, shadow and outline, opacity, and the inputs that
// draw nothing; plus the CPU helpers behind it.
#include "render/bitmap/Bitmap.h"
#include "render/bitmap/Font.h"
#include "render/bitmap/TextRaster.h"
#include "render/value/Color.h"
#include "support/DrawingEngine.h"

#include <SDL_ttf.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// The box of every pixel whose alpha is not 0; empty when there is none.
IntRect drawnBox(Bitmap &b)
{
	SDL_Surface *s = b.pixelSurface();
	int x0 = b.width(), y0 = b.height(), x1 = -1, y1 = -1;
	for (int y = 0; y < b.height(); ++y)
		for (int x = 0; x < b.width(); ++x)
			if (static_cast<uint8_t *>(s->pixels)[y * s->pitch + x * 4 + 3] != 0)
			{
				x0 = std::min(x0, x);
				y0 = std::min(y0, y);
				x1 = std::max(x1, x);
				y1 = std::max(y1, y);
			}
	return x1 < 0 ? IntRect{} : IntRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::vector<uint8_t> bytesOf(Bitmap &b)
{
	SDL_Surface *s = b.pixelSurface();
	const auto *p = static_cast<uint8_t *>(s->pixels);
	return std::vector<uint8_t>(p, p + size_t(s->pitch) * s->h);
}

// The largest red value over the bitmap.
int brightest(Bitmap &b)
{
	int most = 0;
	for (int y = 0; y < b.height(); ++y)
		for (int x = 0; x < b.width(); ++x)
			most = std::max(most, int(b.getPixel(x, y).red()));
	return most;
}

TestEngine::Options withProfile(GLTestContext::Profile profile)
{
	TestEngine::Options o;
	o.profile = profile;
	return o;
}

// On desktop GL and on GL ES 2.0.
class BitmapTextTest : public ::testing::TestWithParam<GLTestContext::Profile>
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(engine.ok()) << engine.error();
		Font &font = engine.defaultFont->operator=(Font());
		font.setSize(20);
		font.setShadow(false);
		font.setOutline(false);
		font.color().set(255, 255, 255, 255);
	}

	Font &font() { return *engine.defaultFont; }

	// A bitmap with `text` drawn in `rect` with the current font.
	IntRect boxOf(const char *text, IntRect rect, int align = 0, int width = 240, int height = 60)
	{
		Bitmap b(width, height);
		b.drawText(rect, text, align);
		return drawnBox(b);
	}

	DrawingEngine engine{1, withProfile(GetParam())};
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Profiles, BitmapTextTest, ::testing::Values(GLTestContext::Desktop, GLTestContext::ES2),
                         [](const auto &info) {
	                         return std::string(info.param == GLTestContext::ES2 ? "ES2" : "Desktop");
                         });

TEST_P(BitmapTextTest, InputsThatDrawNothing)
{
	Bitmap b(64, 32);
	int changes = 0;
	b.changed.connect([&] { ++changes; });
	for (const char *text : {"", " ", "\n", "\r"})
		b.drawText(IntRect{0, 0, 64, 32}, text);
	b.drawText(IntRect{0, 0, 0, 32}, "abc");
	b.drawText(IntRect{10, 0, -20, 32}, "abc");
	EXPECT_EQ(changes, 0);
	EXPECT_EQ(drawnBox(b), IntRect{});
}

TEST_P(BitmapTextTest, LineBreaksBecomeBlanks)
{
	Bitmap broken(120, 40), spaced(120, 40);
	broken.drawText(IntRect{0, 0, 120, 40}, "a\nb\rc");
	spaced.drawText(IntRect{0, 0, 120, 40}, "a b c");
	EXPECT_NE(drawnBox(spaced), IntRect{});
	EXPECT_EQ(bytesOf(broken), bytesOf(spaced));
}

TEST_P(BitmapTextTest, AlignmentPlacesTheTextBox)
{
	Bitmap probe(1, 1);
	const IntRect size = probe.textSize("Hello");
	ASSERT_GT(size.width, 0);
	const IntRect rect{10, 5, 200, 40};
	const IntRect left = boxOf("Hello", rect, 0);
	const IntRect centre = boxOf("Hello", rect, 1);
	const IntRect right = boxOf("Hello", rect, 2);
	const IntRect other = boxOf("Hello", rect, 7); // anything else is left
	ASSERT_NE(left, IntRect{});
	EXPECT_EQ(other, left);
	// The ink lies inside the measured box at the aligned start.
	EXPECT_GE(left.x, rect.x);
	EXPECT_LE(left.x + left.width, rect.x + size.width);
	EXPECT_EQ(centre.x - left.x, (rect.width - size.width) / 2);
	EXPECT_EQ(right.x - left.x, rect.width - size.width);
	EXPECT_EQ(centre.y, left.y);
	EXPECT_EQ(centre.width, left.width);
	// Vertically centred on the line height.
	const int y0 = rect.y + (rect.height - size.height) / 2;
	EXPECT_GE(left.y, y0);
	EXPECT_LE(left.y + left.height, y0 + size.height);
}

TEST_P(BitmapTextTest, WideTextIsSqueezedFromTheLeftEdge)
{
	const std::string text(30, 'W');
	Bitmap probe(1, 1);
	ASSERT_GT(probe.textSize(text.c_str()).width, 300);
	const IntRect rect{20, 0, 100, 40};
	for (int align : {0, 1, 2})
	{
		const IntRect box = boxOf(text.c_str(), rect, align);
		EXPECT_GE(box.x, rect.x) << align;
		EXPECT_LE(box.x + box.width, rect.x + rect.width) << align;
		EXPECT_GT(box.width, 90) << align;
	}
}

TEST_P(BitmapTextTest, ShadowAndOutlineGrowTheInk)
{
	const IntRect rect{10, 10, 200, 40};
	const IntRect plain = boxOf("Shadow", rect);
	font().setShadow(true);
	const IntRect shadowed = boxOf("Shadow", rect);
	EXPECT_EQ(shadowed, (IntRect{plain.x, plain.y, plain.width + 1, plain.height + 1}));

	font().setShadow(false);
	font().setOutline(true);
	const IntRect outlined = boxOf("Shadow", rect);
	EXPECT_EQ(outlined, (IntRect{plain.x, plain.y, plain.width + 2, plain.height + 2}));
	// The face is shared by every font of its family and size: its outline width is back to 0.
	EXPECT_EQ(TTF_GetFontOutline(font().ttfFont()), 0);

	// The outline colour's own alpha plays no part.
	Bitmap opaqueOutline(200, 50), clearOutline(200, 50);
	font().outColor().set(0, 0, 255, 255);
	opaqueOutline.drawText(IntRect{0, 0, 200, 50}, "Out");
	font().outColor().set(0, 0, 255, 0);
	clearOutline.drawText(IntRect{0, 0, 200, 50}, "Out");
	EXPECT_EQ(bytesOf(opaqueOutline), bytesOf(clearOutline));
}

TEST_P(BitmapTextTest, PixelFontsDrawHardEdges)
{
	const IntRect rect{0, 0, 200, 40};
	const IntRect smooth = boxOf("Pixel", rect);
	font().setPixel(true);
	Bitmap b(200, 40);
	b.drawText(rect, "Pixel");
	const IntRect hard = drawnBox(b);
	// Around the glyphs stays clear, and every drawn pixel is fully on or off.
	EXPECT_NEAR(hard.width, smooth.width, 2);
	EXPECT_NEAR(hard.height, smooth.height, 2);
	for (int y = 0; y < 40; ++y)
		for (int x = 0; x < 200; ++x)
		{
			const int alpha = int(b.getPixel(x, y).alpha());
			EXPECT_TRUE(alpha == 0 || alpha == 255) << x << "," << y << ": " << alpha;
		}
}

TEST_P(BitmapTextTest, FontAlphaIsTheOpacity)
{
	font().setSize(48);
	auto draw = [&](double alpha) {
		font().color().set(255, 255, 255, alpha);
		Bitmap b(120, 70);
		b.fillRect(b.rect(), Vec4{0, 0, 0, 1});
		b.drawText(b.rect(), "I");
		return brightest(b);
	};
	EXPECT_EQ(draw(255), 255);
	EXPECT_NEAR(draw(128), 128, 2);
	EXPECT_EQ(draw(400), 255); // clamped, not over-bright
	EXPECT_EQ(draw(-50), 0);
}

TEST_P(BitmapTextTest, ShortTextAfterLongTextSamplesNothingStale)
{
	// A long text fills a wide part of the upload texture; a short one squeezed afterwards must
	// not pick up any of it beside its own pixels.
	Bitmap first(640, 40);
	first.drawText(IntRect{0, 0, 640, 40}, std::string(40, 'M').c_str());
	Bitmap probe(1, 1);
	const IntRect size = probe.textSize("ii");
	Bitmap second(100, 40);
	const IntRect rect{10, 0, size.width - 3, 40};
	second.drawText(rect, "ii");
	const IntRect box = drawnBox(second);
	EXPECT_GE(box.x, rect.x);
	EXPECT_LE(box.x + box.width, rect.x + rect.width);
}

TEST_P(BitmapTextTest, TextLongerThanATextureStaysInItsRectangle)
{
	const std::string text(3000, 'W');
	Bitmap b(200, 40);
	b.drawText(IntRect{50, 0, 100, 40}, text.c_str());
	const IntRect box = drawnBox(b);
	ASSERT_NE(box, IntRect{});
	EXPECT_GE(box.x, 50);
	EXPECT_LE(box.x + box.width, 150);
	// The next text is drawn as usual.
	Bitmap next(240, 60);
	next.drawText(IntRect{0, 0, 240, 60}, "Hello");
	EXPECT_EQ(drawnBox(next), boxOf("Hello", IntRect{0, 0, 240, 60}));
}

TEST_P(BitmapTextTest, ItalicSingleGlyphMeasuresItsAdvance)
{
	Bitmap b(1, 1);
	font().setItalic(true);
	int advance = 0;
	ASSERT_EQ(TTF_GlyphMetrics(font().ttfFont(), 'f', nullptr, nullptr, nullptr, nullptr, &advance), 0);
	EXPECT_EQ(b.textSize("f").width, advance);
	int w = 0, h = 0;
	TTF_SizeUTF8(font().ttfFont(), "ff", &w, &h);
	EXPECT_EQ(b.textSize("ff"), (IntRect{0, 0, w, h}));
}

TEST(TextRaster, FlattenAndDecode)
{
	EXPECT_EQ(flattenLineBreaks("a\r\nb"), "a  b");
	EXPECT_EQ(flattenLineBreaks(nullptr), "");
	struct Case
	{
		const char *text;
		unsigned code;
		size_t advance;
	};
	const Case cases[] = {
	    {"", 0xFFFF, 0},     {"A", 'A', 1},           {"\xC3\xA9", 0xE9, 2}, {"\xE3\x81\x82", 0x3042, 3},
	    {"\xC3", 0xFFFF, 0}, {"\xE3\x81", 0xFFFF, 0}, {"\x80", 0xFFFF, 0},
	};
	for (const Case &c : cases)
	{
		const auto [code, advance] = decodeFirstUtf8(c.text);
		EXPECT_EQ(code, c.code) << c.text;
		EXPECT_EQ(advance, c.advance) << c.text;
	}
}

TEST(TextRaster, ShadowIsTheTextOverItsBlackCopy)
{
	SDL_PixelFormat *format = SDL_AllocFormat(SDL_PIXELFORMAT_ABGR8888);
	SDL_Surface *text = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ABGR8888);
	auto *px = static_cast<uint32_t *>(text->pixels);
	px[0] = SDL_MapRGBA(format, 255, 0, 0, 255);
	px[1] = SDL_MapRGBA(format, 255, 0, 0, 0);
	SDL_Surface *shadowed = applyTextShadow(text, format, SDL_Color{255, 0, 0, 255});
	ASSERT_EQ(shadowed->w, 3);
	ASSERT_EQ(shadowed->h, 2);
	auto at = [&](int x, int y) {
		uint8_t r, g, b, a;
		SDL_GetRGBA(static_cast<uint32_t *>(shadowed->pixels)[y * shadowed->pitch / 4 + x], format, &r, &g, &b, &a);
		return std::array<int, 4>{r, g, b, a};
	};
	EXPECT_EQ(at(0, 0), (std::array<int, 4>{255, 0, 0, 255}));
	EXPECT_EQ(at(1, 1), (std::array<int, 4>{0, 0, 0, 255})); // shadow of (0, 0)
	EXPECT_EQ(at(2, 1)[3], 0);                               // shadow of a clear pixel
	SDL_FreeSurface(shadowed);
	SDL_FreeFormat(format);
}

TEST(TextRaster, NextCodepointReplacesMalformedBytes)
{
	struct Case
	{
		std::string text;
		std::vector<unsigned> codes;
	};
	const Case cases[] = {
	    {"A\xC3\xA9", {'A', 0xE9}},
	    {"\xF0\x9F\x98\x80!", {0x1F600, '!'}},
	    {"\xff\xff", {0xFFFD, 0xFFFD}},
	    {"\xE3\x81"
	     "A",
	     {0xFFFD, 'A'}},
	    {"\x80\xC3", {0xFFFD, 0xFFFD}},
	};
	for (const Case &c : cases)
	{
		std::vector<unsigned> codes;
		for (size_t pos = 0; pos < c.text.size();)
			codes.push_back(nextCodepoint(c.text, pos));
		EXPECT_EQ(codes, c.codes) << c.text;
	}
}

namespace
{
// Alpha of column x of an ABGR8888 surface, top to bottom; with `inkOnly` 1 for any ink, else 0.
std::vector<int> alphaColumn(const SDL_Surface *s, int x, bool inkOnly)
{
	std::vector<int> column;
	for (int y = 0; y < s->h; ++y)
	{
		const int alpha = static_cast<const uint8_t *>(s->pixels)[size_t(y) * s->pitch + size_t(x) * 4 + 3];
		column.push_back(inkOnly ? alpha > 0 : alpha);
	}
	return column;
}
} // namespace

// A line drawn glyph by glyph matches the line rendered whole: column for column when not
// squeezed, and at half width each column is the stronger of the two it covers. Where glyphs
// overlap (bold, outline, a shadow under the next glyph) the whole line adds or blends them and the sampled line keeps the stronger, so
// there only the ink itself is compared.
TEST(TextRaster, SampledLineMatchesTheWholeLine)
{
	ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
	TTF_Font *ttf = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20);
	ASSERT_NE(ttf, nullptr) << TTF_GetError();
	SDL_PixelFormat *format = SDL_AllocFormat(SDL_PIXELFORMAT_ABGR8888);
	struct Case
	{
		const char *label;
		int fontStyle;
		bool shadow, outline;
		bool inkOnly;
	};
	const Case cases[] = {
	    {"plain", TTF_STYLE_NORMAL, false, false, false},
	    {"shadow", TTF_STYLE_NORMAL, true, false, true},
	    {"bold", TTF_STYLE_BOLD, false, false, true},
	    {"outline", TTF_STYLE_NORMAL, false, true, true},
	    {"all", TTF_STYLE_BOLD | TTF_STYLE_ITALIC, true, true, true},
	};
	const std::string text = "Hello, world";
	for (const Case &c : cases)
	{
		TTF_SetFontStyle(ttf, c.fontStyle);
		const TextStyle style{ttf, {255, 255, 255, 255}, {0, 0, 0, 255}, false, c.shadow, c.outline, format};
		int plainHeight = 0;
		SDL_Surface *whole = renderStyledLine(style, text, plainHeight);
		ASSERT_NE(whole, nullptr) << c.label;
		SDL_Surface *same = sampleLine(style, text, 0, 1.0, whole->w, 0, whole->h);
		SDL_Surface *half = sampleLine(style, text, 0, 0.5, whole->w / 2, 0, whole->h);
		ASSERT_NE(same, nullptr) << c.label;
		ASSERT_NE(half, nullptr) << c.label;
		for (int x = 0; x < whole->w; ++x)
			EXPECT_EQ(alphaColumn(same, x, c.inkOnly), alphaColumn(whole, x, c.inkOnly)) << c.label << " column " << x;
		for (int x = 0; x < half->w; ++x)
		{
			std::vector<int> stronger = alphaColumn(whole, 2 * x, c.inkOnly);
			const std::vector<int> next = alphaColumn(whole, 2 * x + 1, c.inkOnly);
			for (size_t y = 0; y < stronger.size(); ++y)
				stronger[y] = std::max(stronger[y], next[y]);
			EXPECT_EQ(alphaColumn(half, x, c.inkOnly), stronger) << c.label << " half column " << x;
		}
		SDL_FreeSurface(whole);
		SDL_FreeSurface(same);
		SDL_FreeSurface(half);
	}
	SDL_FreeFormat(format);
	TTF_CloseFont(ttf);
	TTF_Quit();
}
