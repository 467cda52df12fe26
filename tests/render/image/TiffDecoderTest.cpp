#include "render/image/TiffDecoder.h"

#include "filesystem/ForwardRWops.h"
#include "render/image/ImageLoad.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// How an image is stored: its compression, in strips or tiles, its channels interleaved or in
// planes of their own, and whether it is black and white (one bit a pixel).
struct Layout
{
	const char *label;
	uint16_t compression;
	bool tiled = false;
	bool planes = false;
	bool bilevel = false;
	bool lossy = false;
};

constexpr uint32_t Side = 32;

// The picture of every layout: red and green ramps, blue in a checkerboard; in black and white,
// every third diagonal black.
void colour(uint32_t x, uint32_t y, uint8_t rgb[3])
{
	rgb[0] = uint8_t(x * 8);
	rgb[1] = uint8_t(y * 8);
	rgb[2] = ((x / 4 + y / 4) % 2) ? 255 : 0;
}
bool black(uint32_t x, uint32_t y) { return (x + y) % 3 == 0; }

// Writes the picture through libtiff in the layout; the bytes of the file.
Bytes writeTiff(const Layout &l)
{
	// Per process: the cases of the table run side by side.
	const std::string path = testing::TempDir() + "zeph-" + std::to_string(getpid()) + "-" + l.label + ".tif";
	TIFF *tiff = TIFFOpen(path.c_str(), "w");
	if (!tiff)
		return {};
	const uint16_t samples = l.bilevel ? 1 : 3;
	TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, Side);
	TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, Side);
	TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
	TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, l.bilevel ? 1 : 8);
	TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, l.bilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
	TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, l.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
	TIFFSetField(tiff, TIFFTAG_COMPRESSION, l.compression);
	if (l.compression == COMPRESSION_WEBP)
		TIFFSetField(tiff, TIFFTAG_WEBP_LOSSLESS, 1);
	if (l.tiled)
	{
		TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
		TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
	}
	// One strip for JBIG, whose encoder takes no more.
	const uint32_t rowsPerStrip = l.compression == COMPRESSION_JBIG ? Side : 8;
	if (!l.tiled)
		TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
	// Whole rows of one plane, as a tile or strip takes its part of them.
	const auto plane = [&](uint16_t s) {
		std::vector<uint8_t> rows(size_t(Side) * Side * (l.planes ? 1 : samples));
		for (uint32_t y = 0; y < Side; ++y)
			for (uint32_t x = 0; x < Side; ++x)
			{
				uint8_t rgb[3];
				colour(x, y, rgb);
				if (l.bilevel)
				{
					if (black(x, y))
						rows[(y * Side + x) / 8] |= uint8_t(0x80 >> (x % 8));
				}
				else if (l.planes)
					rows[y * Side + x] = rgb[s];
				else
					memcpy(&rows[(y * Side + x) * 3], rgb, 3);
			}
		if (l.bilevel)
			rows.resize(Side * Side / 8);
		return rows;
	};
	bool ok = true;
	for (uint16_t s = 0; s < (l.planes ? samples : 1); ++s)
	{
		const std::vector<uint8_t> rows = plane(s);
		const size_t rowBytes = rows.size() / Side;
		if (l.tiled)
			for (uint32_t ty = 0; ty < Side; ty += 16)
				for (uint32_t tx = 0; tx < Side; tx += 16)
				{
					std::vector<uint8_t> tile(size_t(TIFFTileSize(tiff)));
					const size_t tileRow = tile.size() / 16;
					for (uint32_t y = 0; y < 16; ++y)
						memcpy(&tile[y * tileRow], &rows[(ty + y) * rowBytes + tx * tileRow / 16], tileRow);
					ok = ok && TIFFWriteTile(tiff, tile.data(), tx, ty, 0, s) >= 0;
				}
		else
			for (uint32_t y = 0; y < Side; y += rowsPerStrip)
				ok = ok && TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, y, s),
				                                 const_cast<uint8_t *>(&rows[y * rowBytes]),
				                                 tmsize_t(rowsPerStrip * rowBytes)) >= 0;
	}
	TIFFClose(tiff);
	std::ifstream in(path, std::ios::binary);
	Bytes bytes((std::istreambuf_iterator<char>(in)), {});
	std::remove(path.c_str());
	return ok ? bytes : Bytes();
}

// The directory entry of `tag` in the first directory of a little-endian classic TIFF: where
// its type and value are.
size_t entryOf(const Bytes &b, uint16_t tag)
{
	uint32_t ifd;
	memcpy(&ifd, &b[4], 4);
	uint16_t count;
	memcpy(&count, &b[ifd], 2);
	for (uint16_t i = 0; i < count; ++i)
	{
		const size_t at = ifd + 2 + size_t(i) * 12;
		uint16_t t;
		memcpy(&t, &b[at], 2);
		if (t == tag)
			return at;
	}
	return 0;
}

