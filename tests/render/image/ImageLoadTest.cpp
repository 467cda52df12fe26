#include "render/image/ImageLoad.h"

#include "filesystem/ForwardRWops.h"
#include "render/image/AllocationLimit.h"

#include <SDL_image.h>
#include <SDL_stdinc.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

void putBE16(Bytes &b, size_t at, uint32_t v)
{
	b[at] = uint8_t(v >> 8);
	b[at + 1] = uint8_t(v);
}
void putBE32(Bytes &b, size_t at, uint32_t v)
{
	putBE16(b, at, v >> 16);
	putBE16(b, at + 2, v);
}
void putLE16(Bytes &b, size_t at, uint32_t v)
{
	b[at] = uint8_t(v);
	b[at + 1] = uint8_t(v >> 8);
}
void putLE32(Bytes &b, size_t at, uint32_t v)
{
	putLE16(b, at, v);
	putLE16(b, at + 2, v >> 16);
}
void put(Bytes &b, size_t at, const char *s) { memcpy(b.data() + at, s, strlen(s)); }

Bytes png(uint32_t w, uint32_t h)
{
	Bytes b(33);
	put(b, 0, "\x89PNG\r\n\x1a\n");
	putBE32(b, 8, 13);
	put(b, 12, "IHDR");
	putBE32(b, 16, w);
	putBE32(b, 20, h);
	return b;
}

Bytes bmp(uint32_t headerSize, int32_t w, int32_t h)
{
	Bytes b(54);
	put(b, 0, "BM");
	putLE32(b, 14, headerSize);
	if (headerSize == 12)
	{
		putLE16(b, 18, uint32_t(w));
		putLE16(b, 20, uint32_t(h));
	}
	else
	{
		putLE32(b, 18, uint32_t(w));
		putLE32(b, 22, uint32_t(h));
	}
	return b;
}

// A logical screen, a global colour table of two entries, a graphic control extension and the
// first frame's descriptor.
Bytes gif(uint32_t w, uint32_t h, uint32_t frameW = 1, uint32_t frameH = 1)
{
	Bytes b(13 + 6 + 8 + 10);
	put(b, 0, "GIF89a");
	putLE16(b, 6, w);
	putLE16(b, 8, h);
	b[10] = 0x80;
	b[19] = 0x21, b[20] = 0xF9, b[21] = 4, b[26] = 0;
	b[27] = 0x2C;
	putLE16(b, 28, 2); // left
	putLE16(b, 32, frameW);
	putLE16(b, 34, frameH);
	return b;
}

// A 10x10 screen, an empty first frame with one data block, then a second frame of w x h, which
// no decoder reaches.
Bytes gifSecondFrame(uint32_t w, uint32_t h)
{
	Bytes b = {'G', 'I', 'F', '8', '9', 'a', 10, 0, 10, 0, 0, 0, 0};
	const uint8_t first[] = {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, /* code size */ 2, 2, 0x44, 0x01, 0};
	b.insert(b.end(), std::begin(first), std::end(first));
	const uint8_t second[] = {0x2C, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0};
	b.insert(b.end(), std::begin(second), std::end(second));
	return b;
}

// SOI, an APP0 segment of 16 bytes, a DQT segment, then a baseline frame header.
Bytes jpeg(uint32_t w, uint32_t h, uint8_t frameMarker = 0xC0)
{
	Bytes b(2 + 18 + 6 + 19);
	b[0] = 0xFF, b[1] = 0xD8;
	b[2] = 0xFF, b[3] = 0xE0;
	putBE16(b, 4, 16);
	b[20] = 0xFF, b[21] = 0xDB;
	putBE16(b, 22, 4);
	b[26] = 0xFF, b[27] = frameMarker;
	putBE16(b, 28, 17);
	b[30] = 8;
	putBE16(b, 31, h);
	putBE16(b, 33, w);
	return b;
}

