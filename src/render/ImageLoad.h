#pragma once
// Image decoding for bitmaps. The pixel size a file declares in its header is read first, without
// decoding anything, so that a file claiming a size no texture can hold is refused before its
// decoder allocates for it.
#include <SDL_rwops.h>
#include <SDL_surface.h>
#include <cstddef>
#include <cstdint>
#include <optional>

struct DeclaredSize
{
	int64_t width;
	int64_t height;
};

// PNG, BMP, GIF, JPEG (the first frame header within the bytes given) and WebP are recognised by
// their content; TGA, which has no signature, only when `ext` says so. Anything else, or a header
// cut short, gives no size: the decoder then decides, and the size is checked once more after it.
std::optional<DeclaredSize> declaredImageSize(const uint8_t *data, size_t length, const char *ext);

// How many leading bytes of a file `declaredImageSize` wants to see.
inline constexpr size_t ImageHeaderPeekBytes = 64 * 1024;

// Decodes the image of `ops` (from its current position; the stream is not closed) into a surface
// in the bitmaps' pixel format. Null when it does not decode (IMG_GetError tells why) or, with
// `tooLarge` set, when its size, declared or decoded, exceeds `maxSize` on either side. GIMP's XCF
// files, and GIFs whose logical screen has no area, are refused without decoding; a GIF frame
// beyond `maxSize` is refused when the decoder reaches its header, before it is made.
SDL_Surface *loadImage(SDL_RWops &ops, const char *ext, int maxSize, bool &tooLarge);
