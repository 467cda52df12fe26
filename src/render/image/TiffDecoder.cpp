#include "render/image/TiffDecoder.h"

#include <SDL_image.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
// The stream as libtiff's client: read-only, without a mapping.
tmsize_t readTiff(thandle_t ops, void *buffer, tmsize_t size)
{
	return size <= 0 ? 0 : tmsize_t(SDL_RWread(static_cast<SDL_RWops *>(ops), buffer, 1, size_t(size)));
}
tmsize_t writeTiff(thandle_t, void *, tmsize_t) { return 0; }
toff_t seekTiff(thandle_t ops, toff_t offset, int whence)
{
	const Sint64 at = SDL_RWseek(static_cast<SDL_RWops *>(ops), Sint64(offset), whence);
	return at < 0 ? toff_t(-1) : toff_t(at);
}
int closeTiff(thandle_t) { return 0; }
toff_t sizeTiff(thandle_t ops)
{
	const Sint64 size = SDL_RWsize(static_cast<SDL_RWops *>(ops));
	return size < 0 ? 0 : toff_t(size);
}
int mapTiff(thandle_t, void **, toff_t *) { return 0; }
void unmapTiff(thandle_t, void *, toff_t) {}

// What libtiff said about this file, kept per file (its global handlers are shared by threads).
struct Messages
{
	std::string first;
	// Warnings count only once the pixels are read: reading the directory warns about tags it
	// does not know, which ordinary files have.
	bool decoding = false;
	bool failed = false;
};

int note(Messages &m, const char *module, const char *format, va_list args)
{
	if (m.first.empty())
	{
		char text[256];
		vsnprintf(text, sizeof text, format, args);
		m.first = module ? std::string(module) + ": " + text : text;
	}
	m.failed = true;
	return 1; // handled: the global handlers stay silent
}

int onError(TIFF *, void *data, const char *module, const char *format, va_list args)
{
	return note(*static_cast<Messages *>(data), module, format, args);
}

int onWarning(TIFF *, void *data, const char *module, const char *format, va_list args)
{
	Messages &m = *static_cast<Messages *>(data);
	return m.decoding ? note(m, module, format, args) : 1;
}

struct TiffClose
{
	void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};
struct OptionsFree
{
	void operator()(TIFFOpenOptions *options) const { TIFFOpenOptionsFree(options); }
};

SDL_Surface *fail(const Messages &m, const char *what)
{
	IMG_SetError("TIFF %s%s%s", what, m.first.empty() ? "" : ": ", m.first.c_str());
	return nullptr;
}

// Why the strips or tiles cannot hold the image, or null when they can: each must lie inside the
// file and be long enough for its pixels, and none may decode to more than `MaxStrileBytes`.
const char *strileShortfall(TIFF *tiff, uint32_t height, uint64_t fileSize)
{
	uint16_t compression = COMPRESSION_NONE;
	TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
	const bool tiled = TIFFIsTiled(tiff);
	const uint32_t count = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
	uint32_t rowsPerStrip = height, tileLength = 0;
	if (tiled)
		TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength);
	else
		TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
	rowsPerStrip = std::min(rowsPerStrip, height);
	if (count == 0 || (tiled ? tileLength == 0 : rowsPerStrip == 0))
		return "file without strips or tiles";
	uint16_t config = PLANARCONFIG_CONTIG, samples = 1;
	TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &config);
	TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
	const uint64_t planes = config == PLANARCONFIG_SEPARATE ? std::max<uint16_t>(samples, 1) : 1;
	const uint64_t stripsPerPlane = (uint64_t(height) + rowsPerStrip - 1) / rowsPerStrip;
	for (uint32_t i = 0; i < count; ++i)
	{
		uint64_t rows = tileLength, raw = tiled ? uint64_t(TIFFTileSize64(tiff)) : 0;
		if (!tiled)
		{
			// The last strip of each plane holds only the rows that are left.
			const uint64_t first = (i % stripsPerPlane) * rowsPerStrip;
			rows = first < height ? std::min<uint64_t>(rowsPerStrip, height - first) : 0;
			raw = uint64_t(TIFFVStripSize64(tiff, uint32_t(rows)));
		}
		// The reader clears a buffer of a whole strip or tile (of every plane, for planes) before
		// it decodes into it.
		if (raw * planes > MaxStrileBytes)
			return "file whose strips or tiles are too large to decode";
		const uint64_t offset = TIFFGetStrileOffset(tiff, i), bytes = TIFFGetStrileByteCount(tiff, i);
		if (bytes == 0 || offset > fileSize || bytes > fileSize - offset ||
		    bytes < leastTiffStrileBytes(compression, raw, rows))
			return "file whose strips or tiles are missing or too short for its pixels";
	}
	return nullptr;
}
} // namespace