Bytes webpX(uint32_t w, uint32_t h)
{
	Bytes b(30);
	put(b, 0, "RIFF");
	put(b, 8, "WEBP");
	put(b, 12, "VP8X");
	putLE16(b, 24, (w - 1) & 0xFFFF);
	b[26] = uint8_t((w - 1) >> 16);
	putLE16(b, 27, (h - 1) & 0xFFFF);
	b[29] = uint8_t((h - 1) >> 16);
	return b;
}

Bytes tga(uint32_t w, uint32_t h)
{
	Bytes b(18);
	b[2] = 2;
	putLE16(b, 12, w);
	putLE16(b, 14, h);
	return b;
}

// A TGA header of the image type, an identifier and a colour map of `mapEntries` of
// `mapBits`, and `pixelBits` a pixel, followed by `data`.
Bytes tgaFile(uint8_t type, uint32_t w, uint32_t h, uint8_t pixelBits, const Bytes &data = {}, uint8_t idLength = 0,
              uint32_t mapEntries = 0, uint8_t mapBits = 0)
{
	Bytes b = tga(w, h);
	b[0] = idLength;
	b[1] = mapEntries ? 1 : 0;
	b[2] = type;
	putLE16(b, 5, mapEntries);
	b[7] = mapBits;
	b[16] = pixelBits;
	b[17] = 0x20; // top row first
	b.insert(b.end(), data.begin(), data.end());
	return b;
}

// A QOI header of w x h, the ops given, and the end marker.
Bytes qoiFile(uint32_t w, uint32_t h, const Bytes &ops = {})
{
	Bytes b(14);
	put(b, 0, "qoif");
	putBE32(b, 4, w);
	putBE32(b, 8, h);
	b[12] = 4;
	b.insert(b.end(), ops.begin(), ops.end());
	b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0, 1});
	return b;
}

// A file whose first bytes are those of another format's signature.
Bytes withMagic(Bytes b, const char *magic)
{
	put(b, 0, magic);
	return b;
}

Bytes cut(Bytes b, size_t n)
{
	b.resize(n);
	return b;
}

struct SizeCase
{
	const char *label;
	Bytes bytes;
	const char *ext;
	int64_t width, height; // -1: no size
};

class DeclaredImageSize : public testing::TestWithParam<SizeCase>
{
};

TEST_P(DeclaredImageSize, ReadsTheHeaderOnly)
{
	const SizeCase &c = GetParam();
	const auto size = declaredImageSize(c.bytes.data(), c.bytes.size(), c.ext);
	if (c.width < 0)
	{
		EXPECT_FALSE(size.has_value());
		return;
	}
	ASSERT_TRUE(size.has_value());
	EXPECT_EQ(size->width, c.width);
	EXPECT_EQ(size->height, c.height);
}

// One case a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Formats, DeclaredImageSize,
    testing::Values(SizeCase{"png", png(30000, 30000), "png", 30000, 30000},
                    SizeCase{"pngBig", png(0xFFFFFFFF, 2), "png", 0xFFFFFFFF, 2},
                    SizeCase{"pngCut", cut(png(3, 4), 20), "png", -1, -1},
                    SizeCase{"bmp", bmp(40, 30000, 30000), "bmp", 30000, 30000},
                    SizeCase{"bmpTopDown", bmp(124, 5, -184549393), "bmp", 5, 184549393},
                    SizeCase{"bmpCore", bmp(12, 640, 480), "bmp", 640, 480},
                    SizeCase{"bmpCut", cut(bmp(40, 1, 1), 24), "bmp", -1, -1},
                    SizeCase{"gif", gif(65535, 7), "gif", 65535, 7},
                    SizeCase{"gifFrame", gif(55, 0, 65535, 65535), "gif", 65537, 65535},
                    SizeCase{"gifSecondFrame", gifSecondFrame(40000, 3), "gif", 10, 10},
                    SizeCase{"jpeg", jpeg(4000, 3000), "jpg", 4000, 3000},
                    SizeCase{"jpegProg", jpeg(20, 10, 0xC2), "jpg", 20, 10},
                    SizeCase{"jpegCut", cut(jpeg(20, 10), 30), "jpg", -1, -1},
                    SizeCase{"webp", webpX(20000, 3), "webp", 20000, 3},
                    SizeCase{"tga", tga(100, 200), "TGA", 100, 200},
                    SizeCase{"tgaNoHint", tga(100, 200), "png", -1, -1},
                    SizeCase{"tgaJpegMagic", withMagic(tga(32000, 16000), "\xFF\xD8"), "tga", 32000, 16000},
                    SizeCase{"tgaBmpMagic", bmp(40, 30, 20), "tga", 30, 40},
                    SizeCase{"qoi", qoiFile(40000, 3), "qoi", 40000, 3},
                    SizeCase{"garbage", Bytes(64, 0x41), "png", -1, -1},
                    SizeCase{"empty", Bytes(), "png", -1, -1}),
    [](const testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.label); });
