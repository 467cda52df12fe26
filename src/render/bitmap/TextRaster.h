#pragma once
// CPU-side steps of drawing text into a bitmap: the text is one line, and a shadow is the text
// laid over its own black copy shifted by one pixel. No GL here, so it is tested on plain surfaces.
#include <SDL_pixels.h>
#include <SDL_surface.h>
#include <string>
#include <utility>

// A copy in which every CR and LF byte is a blank.
std::string flattenLineBreaks(const char *text);

// The first code point (16-bit) and the position after it; 0xFFFF and no advance for empty or
// malformed text.
std::pair<unsigned, size_t> decodeFirstUtf8(const char *text);

// Returns a surface one pixel wider and higher: the text over a black copy of itself shifted by
// (1, 1). Frees `surface`. `format` is the surface's pixel format; `color` the text colour.
// Returns null (and frees nothing more) when the new surface cannot be made.
SDL_Surface *applyTextShadow(SDL_Surface *surface, const SDL_PixelFormat *format, SDL_Color color);

// Lays `text` over `outline` at (1, 1) and frees `text`.
void composeOutline(SDL_Surface *outline, SDL_Surface *text);