// Sets a tag of one SHORT or LONG value.
void setTag(Bytes &b, uint16_t tag, uint32_t value)
{
	const size_t at = entryOf(b, tag);
	ASSERT_NE(at, 0u) << tag;
	uint16_t type;
	memcpy(&type, &b[at + 2], 2);
	if (type == TIFF_SHORT)
	{
		const uint16_t v = uint16_t(value);
		memcpy(&b[at + 8], &v, 2);
	}
	else
		memcpy(&b[at + 8], &value, 4);
}

// Sets the last value of an array tag of SHORT or LONG values.
void setLast(Bytes &b, uint16_t tag, uint32_t value)
{
	const size_t at = entryOf(b, tag);
	ASSERT_NE(at, 0u) << tag;
	uint16_t type;
	uint32_t count, offset;
	memcpy(&type, &b[at + 2], 2);
	memcpy(&count, &b[at + 4], 4);
	memcpy(&offset, &b[at + 8], 4);
	const size_t size = type == TIFF_SHORT ? 2 : 4;
	const size_t where = count * size <= 4 ? at + 8 + (count - 1) * size : offset + (count - 1) * size;
	memcpy(&b[where], &value, size);
}

struct Loaded
{
	SDL_Surface *surface;
	std::string error;
	bool tooLarge;
	double seconds;
	long addedKb;
};

// Through a game stream, which gives zeros where a read finds no more data.
Loaded load(const Bytes &file)
{
	SDL_RWops ops;
	ForwardRWops::fill(ops, SDL_RWFromConstMem(file.data(), int(file.size())), false);
	Loaded l{};
	rusage before{}, after{};
	getrusage(RUSAGE_SELF, &before);
	const auto start = std::chrono::steady_clock::now();
	SDL_ClearError();
	l.surface = loadImage(ops, "tif", 16384, l.tooLarge);
	l.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	getrusage(RUSAGE_SELF, &after);
	l.addedKb = after.ru_maxrss - before.ru_maxrss;
	l.error = SDL_GetError();
	SDL_RWclose(&ops);
	return l;
}

void PrintTo(const Layout &l, std::ostream *os) { *os << l.label; }

class TiffLayouts : public testing::TestWithParam<Layout>
{
};

TEST_P(TiffLayouts, WholeFilesLoadTheirPicture)
{
	const Layout &l = GetParam();
	if (l.compression == COMPRESSION_NONE && l.tiled)
		GTEST_SKIP() << "libtiff 4.5 reads uncompressed RGB tiles with the size of RGBA ones (and refuses them)";
	const Bytes file = writeTiff(l);
	ASSERT_FALSE(file.empty());
	Loaded loaded = load(file);
	ASSERT_NE(loaded.surface, nullptr) << loaded.error;
	SDL_Surface *s = loaded.surface;
	ASSERT_EQ(s->w, int(Side));
	ASSERT_EQ(s->h, int(Side));
	ASSERT_EQ(s->format->format, SDL_PIXELFORMAT_ABGR8888);
	int wrong = 0;
	for (uint32_t y = 0; y < Side; ++y)
		for (uint32_t x = 0; x < Side; ++x)
		{
			const uint8_t *p = static_cast<const uint8_t *>(s->pixels) + y * s->pitch + x * 4;
			uint8_t want[3];
			colour(x, y, want);
			if (l.bilevel)
				want[0] = want[1] = want[2] = black(x, y) ? 0 : 255;
			const int tolerance = l.lossy ? 48 : 0;
			for (int c = 0; c < 3; ++c)
				wrong += std::abs(p[c] - want[c]) > tolerance;
			wrong += p[3] != 255;
		}
	EXPECT_EQ(wrong, 0);
	SDL_FreeSurface(s);
}

// Refused quickly, without the memory of the size claimed, and not as an image too large.
void expectRefused(const Bytes &file, const char *error)
{
	const Loaded loaded = load(file);
	EXPECT_EQ(loaded.surface, nullptr);
	SDL_FreeSurface(loaded.surface);
	EXPECT_FALSE(loaded.tooLarge);
	EXPECT_EQ(loaded.error.substr(0, strlen(error)), error);
	EXPECT_LT(loaded.seconds, 1.0);
	EXPECT_LT(loaded.addedKb, 256 * 1024) << "kB more at the peak";
}

// The size tags of a forged file: 16384 x 16384 over the strips or tiles of 32 x 32, which
// are then too few (libtiff itself refuses a tile list of the wrong length).
TEST_P(TiffLayouts, SizeBeyondItsStripsOrTilesIsRefused)
{
	Bytes file = writeTiff(GetParam());
	ASSERT_FALSE(file.empty());
	setTag(file, TIFFTAG_IMAGEWIDTH, 16384);
	setTag(file, TIFFTAG_IMAGELENGTH, 16384);
	expectRefused(file, GetParam().tiled ? "TIFF file " : "TIFF file whose strips or tiles are missing or too short");
}