// clang-format on

struct LeastCase
{
	const char *label;
	Bytes header;
	int64_t least; // -1: none
};

class TgaLayoutOf : public testing::TestWithParam<LeastCase>
{
};

TEST_P(TgaLayoutOf, CountsWhatTheDecoderReads)
{
	const LeastCase &c = GetParam();
	const auto layout = tgaLayout(c.header.data(), c.header.size());
	if (c.least < 0)
	{
		EXPECT_FALSE(layout.has_value());
		return;
	}
	ASSERT_TRUE(layout.has_value());
	EXPECT_EQ(layout->leastFileSize, c.least);
}

// Plain pixels take all their bytes; run-length ones a packet of 1 + bytes a pixel for every
// 128 pixels, rounded up; the identifier and colour map come first. Types the decoder refuses,
// and cut headers, promise nothing.
INSTANTIATE_TEST_SUITE_P(Headers, TgaLayoutOf,
                         testing::Values(LeastCase{"rgb24", tgaFile(2, 10, 3, 24), 18 + 90},
                                         LeastCase{"rgb16", tgaFile(2, 10, 3, 16), 18 + 60},
                                         LeastCase{"rle4k", tgaFile(10, 4096, 4096, 8), 18 + 131072 * 2},
                                         LeastCase{"rle32", tgaFile(10, 129, 1, 32), 18 + 2 * 5},
                                         LeastCase{"rleGrey", tgaFile(11, 128, 2, 8), 18 + 2 * 2},
                                         LeastCase{"mapAndId", tgaFile(1, 2, 2, 8, {}, 5, 256, 24), 18 + 5 + 768 + 4},
                                         LeastCase{"mapOf15", tgaFile(9, 2, 2, 8, {}, 0, 3, 15), 18 + 6 + 2},
                                         LeastCase{"empty", tgaFile(2, 0, 7, 24), 18},
                                         LeastCase{"badType", tgaFile(4, 10, 10, 24), -1},
                                         LeastCase{"cut", cut(tgaFile(2, 10, 3, 24), 17), -1}),
                         [](const testing::TestParamInfo<LeastCase> &info) { return std::string(info.param.label); });

// Through a game stream, which gives zeros where a read finds no more data.
SDL_Surface *loadGameFile(const Bytes &file, const char *ext, std::string &error)
{
	SDL_RWops ops;
	ForwardRWops::fill(ops, SDL_RWFromConstMem(file.data(), int(file.size())), false);
	bool tooLarge = false;
	SDL_ClearError();
	SDL_Surface *surface = loadImage(ops, ext, 16384, tooLarge);
	error = SDL_GetError();
	SDL_RWclose(&ops);
	return surface;
}

TEST(LoadImage, TgaShorterThanItsPixelsIsRefusedBeforeDecoding)
{
	// 4x4 of 3 bytes, one byte short; the run-length form of the repro files: 4096 x 4096 without
	// any packet.
	const Bytes plain = tgaFile(2, 4, 4, 24, Bytes(47, 0x80));
	std::string error;
	EXPECT_EQ(loadGameFile(plain, "tga", error), nullptr);
	EXPECT_EQ(error, "TGA file of 65 bytes, too short for its pixels (66 bytes at least)");
	EXPECT_EQ(loadGameFile(tgaFile(10, 4096, 4096, 8), "tga", error), nullptr);
	EXPECT_EQ(error, "TGA file of 18 bytes, too short for its pixels (262162 bytes at least)");

	Bytes whole = plain;
	whole.push_back(0x80);
	SDL_Surface *surface = loadGameFile(whole, "tga", error);
	ASSERT_NE(surface, nullptr) << error;
	EXPECT_EQ(surface->w, 4);
	SDL_FreeSurface(surface);
}

