#include "render/image/ImageLoad.h"

#include "render/image/AllocationLimit.h"
#include "render/image/GifDecoder.h"
#include "render/image/JpegScans.h"
#include "render/image/SvgWork.h"
#include "render/image/TiffDecoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
// How a decoder's reads meet the end of the file.
enum class EndReads
{
	// It asks for what the file must hold: a read the file cannot fill means it needs bytes that
	// are not there.
	Never,
	// It reads through a buffer of its own, so the last fill comes up short; only a read that
	// gets nothing at all is one beyond the data.
	LastBlock,
	// It reads the whole file and keeps what each read returned: reading until nothing comes is
	// how it finds the end.
	UntilNothing,
};

// Who decodes a format.
enum class Route
{
	Library,
	// The image library's GIF decoder frees memory it never allocated on damaged files.
	Giflib,
	// The image library decodes TIFF files on past errors, into pictures of nothing.
	Libtiff,
	// Not decoded at all, with the text of `Decoder::refusal`.
	Refused,
};

// The image library's decoders in the order in which it tries them, each with the test of its
// signature. TGA has none and is taken when the name says so, before any other.
struct Decoder
{
	const char *name;
	int (*is)(SDL_RWops *);
	SDL_Surface *(*load)(SDL_RWops *);
	EndReads endReads;
	Route route = Route::Library;
	const char *refusal = nullptr;
};

const Decoder Tga{"TGA", nullptr, IMG_LoadTGA_RW, EndReads::Never};
const Decoder BySignature[] = {
    {"CUR", IMG_isCUR, IMG_LoadCUR_RW, EndReads::Never},
    {"ICO", IMG_isICO, IMG_LoadICO_RW, EndReads::Never},
    {"BMP", IMG_isBMP, IMG_LoadBMP_RW, EndReads::Never},
    {"GIF", IMG_isGIF, nullptr, EndReads::Never, Route::Giflib},
    {"JPG", IMG_isJPG, IMG_LoadJPG_RW, EndReads::LastBlock},
    // Amiga IFF: the decoder writes out of its buffers for plane counts of 14 and more, and for
    // 24 planes with a colour map.
    {"LBM", IMG_isLBM, nullptr, EndReads::Never, Route::Refused, "IFF ILBM images are not loaded"},
    {"PCX", IMG_isPCX, IMG_LoadPCX_RW, EndReads::Never},
    {"PNG", IMG_isPNG, IMG_LoadPNG_RW, EndReads::Never},
    {"PNM", IMG_isPNM, IMG_LoadPNM_RW, EndReads::Never},
    {"SVG", IMG_isSVG, IMG_LoadSVG_RW, EndReads::UntilNothing},
    {"TIF", IMG_isTIF, nullptr, EndReads::Never, Route::Libtiff},
    // GIMP's working format: the decoder makes canvas, layers and tiles in whatever sizes the
    // file states and does not check that it got the memory, so a forged file takes gigabytes
    // or crashes the game. Games ship finished images.
    {"XCF", IMG_isXCF, nullptr, EndReads::Never, Route::Refused, "GIMP XCF images are not loaded"},
    // The decoder follows a null pointer for a pixel whose characters the colour table lacks.
    {"XPM", IMG_isXPM, nullptr, EndReads::Never, Route::Refused, "XPM images are not loaded"},
    {"XV", IMG_isXV, IMG_LoadXV_RW, EndReads::Never},
    {"WEBP", IMG_isWEBP, IMG_LoadWEBP_RW, EndReads::Never},
    {"QOI", IMG_isQOI, IMG_LoadQOI_RW, EndReads::UntilNothing},
};

const Decoder *pickDecoder(SDL_RWops &ops, const char *ext)
{
	if (ext && strcasecmp(ext, "tga") == 0)
		return &Tga;
	for (const Decoder &d : BySignature)
		if (d.is(&ops))
			return &d;
	return nullptr;
}

// Between a decoder and the game stream: notes reads beyond the end of the data. The game
// streams clear what a read could not fill (so that a decoder which ignores what its reads
// return sees zeros, not stale bytes), and such a decoder goes on making pixels of them.
struct EndWatch
{
	SDL_RWops *inner;
	EndReads endReads;
	bool pastTheEnd = false;
};

