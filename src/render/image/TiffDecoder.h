#pragma once
// TIFF images through libtiff, read from a game stream. Before any pixel is made, every strip or
// tile the image needs must lie inside the file and hold at least the bytes its compression needs
// for its pixels, and decode to no more than a bounded buffer; a warning or an error while the pixels decode refuses the image, so that a
// damaged file is never shown as a picture of nothing.
#include <SDL_rwops.h>
#include <SDL_surface.h>

#include <cstdint>

// Decodes the first image of the TIFF at the stream's position into an ABGR8888 surface. Null
// when the file is broken or too short for its pixels (IMG_GetError tells why), or, with
// `tooLarge` set, when the image is wider or higher than `maxSize`.
SDL_Surface *decodeTiff(SDL_RWops &ops, int maxSize, bool &tooLarge);

// The fewest bytes a strip or tile of `rawBytes` bytes and `rows` rows can be stored in under
// the compression scheme `compression` (a TIFF tag value): the data of the best ratio it has.
// Schemes whose ratio has no bound need one byte.
uint64_t leastTiffStrileBytes(uint16_t compression, uint64_t rawBytes, uint64_t rows);

// The most bytes one strip or tile may decode to, all its planes together: a 4096 x 4096 image of
// 4 bytes a pixel in one strip.
inline constexpr uint64_t MaxStrileBytes = uint64_t(64) << 20;