TEST(LoadImage, QoiShorterThanItsPixelsIsRefusedBeforeDecoding)
{
	// Its decoder repeats the last pixel where the data ends: 22 bytes declaring 4096 x 4096 made
	// a bitmap of nothing. Each byte can hold a run of at most 62 pixels.
	std::string error;
	EXPECT_EQ(loadGameFile(qoiFile(4096, 4096), "qoi", error), nullptr);
	EXPECT_EQ(error, "QOI file of 22 bytes, too short for its pixels (270623 bytes at least)");
	EXPECT_EQ(loadGameFile(qoiFile(63, 1, {0xC0 | 61}), "qoi", error), nullptr);
	// Two runs: 62 pixels of the starting black, then one more.
	SDL_Surface *surface = loadGameFile(qoiFile(63, 1, {0xC0 | 61, 0xC0}), "qoi", error);
	ASSERT_NE(surface, nullptr) << error;
	EXPECT_EQ(surface->w, 63);
	SDL_FreeSurface(surface);
}

TEST(LoadImage, RunLengthTgaWhosePacketsEndEarlyIsRefusedBeforeDecoding)
{
	// 256 grey pixels a row, run-length coded in the least bytes possible: two runs of 128 fill
	// the row; two packets of one pixel each would leave the decoder reading on past the end.
	const Bytes runs = tgaFile(11, 256, 1, 8, {0xFF, 7, 0xFF, 9});
	const Bytes singles = tgaFile(11, 256, 1, 8, {0x00, 7, 0x00, 9});
	std::string error;
	SDL_Surface *surface = loadGameFile(runs, "tga", error);
	ASSERT_NE(surface, nullptr) << error;
	const uint8_t *pixels = static_cast<const uint8_t *>(surface->pixels);
	EXPECT_EQ(pixels[0], 7);
	EXPECT_EQ(pixels[4 * 255], 9);
	SDL_FreeSurface(surface);

	EXPECT_EQ(loadGameFile(singles, "tga", error), nullptr);
	EXPECT_EQ(error, "TGA file whose packets end before its pixels");
	// A plain packet reaching past the last pixel needs only the bytes of the pixels it gives.
	surface = loadGameFile(tgaFile(11, 2, 1, 8, {0x7F, 1, 2}), "tga", error);
	EXPECT_NE(surface, nullptr) << error;
	SDL_FreeSurface(surface);
}

