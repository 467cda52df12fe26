#include "render/bitmap/TextRaster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

std::string flattenLineBreaks(const char *text)
{
	std::string s = text ? text : "";
	for (char &c : s)
		if (c == '\r' || c == '\n')
			c = ' ';
	return s;
}

std::pair<unsigned, size_t> decodeFirstUtf8(const char *text)
{
	const auto *b = reinterpret_cast<const unsigned char *>(text ? text : "");
	if (b[0] == 0)
		return {0xFFFF, 0};
	if (b[0] < 0x80)
		return {b[0], 1};
	if (b[0] >= 0xC0 && b[0] <= 0xDF && b[1] != 0)
		return {((b[0] << 6) & 0x7FFu) | (b[1] & 0x3Fu), 2};
	if (b[0] >= 0xE0 && b[1] != 0 && b[2] != 0)
		return {((b[0] << 12) & 0xFFFFu) | ((b[1] << 6) & 0xFFFu) | (b[2] & 0x3Fu), 3};
	return {0xFFFF, 0};
}

namespace
{
uint32_t pixelAt(const SDL_Surface *s, int x, int y)
{
	uint32_t v;
	memcpy(&v, static_cast<const uint8_t *>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4, 4);
	return v;
}

uint8_t alphaOf(uint32_t pixel, const SDL_PixelFormat *f)
{
	return static_cast<uint8_t>((pixel & f->Amask) >> f->Ashift);
}

uint8_t unitToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); }
} // namespace

SDL_Surface *applyTextShadow(SDL_Surface *src, const SDL_PixelFormat *f, SDL_Color color)
{
	const int w = src->w, h = src->h;
	SDL_Surface *dst = SDL_CreateRGBSurface(0, w + 1, h + 1, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
	if (!dst)
	{
		SDL_FreeSurface(src);
		return nullptr;
	}
	SDL_LockSurface(src);
	for (int i = 0; i <= h; ++i)
	{
		auto *row =
		    reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(dst->pixels) + static_cast<size_t>(i) * dst->pitch);
		for (int j = 0; j <= w; ++j)
		{
			const uint32_t s = (i < h && j < w) ? pixelAt(src, j, i) : 0;
			if (i == 0 || j == 0)
			{
				row[j] = s;
				continue;
			}
			// The shadow: black with the alpha of the text pixel one up and one left.
			const uint32_t d = pixelAt(src, j - 1, i - 1) & f->Amask;
			if (i == h || j == w)
			{
				row[j] = d;
				continue;
			}
			const uint8_t sa = alphaOf(s, f), da = alphaOf(d, f);
			if (sa == 255 || da == 0)
			{
				row[j] = s;
				continue;
			}
			const float fa = sa / 255.0f;
			const float out = (da / 255.0f) * (1 - fa) + fa;
			const float k = fa / out;
			row[j] = SDL_MapRGBA(f, unitToByte(color.r / 255.0f * k), unitToByte(color.g / 255.0f * k),
			                     unitToByte(color.b / 255.0f * k), unitToByte(out));
		}
	}
	SDL_UnlockSurface(src);
	SDL_FreeSurface(src);
	return dst;
}

void composeOutline(SDL_Surface *outline, SDL_Surface *text)
{
	SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
	SDL_Rect to{1, 1, text->w, text->h};
	SDL_UpperBlit(text, nullptr, outline, &to);
	SDL_FreeSurface(text);
}