EndWatch &watchOf(SDL_RWops *ops) { return *static_cast<EndWatch *>(ops->hidden.unknown.data1); }

size_t SDLCALL watchRead(SDL_RWops *ops, void *buffer, size_t size, size_t count)
{
	EndWatch &w = watchOf(ops);
	const size_t got = SDL_RWread(w.inner, buffer, size, count);
	if (got < count && (w.endReads == EndReads::Never || (w.endReads == EndReads::LastBlock && got == 0)))
		w.pastTheEnd = true;
	return got;
}

Sint64 SDLCALL watchSize(SDL_RWops *ops) { return SDL_RWsize(watchOf(ops).inner); }
Sint64 SDLCALL watchSeek(SDL_RWops *ops, Sint64 offset, int whence)
{
	return SDL_RWseek(watchOf(ops).inner, offset, whence);
}
size_t SDLCALL watchWrite(SDL_RWops *, const void *, size_t, size_t) { return 0; }
int SDLCALL watchClose(SDL_RWops *) { return 0; }

SDL_RWops watchingStream(EndWatch &watch)
{
	SDL_RWops ops{};
	ops.size = watchSize;
	ops.seek = watchSeek;
	ops.read = watchRead;
	ops.write = watchWrite;
	ops.close = watchClose;
	ops.type = SDL_RWOPS_UNKNOWN;
	ops.hidden.unknown.data1 = &watch;
	return ops;
}

// Runs the decoder, with no allocation beyond what an image within the limit takes. An image it
// made after an allocation was refused, or after reading beyond the data, is refused.
SDL_Surface *decode(const Decoder &decoder, SDL_RWops &ops, int maxSize, bool &tooLarge)
{
	EndWatch watch{&ops, decoder.endReads};
	SDL_RWops watched = watchingStream(watch);
	SDL_Surface *surface;
	{
		AllocationLimit limit(AllocationLimit::forImages(maxSize));
		surface = decoder.route == Route::Giflib    ? decodeGif(watched, maxSize, tooLarge)
		          : decoder.route == Route::Libtiff ? decodeTiff(watched, maxSize, tooLarge)
		                                            : decoder.load(&watched);
		if (limit.exceeded())
		{
			SDL_FreeSurface(surface);
			tooLarge = true;
			IMG_SetError("%s image that asks for more memory than its size limit allows", decoder.name);
			return nullptr;
		}
	}
	if (surface && watch.pastTheEnd)
	{
		SDL_FreeSurface(surface);
		IMG_SetError("%s image whose data ends before its pixels", decoder.name);
		return nullptr;
	}
	return surface;
}

// Walks the packets of a run-length TGA from `layout.pixelOffset`: whether the file holds every
// byte the decoder reads for its pixels. (The decoder reads on past the end whatever its reads
// return, a pixel a read, and would take seconds over zeros.) The stream is left anywhere.
bool packetsCoverPixels(SDL_RWops &ops, Sint64 start, const TgaLayout &layout)
{
	if (SDL_RWseek(&ops, start + layout.pixelOffset, RW_SEEK_SET) < 0)
		return false;
	std::vector<uint8_t> buffer(64 * 1024);
	size_t at = 0, got = 0;
	int64_t left = layout.pixels, skip = 0;
	while (left > 0 || skip > 0)
	{
		if (at == got)
		{
			got = SDL_RWread(&ops, buffer.data(), 1, buffer.size());
			at = 0;
			if (got == 0)
				return false;
		}
		if (skip > 0)
		{
			const size_t n = size_t(std::min<int64_t>(skip, int64_t(got - at)));
			at += n;
			skip -= n;
			continue;
		}
		const uint8_t packet = buffer[at++];
		const int64_t count = std::min<int64_t>((packet & 0x7F) + 1, left);
		// A run holds one pixel; a plain packet all of them, of which the decoder reads only as
		// many as the image still needs.
		skip = (packet & 0x80) ? layout.bytesPerPixel : count * layout.bytesPerPixel;
		left -= count;
	}
	return true;
}