Bytes fixture(const char *name)
{
	const char *source = getenv("ZEPH_SOURCE_DIR");
	std::ifstream in(std::string(source ? source : ".") + "/tests/render/image/fixtures/" + name, std::ios::binary);
	return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(LoadImage, ImageWhoseDecoderReadsPastTheDataIsRefused)
{
	// An 8-bit PCX keeps its palette in its last 769 bytes; cut there, the decoder used to take
	// the zeros the game stream gives past the end for colours.
	const Bytes pcx = fixture("palette.pcx");
	ASSERT_GT(pcx.size(), 769u);
	std::string error;
	SDL_Surface *surface = loadGameFile(pcx, "pcx", error);
	ASSERT_NE(surface, nullptr) << error;
	SDL_FreeSurface(surface);
	for (size_t cut : {size_t(1), size_t(300), size_t(768)})
	{
		EXPECT_EQ(loadGameFile(Bytes(pcx.begin(), pcx.end() - cut), "pcx", error), nullptr) << cut;
		EXPECT_EQ(error, "PCX image whose data ends before its pixels") << cut;
	}
}

// The offset of the first segment of `marker` in a JPEG file (a frame header for 0).
size_t jpegSegment(const Bytes &b, int marker)
{
	for (size_t at = 2; at + 4 <= b.size(); at += 2 + (b[at + 2] << 8 | b[at + 3]))
	{
		const int m = b[at + 1];
		const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
		if (marker ? m == marker : frame)
			return at;
	}
	return 0;
}

struct JpegCase
{
	const char *label;
	const char *fixture;
	uint16_t side;     // what the frame header is made to say; 0: as it is (16 x 16)
	bool scanless;     // cut where the first scan begins, and ended there
	const char *error; // null: the image loads
};

void PrintTo(const JpegCase &c, std::ostream *os) { *os << c.label; }

class JpegScans : public testing::TestWithParam<JpegCase>
{
};

// The fixtures are 16 x 16 in three components, with red and green ramps and blue squares of 4.
TEST_P(JpegScans, AreCheckedAgainstTheBlocksOfTheFrame)
{
	const JpegCase &c = GetParam();
	Bytes file = fixture(c.fixture);
	const size_t frame = jpegSegment(file, 0);
	ASSERT_GT(frame, 0u);
	if (c.side)
	{
		putBE16(file, frame + 5, c.side);
		putBE16(file, frame + 7, c.side);
	}
	if (c.scanless)
	{
		file.resize(jpegSegment(file, 0xDA));
		file.insert(file.end(), {0xFF, 0xD9});
	}
	rusage before{}, after{};
	getrusage(RUSAGE_SELF, &before);
	std::string error;
	SDL_Surface *surface = loadGameFile(file, "jpg", error);
	getrusage(RUSAGE_SELF, &after);
	EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kB more at the peak";
	if (c.error)
	{
		EXPECT_EQ(surface, nullptr);
		EXPECT_EQ(error, c.error);
		SDL_FreeSurface(surface);
		return;
	}
	ASSERT_NE(surface, nullptr) << error;
	ASSERT_EQ(surface->w, 16);
	ASSERT_EQ(surface->h, 16);
	for (int y = 1; y < 16; y += 4)
		for (int x = 1; x < 16; x += 4)
		{
			const uint8_t *p = static_cast<const uint8_t *>(surface->pixels) + y * surface->pitch + x * 4;
			EXPECT_NEAR(p[0], x * 16, 40) << x << "," << y;
			EXPECT_NEAR(p[1], y * 16, 40) << x << "," << y;
			EXPECT_NEAR(p[2], (x / 4 + y / 4) % 2 ? 255 : 0, 64) << x << "," << y;
		}
	SDL_FreeSurface(surface);
}

// Huffman-coded scans take two bits a block (one in a progressive DC scan) at least: the three
// components of 16384 x 16384 have 6 million blocks, of 256 x 256 1536. Arithmetic coding can
// say any number of blocks in a few bytes.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Codings, JpegScans,
    testing::Values(JpegCase{"base", "grad.jpg", 0, false, nullptr},
                    JpegCase{"base16k", "grad.jpg", 16384, false, "JPG scan of 132 bytes, too short for its blocks (1572864 bytes at least)"},
                    JpegCase{"base256", "grad.jpg", 256, false, "JPG scan of 132 bytes, too short for its blocks (384 bytes at least)"},
                    JpegCase{"baseNoScan", "grad.jpg", 0, true, "JPG image with a component that no scan codes"},
                    JpegCase{"prog", "grad_progressive.jpg", 0, false, nullptr},
                    JpegCase{"prog16k", "grad_progressive.jpg", 16384, false, "JPG scan of 5 bytes, too short for its blocks (786432 bytes at least)"},
                    JpegCase{"prog256", "grad_progressive.jpg", 256, false, "JPG scan of 5 bytes, too short for its blocks (192 bytes at least)"},
                    JpegCase{"progNoScan", "grad_progressive.jpg", 0, true, "JPG image with a component that no scan codes"},
                    JpegCase{"arith", "grad_arithmetic.jpg", 0, false, nullptr},
                    JpegCase{"arith16k", "grad_arithmetic.jpg", 16384, false, "Arithmetic-coded JPG image of 268435456 pixels (at most 16777216)"}),
    [](const testing::TestParamInfo<JpegCase> &info) { return std::string(info.param.label); });
// clang-format on

