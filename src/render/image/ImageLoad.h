#pragma once
// Image decoding for bitmaps: each file goes to the decoder the image library would pick for it
// (GIF to giflib, TIFF to libtiff), after the checks of what its header promises.
#include "render/image/ImageHeader.h"

#include <SDL_rwops.h>
#include <SDL_surface.h>

// Decodes the image of `ops` (from its current position; the stream is not closed) into a surface
// in the bitmaps' pixel format. Null when it does not decode (IMG_GetError tells why) or, with
// `tooLarge` set, when its size, declared or decoded, exceeds `maxSize` on either side. Refused
// without decoding: GIMP's XCF files, and TGA files and JPEG scans too short for the pixels they
// declare. An image whose decoder read beyond the end of the data is refused as well.
SDL_Surface *loadImage(SDL_RWops &ops, const char *ext, int maxSize, bool &tooLarge);

// A surface in ABGR8888 (4 bytes R, G, B, A in memory order); frees the given one. Null in, or a
// failed conversion, gives null.
SDL_Surface *toABGR8888(SDL_Surface *surface);
