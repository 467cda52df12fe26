// Image decoding through the game streams, as Bitmap.new does for game files and for bytes in
// memory: whatever the bytes, the result is a surface within the size limit or a refusal, never
// a hang or an allocation of what a forged header claims (the run's memory limit catches that).
#include "filesystem/ForwardRWops.h"
#include "render/image/ImageLoad.h"

#include <SDL.h>

#include <cstdint>

namespace
{
// The size limit of a small driver: an image the limit allows is decoded whole and converted, so
// the limit must leave that inside the run's memory limit (at the 16384 of llvmpipe an honest
// GIF takes 256 MB for its frame and 1 GB for the conversion, and the fuzzer's memory limit
// counts what the allocator keeps after freeing).
constexpr int MaxSize = 4096;
// The extension hints the file system can pass along: none, then every format handed to a
// decoder (the first four keep the meaning the stored inputs were made with).
const char *const hints[] = {nullptr, "png", "bmp", "tga", "jpg", "webp", "gif", "pcx", "lbm",
                             "pnm",   "xpm", "xv",  "svg", "qoi", "tif",  "ico", "cur"};
constexpr size_t HintCount = sizeof(hints) / sizeof(hints[0]);
} // namespace

// The image library's own decoders lose small blocks on some broken files (a broken SVG leaks 16
// bytes through SDL's allocator); those are theirs, and stacks through them end in SDL's library.
extern "C" const char *__lsan_default_suppressions() { return "leak:libSDL2-2.0.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	// The first byte picks the extension hint the file system would pass along.
	const char *ext = hints[data[0] % HintCount];
	SDL_RWops ops;
	ForwardRWops::fill(ops, SDL_RWFromConstMem(data + 1, int(size - 1)), false);
	bool tooLarge = false;
	SDL_Surface *surface = loadImage(ops, ext, MaxSize, tooLarge);
	SDL_RWclose(&ops);
	if (surface)
	{
		if (tooLarge || surface->w > MaxSize || surface->h > MaxSize ||
		    surface->format->format != SDL_PIXELFORMAT_ABGR8888)
			__builtin_trap();
		SDL_FreeSurface(surface);
	}
	return 0;
}