// A forged XCF file as the fuzzer found it: a canvas of about 200 million pixels a side, which
// the image library's decoder would have allocated.
Bytes forgedXcf()
{
	Bytes b(64, 0x0C);
	put(b, 0, "gimp xcf \x89PN\x0c\x0c");
	putBE32(b, 14, 0x0C0C0C8D);
	putBE32(b, 18, 0x0C0C0C39);
	return b;
}

std::string loadError(const Bytes &bytes, bool &tooLarge, bool &decoded)
{
	SDL_RWops *ops = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
	SDL_ClearError();
	SDL_Surface *surface = loadImage(*ops, "png", 16384, tooLarge);
	decoded = surface != nullptr;
	SDL_FreeSurface(surface);
	SDL_RWclose(ops);
	return SDL_GetError();
}

Bytes hexBytes(const char *hex)
{
	Bytes b;
	for (; hex[0] && hex[1]; hex += 2)
		b.push_back(uint8_t(std::stoi(std::string(hex, 2), nullptr, 16)));
	return b;
}

// As the fuzzer found it, with a 10x10 screen: an empty first frame whose data claims a block of
// 212 bytes, after which the image library's decoder read on into a frame of 57608 x 33736 (1.9
// GB of pixels). Only the first image is read now, and that one has no area.
TEST(LoadImage, GifIsReadNoFurtherThanItsFirstImage)
{
	const Bytes gif = hexBytes("4749463839610a000a000000002c00000002000000000000d4000000000000002cfffd621008e1c88300"
	                           "001a0a1aae406002");
	bool tooLarge = true, decoded = true;
	rusage before{}, after{};
	getrusage(RUSAGE_SELF, &before);
	EXPECT_EQ(loadError(gif, tooLarge, decoded), "GIF image without pixels");
	getrusage(RUSAGE_SELF, &after);
	EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kB more at the peak";
	EXPECT_FALSE(tooLarge);
	EXPECT_FALSE(decoded);
}

// The logical screen is only the canvas of an animation; the first image is what is decoded.
TEST(LoadImage, GifWithAnEmptyScreenShowsItsImage)
{
	const Bytes gif = hexBytes("47494638396100000000800000ff00000000002c000000000100010000020244010000003b");
	SDL_RWops *ops = SDL_RWFromConstMem(gif.data(), int(gif.size()));
	bool tooLarge = true;
	SDL_Surface *surface = loadImage(*ops, "gif", 16384, tooLarge);
	SDL_RWclose(ops);
	ASSERT_NE(surface, nullptr) << SDL_GetError();
	EXPECT_EQ(surface->w, 1);
	EXPECT_EQ(surface->h, 1);
	// Index 0 of the table: red.
	EXPECT_EQ(*static_cast<const uint32_t *>(surface->pixels), SDL_MapRGBA(surface->format, 255, 0, 0, 255));
	SDL_FreeSurface(surface);
}

TEST(LoadImage, RefusesXcfFilesWithoutDecoding)
{
	bool tooLarge = true, decoded = true;
	EXPECT_EQ(loadError(forgedXcf(), tooLarge, decoded), "GIMP XCF images are not loaded");
	EXPECT_FALSE(decoded);
	EXPECT_FALSE(tooLarge);
	// Only the signature decides: the same bytes without it reach the decoders (and fail there).
	Bytes other = forgedXcf();
	other[0] = 'G';
	EXPECT_NE(loadError(other, tooLarge, decoded), "GIMP XCF images are not loaded");
	EXPECT_FALSE(decoded);
}
TEST(AllocationLimit, RefusesLargerAllocationsWithinItsScope)
{
	{
		AllocationLimit limit(1000);
		EXPECT_EQ(SDL_malloc(1001), nullptr);
		EXPECT_EQ(SDL_calloc(SIZE_MAX / 2, 4), nullptr);
		EXPECT_TRUE(limit.exceeded());
		void *small = SDL_malloc(1000);
		EXPECT_NE(small, nullptr);
		void *grown = SDL_realloc(small, 4000);
		EXPECT_EQ(grown, nullptr);
		SDL_free(small);
	}
	void *large = SDL_malloc(4000);
	EXPECT_NE(large, nullptr);
	SDL_free(large);
}

Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }

