#include "render/ImageLoad.h"

#include <SDL_image.h>

#include "core/LittleEndian.h"
#include "render/TextRaster.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <strings.h>

namespace
{
uint32_t be16(const uint8_t *p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t *p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le24(const uint8_t *p) { return uint32_t(getLE16(p)) | uint32_t(p[2]) << 16; }

bool startsWith(const uint8_t *data, size_t length, const char *magic, size_t offset = 0)
{
	const size_t n = strlen(magic);
	return length >= offset + n && memcmp(data + offset, magic, n) == 0;
}

std::optional<DeclaredSize> png(const uint8_t *d, size_t n)
{
	// The signature, then the IHDR chunk: length, type, width, height.
	if (n < 24 || !startsWith(d, n, "IHDR", 12))
		return std::nullopt;
	return DeclaredSize{be32(d + 16), be32(d + 20)};
}

std::optional<DeclaredSize> bmp(const uint8_t *d, size_t n)
{
	if (n < 18 + 4)
		return std::nullopt;
	const uint32_t headerSize = getLE32(d + 14);
	if (headerSize == 12) // the old core header: 16-bit sizes
		return n < 26 ? std::nullopt : std::optional<DeclaredSize>(DeclaredSize{getLE16(d + 18), getLE16(d + 20)});
	if (n < 26)
		return std::nullopt;
	// Heights are negative for top-down images.
	const int64_t w = int32_t(getLE32(d + 18)), h = int32_t(getLE32(d + 22));
	return DeclaredSize{w < 0 ? -w : w, h < 0 ? -h : h};
}

// The logical screen, or any frame within the bytes given that reaches beyond it: decoders
// allocate for the frame, and one whose first frame is empty or broken goes on to the next.
std::optional<DeclaredSize> gif(const uint8_t *d, size_t n)
{
	if (n < 13)
		return std::nullopt;
	DeclaredSize size{getLE16(d + 6), getLE16(d + 8)};
	size_t at = 13;
	if (d[10] & 0x80) // global colour table
		at += 3u << ((d[10] & 7) + 1);
	// Sub-blocks up to an empty one.
	auto skipBlocks = [&] {
		while (at < n && d[at] != 0)
			at += 1 + d[at];
		++at;
	};
	// Extension blocks (a label, then sub-blocks) and frames are walked to the trailer; any stray
	// byte is skipped, as decoders do.
	while (at < n && d[at] != 0x3B)
	{
		if (d[at] == 0x21)
		{
			at += 2;
			skipBlocks();
			continue;
		}
		if (d[at] != 0x2C)
		{
			++at;
			continue;
		}
		if (at + 9 > n)
			break;
		size.width = std::max<int64_t>(size.width, int64_t(getLE16(d + at + 1)) + getLE16(d + at + 5));
		size.height = std::max<int64_t>(size.height, int64_t(getLE16(d + at + 3)) + getLE16(d + at + 7));
		if (at + 10 > n)
			break;
		const uint8_t flags = d[at + 9];
		at += 10;
		if (flags & 0x80) // local colour table
			at += 3u << ((flags & 7) + 1);
		++at; // the code size
		skipBlocks();
	}
	return size;
}

// Walks the marker segments up to the first start-of-frame header.
std::optional<DeclaredSize> jpeg(const uint8_t *d, size_t n)
{
	size_t at = 2;
	while (at + 4 <= n)
	{
		if (d[at] != 0xFF)
			return std::nullopt;
		const uint8_t marker = d[at + 1];
		if (marker == 0xFF) // fill byte
		{
			++at;
			continue;
		}
		if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
		{
			at += 2;
			continue;
		}
		const size_t segment = be16(d + at + 2);
		const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
		if (frame)
		{
			if (at + 9 > n)
				return std::nullopt;
			return DeclaredSize{be16(d + at + 7), be16(d + at + 5)};
		}
		if (marker == 0xDA || segment < 2) // scan data before any frame header: not a usable file
			return std::nullopt;
		at += 2 + segment;
	}
	return std::nullopt;
}

std::optional<DeclaredSize> webp(const uint8_t *d, size_t n)
{
	if (n < 30)
		return std::nullopt;
	if (startsWith(d, n, "VP8X", 12))
		return DeclaredSize{int64_t(le24(d + 24)) + 1, int64_t(le24(d + 27)) + 1};
	if (startsWith(d, n, "VP8L", 12))
	{
		// 14 bits each, less one, after the one-byte signature.
		const uint32_t bits = getLE32(d + 21);
		return DeclaredSize{int64_t(bits & 0x3FFF) + 1, int64_t((bits >> 14) & 0x3FFF) + 1};
	}
	if (startsWith(d, n, "VP8 ", 12))
		return DeclaredSize{getLE16(d + 26) & 0x3FFF, getLE16(d + 28) & 0x3FFF};
	return std::nullopt;
}

std::optional<DeclaredSize> tga(const uint8_t *d, size_t n)
{
	if (n < 18)
		return std::nullopt;
	return DeclaredSize{getLE16(d + 12), getLE16(d + 14)};
}
// The GIF decoder, finding a frame it cannot read, reads on from wherever it stopped, so frames
// may follow that no walk of the file's blocks can see. It reads every frame's header as one
// 9-byte read right after reading the 1-byte ',' that starts it; this stream between it and the
// file fails that read when the frame reaches beyond the size limit, before anything is made
// for the frame.
struct GifFrameGuard
{
	SDL_RWops *inner;
	int64_t maxSize;
	bool afterComma = false;
	bool refused = false;
};

GifFrameGuard &guardOf(SDL_RWops *ops) { return *static_cast<GifFrameGuard *>(ops->hidden.unknown.data1); }

size_t SDLCALL guardRead(SDL_RWops *ops, void *buffer, size_t size, size_t count)
{
	GifFrameGuard &g = guardOf(ops);
	if (g.refused)
		return 0;
	const size_t got = SDL_RWread(g.inner, buffer, size, count);
	const uint8_t *d = static_cast<const uint8_t *>(buffer);
	const size_t bytes = got * size;
	if (g.afterComma && bytes == 9 &&
	    (int64_t(getLE16(d)) + getLE16(d + 4) > g.maxSize || int64_t(getLE16(d + 2)) + getLE16(d + 6) > g.maxSize))
	{
		g.refused = true;
		SDL_SetError("GIF frame larger than %lld pixels a side", (long long)g.maxSize);
		return 0;
	}
	g.afterComma = bytes == 1 && d[0] == 0x2C;
	return got;
}

Sint64 SDLCALL guardSize(SDL_RWops *ops) { return SDL_RWsize(guardOf(ops).inner); }
Sint64 SDLCALL guardSeek(SDL_RWops *ops, Sint64 offset, int whence)
{
	return SDL_RWseek(guardOf(ops).inner, offset, whence);
}
size_t SDLCALL guardWrite(SDL_RWops *, const void *, size_t, size_t) { return 0; }
int SDLCALL guardClose(SDL_RWops *) { return 0; }
} // namespace

std::optional<DeclaredSize> declaredImageSize(const uint8_t *data, size_t length, const char *ext)
{
	if (!data)
		return std::nullopt;
	if (startsWith(data, length, "\x89PNG\r\n\x1a\n"))
		return png(data, length);
	if (startsWith(data, length, "BM"))
		return bmp(data, length);
	if (startsWith(data, length, "GIF87a") || startsWith(data, length, "GIF89a"))
		return gif(data, length);
	if (startsWith(data, length, "\xFF\xD8"))
		return jpeg(data, length);
	if (startsWith(data, length, "RIFF") && startsWith(data, length, "WEBP", 8))
		return webp(data, length);
	if (ext && strcasecmp(ext, "tga") == 0)
		return tga(data, length);
	return std::nullopt;
}

SDL_Surface *loadImage(SDL_RWops &ops, const char *ext, int maxSize, bool &tooLarge)
{
	tooLarge = false;
	bool gifHead = false;
	const Sint64 start = SDL_RWtell(&ops);
	if (start >= 0)
	{
		std::vector<uint8_t> head(ImageHeaderPeekBytes);
		const size_t got = SDL_RWread(&ops, head.data(), 1, head.size());
		if (SDL_RWseek(&ops, start, RW_SEEK_SET) != start)
			return nullptr;
		gifHead = startsWith(head.data(), got, "GIF8");
		// A GIF whose logical screen has no area is refused as well: the decoder takes such files
		// down paths that free memory it never allocated.
		if (gifHead && got >= 10 && (getLE16(head.data() + 6) == 0 || getLE16(head.data() + 8) == 0))
		{
			IMG_SetError("GIF with an empty logical screen");
			return nullptr;
		}
		// GIMP's working format is not decoded: the image library's decoder makes canvas, layers
		// and tiles in whatever sizes the file states and does not check that it got the memory,
		// so a forged file takes gigabytes or crashes the game. Games ship finished images.
		if (startsWith(head.data(), got, "gimp xcf "))
		{
			IMG_SetError("GIMP XCF images are not loaded");
			return nullptr;
		}
		const auto size = declaredImageSize(head.data(), got, ext);
		if (size && (size->width > maxSize || size->height > maxSize))
		{
			tooLarge = true;
			return nullptr;
		}
	}
	GifFrameGuard guard{&ops, maxSize};
	SDL_RWops guarded{};
	guarded.size = guardSize;
	guarded.seek = guardSeek;
	guarded.read = guardRead;
	guarded.write = guardWrite;
	guarded.close = guardClose;
	guarded.type = SDL_RWOPS_UNKNOWN;
	guarded.hidden.unknown.data1 = &guard;
	SDL_Surface *surface = IMG_LoadTyped_RW(gifHead ? &guarded : &ops, 0, ext);
	if (!surface)
	{
		tooLarge = guard.refused;
		return nullptr;
	}
	// A format whose header was not read is checked here, before the conversion doubles it.
	if (surface->w > maxSize || surface->h > maxSize)
	{
		SDL_FreeSurface(surface);
		tooLarge = true;
		return nullptr;
	}
	surface = toABGR8888(surface);
	if (!surface)
		IMG_SetError("Error converting image: %s", SDL_GetError());
	return surface;
}