// The checks of what the header promises, before the decoder runs.
bool headerFits(const Decoder &decoder, SDL_RWops &ops, Sint64 start, const std::vector<uint8_t> &head, const char *ext,
                int maxSize, bool &tooLarge)
{
	const auto size = declaredImageSize(head.data(), head.size(), ext);
	if (size && (size->width > maxSize || size->height > maxSize))
	{
		tooLarge = true;
		IMG_SetError("Image of %lldx%lld pixels", (long long)size->width, (long long)size->height);
		return false;
	}
	const Sint64 length = SDL_RWsize(&ops) - start;
	const auto tga = &decoder == &Tga ? tgaLayout(head.data(), head.size()) : std::nullopt;
	const auto reading = tga ? std::nullopt : leastImageFileSize(head.data(), head.size(), decoder.name);
	// A size beyond the limit is told as such, before the file is found short.
	if (reading && (reading->size.width > maxSize || reading->size.height > maxSize))
	{
		tooLarge = true;
		IMG_SetError("Image of %lldx%lld pixels", (long long)reading->size.width, (long long)reading->size.height);
		return false;
	}
	const auto least = tga       ? std::optional<int64_t>(tga->leastFileSize)
	                   : reading ? std::optional<int64_t>(reading->bytes)
	                             : std::nullopt;
	if (length >= 0 && least && length < *least)
	{
		IMG_SetError("%s file of %lld bytes, too short for its pixels (%lld bytes at least)", decoder.name,
		             (long long)length, (long long)*least);
		return false;
	}
	if (decoder.load == IMG_LoadSVG_RW)
	{
		// The decoder reads the whole text anyway, to its end whatever the stream's size says.
		std::string text;
		for (size_t got = 1; got > 0;)
		{
			const size_t at = text.size();
			text.resize(at + 64 * 1024);
			got = SDL_RWread(&ops, text.data() + at, 1, 64 * 1024);
			text.resize(at + got);
		}
		if (SDL_RWseek(&ops, start, RW_SEEK_SET) != start)
			return false;
		const auto refusal = svgWorkRefusal(text, maxSize);
		if (refusal)
			IMG_SetError("%s", refusal->c_str());
		return !refusal;
	}
	if (decoder.load == IMG_LoadJPG_RW)
	{
		const auto shortfall = jpegScanShortfall(ops);
		if (SDL_RWseek(&ops, start, RW_SEEK_SET) != start)
			return false;
		if (shortfall)
			IMG_SetError("%s", shortfall->c_str());
		return !shortfall;
	}
	if (decoder.load == IMG_LoadWEBP_RW && size && size->width * size->height > UnboundedCodingMaxPixels)
	{
		IMG_SetError("WEBP image of %lld pixels (at most %lld)", (long long)(size->width * size->height),
		             (long long)UnboundedCodingMaxPixels);
		return false;
	}
	if (!tga || length < 0)
		return true;
	const bool covered = !tga->runLength || packetsCoverPixels(ops, start, *tga);
	if (SDL_RWseek(&ops, start, RW_SEEK_SET) != start)
		return false;
	if (!covered)
		IMG_SetError("TGA file whose packets end before its pixels");
	return covered;
}
} // namespace

SDL_Surface *loadImage(SDL_RWops &ops, const char *ext, int maxSize, bool &tooLarge)
{
	tooLarge = false;
	const Sint64 start = SDL_RWtell(&ops);
	if (start < 0)
	{
		IMG_SetError("Can't seek in this data source");
		return nullptr;
	}
	std::vector<uint8_t> head(ImageHeaderPeekBytes);
	head.resize(SDL_RWread(&ops, head.data(), 1, head.size()));
	if (SDL_RWseek(&ops, start, RW_SEEK_SET) != start)
		return nullptr;
	const Decoder *decoder = pickDecoder(ops, ext);
	if (!decoder)
	{
		IMG_SetError("Unsupported image format");
		return nullptr;
	}
	if (decoder->route == Route::Refused)
	{
		IMG_SetError("%s", decoder->refusal);
		return nullptr;
	}
	if (!headerFits(*decoder, ops, start, head, ext, maxSize, tooLarge))
		return nullptr;
	SDL_Surface *surface = decode(*decoder, ops, maxSize, tooLarge);
	if (!surface)
		return nullptr;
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

SDL_Surface *toABGR8888(SDL_Surface *surface)
{
	if (!surface || surface->format->format == SDL_PIXELFORMAT_ABGR8888)
		return surface;
	SDL_Surface *converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
	SDL_FreeSurface(surface);
	return converted;
}