// An icon directory of one entry whose bitmap header says w x h (its height counts the mask).
Bytes icon(uint16_t type, int32_t w, int32_t h)
{
	Bytes b(6 + 16 + 40 + 64);
	putLE16(b, 2, type);
	putLE16(b, 4, 1);
	putLE32(b, 6 + 12, 22 /* image offset */);
	putLE32(b, 22, 40);
	putLE32(b, 26, uint32_t(w));
	putLE32(b, 30, uint32_t(h * 2));
	putLE16(b, 34, 1);
	putLE16(b, 36, 32);
	return b;
}

struct LimitCase
{
	const char *label;
	Bytes bytes;
};

class DecoderAllocation : public testing::TestWithParam<LimitCase>
{
};

// Sizes that no reading of the header sees before the decoder: the decoder's allocation is
// refused, and the image with it, without the memory ever being taken.
TEST_P(DecoderAllocation, GetsNoMoreThanTheSizeLimitAllows)
{
	rusage before{}, after{};
	getrusage(RUSAGE_SELF, &before);
	bool tooLarge = false, decoded = true;
	loadError(GetParam().bytes, tooLarge, decoded);
	getrusage(RUSAGE_SELF, &after);
	EXPECT_TRUE(tooLarge);
	EXPECT_FALSE(decoded);
	EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kB more at the peak";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DecoderAllocation,
    testing::Values(LimitCase{"ppm", text("P6\n60000 60000\n255\n" + std::string(30, '\0'))},
                    LimitCase{"pbm", text("P4\n60000 60000\n" + std::string(30, '\0'))},
                    LimitCase{"xv", text("P7 332\n#END_OF_COMMENTS\n60000 60000 255\n" + std::string(30, '\0'))},
                    LimitCase{"svg", text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60000\" "
                                          "height=\"60000\"><rect width=\"10\" height=\"10\"/></svg>")},
                    LimitCase{"ico", icon(1, 60000, 60000)}, LimitCase{"cur", icon(2, 30000, 30000)}),
    [](const testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.label); });
// Bitmaps written by SDL itself, as image files of the game are.
Bytes saved(int w, int h, bool asPng)
{
	SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
	if (!s)
		return {};
	SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
	Bytes out(size_t(w) * h * 3 + 4096);
	SDL_RWops *ops = SDL_RWFromMem(out.data(), int(out.size()));
	const int result = asPng ? IMG_SavePNG_RW(s, ops, 0) : SDL_SaveBMP_RW(s, ops, 0);
	out.resize(result == 0 ? size_t(SDL_RWtell(ops)) : 0);
	SDL_RWclose(ops);
	SDL_FreeSurface(s);
	return out;
}

// A BMP of 8 bits a pixel, run-length coded: a palette of 256, then `runs`.
Bytes bmpRle(int32_t w, int32_t h, const Bytes &runs)
{
	Bytes b = bmp(40, w, h);
	putLE16(b, 28, 8);
	putLE32(b, 30, 1);
	putLE32(b, 10, 54 + 1024);
	b.resize(54 + 1024);
	b.insert(b.end(), runs.begin(), runs.end());
	return b;
}

// The first 128 bytes of a PCX: 8 bits, one plane, run-length coded.
Bytes pcx(uint16_t w, uint16_t h, const Bytes &data)
{
	Bytes b(128);
	b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8;
	putLE16(b, 8, w - 1);
	putLE16(b, 10, h - 1);
	b[65] = 1;
	putLE16(b, 66, w);
	b.insert(b.end(), data.begin(), data.end());
	return b;
}

// The same file with its header claiming `side` x `side`.
Bytes sized(Bytes b, uint32_t side)
{
	if (b.size() > 26 && b[0] == 'B')
	{
		putLE32(b, 18, side);
		putLE32(b, 22, side);
	}
	else if (b.size() > 24)
	{
		putBE32(b, 16, side);
		putBE32(b, 20, side);
	}
	return b;
}

