#pragma once
// CPU-side steps of drawing text into a bitmap: the text is one line, and a shadow is the text
// laid over its own black copy shifted by one pixel. No GL here, so it is tested on plain surfaces.
#include <SDL_pixels.h>
#include <SDL_surface.h>
#include <SDL_ttf.h>
#include <cstdint>
#include <functional>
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

// How a line is drawn: the face (its bold and italic already set), the colours and the effects.
struct TextStyle
{
	TTF_Font *ttf;
	SDL_Color color;
	SDL_Color outColor;
	bool pixel, shadow, outline;
	const SDL_PixelFormat *format;
	int size = 0; // the face's point size; 0 when it is not to be changed for a while
};

// The line with its shadow and outline; `plainHeight` gets the height of the text alone. Null
// when SDL_ttf cannot render it.
SDL_Surface *renderStyledLine(const TextStyle &style, const std::string &text, int &plainHeight);

// The next code point of `text` from `pos` (moved past it); malformed bytes become U+FFFD, as
// SDL_ttf draws them.
unsigned nextCodepoint(const std::string &text, size_t &pos);

// Where one glyph of a line falls, in pixels from the pen's start.
struct GlyphPlace
{
	unsigned codepoint;
	int64_t pen;    // the pen position before the glyph, kerning included
	int minX, maxX; // the ink box, relative to the pen
	int minY, maxY; // above and below the baseline
	int advance;    // the pen moves this far, as SDL_ttf moves it (bold widens the box, not this)
};

// The size of a laid-out line: leftmost ink or pen to rightmost, and the line height or the ink
// above and below it where that is taller.
struct LineExtent
{
	int64_t width;
	int height;
};

// Lays `text` out glyph by glyph from the face's metrics, without rendering anything; stops when
// `visit` (if any) returns false, with the extent of the glyphs so far.
LineExtent layOutLine(TTF_Font *ttf, const std::string &text,
                      const std::function<bool(const GlyphPlace &)> &visit = nullptr);

// A window of a line too large to render whole: `columns` x `rows` pixels of the styled line
// squeezed horizontally by `squeeze` (0 < squeeze <= 1). Column j shows the line at
// x = (firstColumn + j + 0.5) / squeeze (the most opaque of a few samples across that column's
// span when squeezed), row i the line's row firstRow + i. Only the glyphs under a sample are
// rendered, one at a time; when those would cost too much to render at the face's size (many
// distinct large glyphs, bold ones above all) and `style.size` is known, they are rendered at a
// smaller size and stretched back, and a squeezed line of hundreds of distinct glyphs is sampled
// once a column. Null when the surface cannot be made.
SDL_Surface *sampleLine(const TextStyle &style, const std::string &text, double firstColumn, double squeeze,
                        int columns, int firstRow, int rows);