uint64_t leastTiffStrileBytes(uint16_t compression, uint64_t rawBytes, uint64_t rows)
{
	// The most bytes one stored byte can stand for.
	uint64_t ratio = 0;
	switch (compression)
	{
	case COMPRESSION_NONE: ratio = 1; break;
	case COMPRESSION_PACKBITS: // a run: two bytes for 128
		ratio = 64;
		break;
	case COMPRESSION_LZW: // a code of 12 bits for a string of at most 4096 bytes
		ratio = 4096 * 8 / 12 + 1;
		break;
	case COMPRESSION_DEFLATE:
	case COMPRESSION_ADOBE_DEFLATE: // 258 bytes a match of at least two bits
		ratio = 1032;
		break;
	case COMPRESSION_ZSTD: // a block of one repeated byte: 4 bytes for 128 KB
		ratio = 32768;
		break;
	case COMPRESSION_JPEG:
	case COMPRESSION_OJPEG: // a block of 8 x 8 samples of up to 2 bytes in at least one bit
		ratio = 1024;
		break;
	case COMPRESSION_CCITTRLE:
	case COMPRESSION_CCITTRLEW:
	case COMPRESSION_CCITTFAX3:
	case COMPRESSION_CCITTFAX4: // a row the same as the one above in one bit
		return std::max<uint64_t>(1, (rows + 7) / 8);
	default: return 1;
	}
	return std::max<uint64_t>(1, (rawBytes + ratio - 1) / ratio);
}

SDL_Surface *decodeTiff(SDL_RWops &ops, int maxSize, bool &tooLarge)
{
	const Sint64 start = SDL_RWtell(&ops), end = SDL_RWsize(&ops);
	Messages messages;
	std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
	if (!options)
		return fail(messages, "options could not be made");
	TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &messages);
	TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, &messages);
	// No buffer of libtiff's own beyond the largest image allowed.
	TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(maxSize) * maxSize * 4 + 1024 * 1024);
	std::unique_ptr<TIFF, TiffClose> tiff(TIFFClientOpenExt("image", "rm", &ops, readTiff, writeTiff, seekTiff,
	                                                        closeTiff, sizeTiff, mapTiff, unmapTiff, options.get()));
	if (!tiff)
		return fail(messages, "file that does not open");
	uint32_t width = 0, height = 0;
	TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
	TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
	if (width > uint32_t(maxSize) || height > uint32_t(maxSize))
	{
		tooLarge = true;
		IMG_SetError("Image of %ux%u pixels", unsigned(width), unsigned(height));
		return nullptr;
	}
	if (width == 0 || height == 0)
		return fail(messages, "image without pixels");
	if (start < 0 || end < start)
		return fail(messages, "file of unknown length");
	if (const char *shortfall = strileShortfall(tiff.get(), height, uint64_t(end - start)))
		return fail(messages, shortfall);
	char why[1024] = "";
	if (!TIFFRGBAImageOK(tiff.get(), why))
		return fail(messages, why[0] ? why : "image that cannot be converted");

	// Zeroed by the system: pages that a decoder failing early never writes cost nothing.
	auto *pixels = static_cast<uint32_t *>(SDL_calloc(size_t(width) * height, 4));
	if (!pixels)
	{
		SDL_OutOfMemory();
		return fail(messages, "image without the memory for its pixels");
	}
	messages.decoding = true;
	if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, pixels, ORIENTATION_TOPLEFT, 1) || messages.failed)
	{
		SDL_free(pixels);
		return fail(messages, "image whose pixels do not decode");
	}
	SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, int(width), int(height), 32, int(width) * 4,
	                                                          SDL_PIXELFORMAT_ABGR8888);
	if (!surface)
	{
		SDL_free(pixels);
		return nullptr;
	}
	// The surface owns the pixels from now on: SDL_FreeSurface frees them with SDL_free.
	surface->flags &= ~SDL_PREALLOC;
	return surface;
}