struct ShortCase
{
	const char *label;
	Bytes bytes;
	const char *ext;
	const char *error; // a part of the refusal; null: the image loads
};

void PrintTo(const ShortCase &c, std::ostream *os) { *os << c.label; }

class FileShorterThanItsPixels : public testing::TestWithParam<ShortCase>
{
};

// What every format's best coding needs for the pixels its header declares: less is refused
// before the decoder makes the surface (which it clears whole, a gigabyte for 16384 x 16384);
// the least that can hold them still loads.
TEST_P(FileShorterThanItsPixels, IsRefusedBeforeDecoding)
{
	const ShortCase &c = GetParam();
	ASSERT_FALSE(c.bytes.empty());
	rusage before{}, after{};
	getrusage(RUSAGE_SELF, &before);
	std::string error;
	SDL_Surface *surface = loadGameFile(c.bytes, c.ext, error);
	getrusage(RUSAGE_SELF, &after);
	EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kB more at the peak";
	if (c.error)
	{
		EXPECT_EQ(surface, nullptr);
		EXPECT_NE(error.find(c.error), std::string::npos) << error;
	}
	else
		EXPECT_NE(surface, nullptr) << error;
	SDL_FreeSurface(surface);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Formats, FileShorterThanItsPixels,
    testing::Values(ShortCase{"pngSolid", saved(2048, 2048, true), "png", nullptr},
                    ShortCase{"png16k", sized(saved(64, 64, true), 16384), "png", "too short for its pixels (780385 bytes at least)"},
                    ShortCase{"bmp", saved(40, 30, false), "bmp", nullptr},
                    ShortCase{"bmpCut", cut(saved(40, 30, false), 54 + 120 * 30 - 1), "bmp", "BMP file of 3653 bytes, too short for its pixels (3654 bytes at least)"},
                    ShortCase{"bmp16k", sized(saved(64, 64, false), 16384), "bmp", "BMP file of 12342 bytes, too short for its pixels (805306422 bytes at least)"},
                    ShortCase{"bmpRle", bmpRle(4, 2, {4, 5, 0, 0, 4, 6, 0, 1}), "bmp", nullptr},
                    ShortCase{"bmpRle16k", bmpRle(16384, 16384, {0, 1}), "bmp", "BMP file of 1080 bytes, too short for its pixels (2130998 bytes at least)"},
                    ShortCase{"pbmText", text("P1\n4 2\n01011010\n"), "pbm", nullptr},
                    ShortCase{"ppmText", text("P3\n1 1\n255\n1 2 3\n"), "ppm", nullptr},
                    ShortCase{"ppmText16k", text("P3\n16384 16384\n255\n0 0 0\n"), "ppm", "PNM file of 25 bytes, too short for its pixels (1610612735 bytes at least)"},
                    ShortCase{"ppm16k", text("P6\n16384 16384\n255\n" + std::string(30, '\0')), "ppm", "PNM file of 49 bytes, too short for its pixels (805306368 bytes at least)"},
                    ShortCase{"pbm16k", text("P4 # bits\n16384 16384\n" + std::string(30, '\0')), "pbm", "PNM file of 52 bytes, too short for its pixels (33554432 bytes at least)"},
                    ShortCase{"xv16k", text("P7 332\n#END_OF_COMMENTS\n16384 16384 255\n" + std::string(30, '\0')), "xv", "XV file of 70 bytes, too short for its pixels (268435456 bytes at least)"},
                    ShortCase{"pcx16k", pcx(16384, 16384, {0xC1, 0}), "pcx", "PCX file of 130 bytes, too short for its pixels (8521890 bytes at least)"},
                    ShortCase{"ico16k", icon(1, 16384, 16384), "ico", "ICO file of 126 bytes, too short for its pixels (1073741886 bytes at least)"},
                    ShortCase{"webp16k", webpX(16384, 16384), "webp", "WEBP image of 268435456 pixels (at most 16777216)"}),
    [](const testing::TestParamInfo<ShortCase> &info) { return std::string(info.param.label); });
// clang-format on

} // namespace
