// GIFs decode through giflib to the pixels the image library's own decoder gave, with their
// colour tables, transparency and interlacing; a cut or damaged file never gives pixels from
// nothing. The fixtures are ImageMagick's (fixtures/README.md).
#include "filesystem/ForwardRWops.h"
#include "render/image/ImageLoad.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes fixture(const char *name)
{
	const char *source = getenv("ZEPH_SOURCE_DIR");
	std::ifstream in(std::string(source ? source : ".") + "/tests/render/image/fixtures/" + name, std::ios::binary);
	return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The pixels of a surface in the bitmaps' format, row after row (R, G, B, A bytes).
struct Image
{
	int width = 0, height = 0;
	Bytes rgba;
	bool operator==(const Image &) const = default;
};

Image take(SDL_Surface *surface)
{
	Image image;
	if (!surface)
		return image;
	image.width = surface->w;
	image.height = surface->h;
	for (int y = 0; y < surface->h; ++y)
	{
		const uint8_t *row = static_cast<const uint8_t *>(surface->pixels) + y * surface->pitch;
		image.rgba.insert(image.rgba.end(), row, row + surface->w * 4);
	}
	SDL_FreeSurface(surface);
	return image;
}

// Through a game stream, as Bitmap.new reads it.
Image decode(const Bytes &file, bool *tooLarge = nullptr, int maxSize = 16384)
{
	SDL_RWops ops;
	ForwardRWops::fill(ops, SDL_RWFromConstMem(file.data(), int(file.size())), false);
	bool large = false;
	Image image = take(loadImage(ops, "gif", maxSize, large));
	SDL_RWclose(&ops);
	if (tooLarge)
		*tooLarge = large;
	return image;
}

// The image library's decoder, which loading no longer uses: what games got before.
Image decodeAsBefore(const Bytes &file)
{
	SDL_RWops *ops = SDL_RWFromConstMem(file.data(), int(file.size()));
	Image image = take(toABGR8888(IMG_LoadGIF_RW(ops)));
	SDL_RWclose(ops);
	return image;
}

// The 7x5 picture of six.gif: red, with blue in two corners, a yellow, a white and a black
// pixel and a green line across the middle row.
Image sixColours(bool blueTransparent)
{
	const uint32_t red = 0xFF0000FF, blue = 0x0000FFFF, green = 0x00FF00FF, yellow = 0xFFFF00FF, white = 0xFFFFFFFF,
	               black = 0x000000FF;
	std::vector<uint32_t> rgba(7 * 5, red);
	rgba[0] = rgba[4 * 7 + 6] = blueTransparent ? 0 : blue;
	for (int x = 1; x <= 5; ++x)
		rgba[2 * 7 + x] = green;
	rgba[3] = yellow;
	rgba[4 * 7] = white;
	rgba[6] = black;
	Image image{7, 5, {}};
	for (uint32_t p : rgba)
		image.rgba.insert(image.rgba.end(), {uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
	return image;
}

struct PictureCase
{
	const char *label;
	const char *file;
	bool blueTransparent;
};

class GifPicture : public testing::TestWithParam<PictureCase>
{
};

TEST_P(GifPicture, DecodesToItsPixels)
{
	EXPECT_EQ(decode(fixture(GetParam().file)), sixColours(GetParam().blueTransparent));
}

// A global table; its transparent index; a local table over a global one of other colours; a
// first frame placed off the corner of a larger screen, with a second frame after it.
INSTANTIATE_TEST_SUITE_P(Fixtures, GifPicture,
                         testing::Values(PictureCase{"global", "six.gif", false},
                                         PictureCase{"transparent", "six_transparent.gif", true},
                                         PictureCase{"local", "six_local.gif", false},
                                         PictureCase{"frames", "six_frames.gif", false}),
                         [](const testing::TestParamInfo<PictureCase> &info) { return std::string(info.param.label); });

TEST(GifDecoder, InterlacedRowsFallInPlace)
{
	// The same pictures stored in order and interlaced (the 13-row one with a transparent index).
	for (const auto &[plain, interlaced] :
	     {std::pair{"ramp_h3.gif", "ramp_interlaced_h3.gif"}, std::pair{"ramp_h13.gif", "ramp_interlaced_h13.gif"}})
	{
		const Image expected = decode(fixture(plain));
		ASSERT_GT(expected.width, 0) << plain;
		EXPECT_EQ(decode(fixture(interlaced)), expected) << interlaced;
	}
}

TEST(GifDecoder, GivesThePixelsOfTheImageLibrary)
{
	// Not ramp_interlaced_h3.gif: the library's decoder ended an interlaced image of fewer than
	// five rows after its first pass and left the other rows at colour 0.
	for (const char *name : {"six.gif", "six_transparent.gif", "six_local.gif", "six_frames.gif", "ramp_h3.gif",
	                         "ramp_h13.gif", "ramp_interlaced_h13.gif"})
	{
		const Bytes file = fixture(name);
		const Image before = decodeAsBefore(file);
		ASSERT_GT(before.width, 0) << name;
		EXPECT_EQ(decode(file), before) << name;
	}
}

TEST(GifDecoder, CutFilesGiveTheWholeImageOrNothing)
{
	const Bytes file = fixture("six_transparent.gif");
	const Image whole = decode(file);
	ASSERT_EQ(whole, sixColours(true));
	int decoded = 0;
	for (size_t length = 0; length < file.size(); ++length)
	{
		const Image cut = decode(Bytes(file.begin(), file.begin() + length));
		if (cut.width == 0)
			continue;
		EXPECT_EQ(cut, whole) << "cut to " << length << " bytes";
		++decoded;
	}
	// Only the trailer may go: the image data ends with the byte before it.
	EXPECT_EQ(decoded, 1);
}

TEST(GifDecoder, RefusesAnImageBeyondTheLimitBeforeMakingIt)
{
	// A 7x5 image on a screen of the same size: the limit of 6 is passed by its descriptor.
	bool tooLarge = false;
	EXPECT_EQ(decode(fixture("six.gif"), &tooLarge, 6).width, 0);
	EXPECT_TRUE(tooLarge);
	EXPECT_EQ(decode(fixture("six.gif"), &tooLarge, 7).width, 7);
	EXPECT_FALSE(tooLarge);
}

Bytes hexBytes(const char *hex)
{
	Bytes b;
	for (; hex[0] && hex[1]; hex += 2)
		b.push_back(uint8_t(std::stoi(std::string(hex, 2), nullptr, 16)));
	return b;
}

struct BrokenCase
{
	const char *label;
	Bytes file;
	const char *error;
};

class BrokenGif : public testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenGif, IsRefused)
{
	SDL_ClearError();
	EXPECT_EQ(decode(GetParam().file).width, 0);
	EXPECT_STREQ(SDL_GetError(), GetParam().error);
}

// A 1x1 frame without any colour table; a frame with no area; a file that ends at its trailer
// before any frame; a frame whose codes would be 14 bits wide.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenGif,
    testing::Values(BrokenCase{"noTable", hexBytes("474946383961010001000000002c00000000010001000002024401003b"),
                               "GIF image without a colour table"},
                    BrokenCase{"noArea",
                               hexBytes("47494638396101000100800000000000ff00002c00000000000001000002024401003b"),
                               "GIF image without pixels"},
                    BrokenCase{"noFrame", hexBytes("47494638396101000100800000000000ff00003b"), "GIF without an image"},
                    BrokenCase{"badCodeSize",
                               hexBytes("47494638396101000100800000000000ff00002c0000000001000100000d024401003b"),
                               "GIF: Failed to read from given file"}),
    [](const testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.label); });
} // namespace