// 4096 x 4096 in one strip or tile over the data of 32 x 32: within the file, but far too short
// for the pixels, whatever the compression can do (those whose ratio has no bound fail as their
// data ends).
TEST_P(TiffLayouts, StripsOrTilesTooShortForTheirPixelsAreRefused)
{
	const Layout &l = GetParam();
	Bytes file = writeTiff(l);
	ASSERT_FALSE(file.empty());
	setTag(file, TIFFTAG_IMAGEWIDTH, 4096);
	setTag(file, TIFFTAG_IMAGELENGTH, 4096);
	if (l.tiled)
	{
		setTag(file, TIFFTAG_TILEWIDTH, 4096);
		setTag(file, TIFFTAG_TILELENGTH, 4096);
	}
	else
		setTag(file, TIFFTAG_ROWSPERSTRIP, 4096);
	const uint64_t raw = uint64_t(4096) * 4096 * (l.bilevel ? 1 : 3) / (l.bilevel ? 8 : 1);
	const bool bounded = leastTiffStrileBytes(l.compression, raw, 4096) > 1;
	expectRefused(file, bounded ? "TIFF file whose strips or tiles are missing or too short for its pixels"
	                            : "TIFF image whose pixels do not decode");
}

// The last strip or tile cut to one byte: the data of a damaged file, never a picture.
TEST_P(TiffLayouts, DataEndingEarlyIsRefused)
{
	const Layout &l = GetParam();
	Bytes file = writeTiff(l);
	ASSERT_FALSE(file.empty());
	setLast(file, l.tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, 1);
	expectRefused(file, "TIFF ");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Formats, TiffLayouts,
    testing::Values(Layout{"none", COMPRESSION_NONE},
                    Layout{"noneTiles", COMPRESSION_NONE, true},
                    Layout{"nonePlanes", COMPRESSION_NONE, false, true},
                    Layout{"packbits", COMPRESSION_PACKBITS},
                    Layout{"packbitsTiles", COMPRESSION_PACKBITS, true},
                    Layout{"lzw", COMPRESSION_LZW},
                    Layout{"lzwTiles", COMPRESSION_LZW, true, true},
                    Layout{"deflate", COMPRESSION_ADOBE_DEFLATE},
                    Layout{"deflateTiles", COMPRESSION_ADOBE_DEFLATE, true},
                    Layout{"deflatePlanes", COMPRESSION_ADOBE_DEFLATE, false, true},
                    Layout{"jpeg", COMPRESSION_JPEG, false, false, false, true},
                    Layout{"jpegTiles", COMPRESSION_JPEG, true, false, false, true},
                    Layout{"zstd", COMPRESSION_ZSTD},
                    Layout{"zstdTiles", COMPRESSION_ZSTD, true},
                    Layout{"lzma", COMPRESSION_LZMA},
                    Layout{"webp", COMPRESSION_WEBP},
                    Layout{"lerc", COMPRESSION_LERC},
                    Layout{"fax3", COMPRESSION_CCITTFAX3, false, false, true},
                    Layout{"fax4", COMPRESSION_CCITTFAX4, false, false, true},
                    Layout{"fax4Tiles", COMPRESSION_CCITTFAX4, true, false, true},
                    Layout{"faxRle", COMPRESSION_CCITTRLE, false, false, true},
                    Layout{"jbig", COMPRESSION_JBIG, false, false, true}),
    [](const testing::TestParamInfo<Layout> &info) { return std::string(info.param.label); });
// clang-format on

// All 16384 rows in one strip: libtiff would clear a buffer of 805 MB before finding out.
TEST(TiffDecoder, StripLargerThanTheBufferBoundIsRefused)
{
	Bytes file = writeTiff(Layout{"deflateOneStrip", COMPRESSION_ADOBE_DEFLATE});
	ASSERT_FALSE(file.empty());
	setTag(file, TIFFTAG_IMAGEWIDTH, 16384);
	setTag(file, TIFFTAG_IMAGELENGTH, 16384);
	setTag(file, TIFFTAG_ROWSPERSTRIP, 16384);
	expectRefused(file, "TIFF file whose strips or tiles are too large to decode");
}

TEST(TiffLeastBytes, FollowsTheBestRatioOfEachCompression)
{
	EXPECT_EQ(leastTiffStrileBytes(COMPRESSION_NONE, 3000, 10), 3000u);
	EXPECT_EQ(leastTiffStrileBytes(COMPRESSION_PACKBITS, 1280, 10), 20u);
	EXPECT_EQ(leastTiffStrileBytes(COMPRESSION_ADOBE_DEFLATE, 1032 * 5 + 1, 10), 6u);
	EXPECT_EQ(leastTiffStrileBytes(COMPRESSION_CCITTFAX4, 1 << 30, 16384), 2048u);
	EXPECT_EQ(leastTiffStrileBytes(COMPRESSION_ZSTD, 1 << 30, 16384), 32768u);
	EXPECT_EQ(leastTiffStrileBytes(COMPRESSION_LZMA, 1 << 30, 16384), 1u);
}
} // namespace
