#pragma once
// What both tilemaps and their readers share: quads as four textured corners in the order the
// shared index buffer draws them, and the wrapping of window cells onto a map that repeats.
#include "render/gl/Vertex.h"
#include "render/value/ValueTypes.h"

#include <cstdint>
#include <vector>

class ShaderBase;
class Table;
struct PooledTarget;

// Appends (left, top), (right, top), (right, bottom), (left, bottom) of `pos` with the matching
// corners of `tex`.
void appendTileQuad(std::vector<TexVertex> &out, const RectF &tex, const RectF &pos);

// `v` wrapped into 0..size-1 (size above 0), in 64 bits so far scrolled origins cannot overflow.
inline int wrapCell(int64_t v, int64_t size)
{
	const int64_t m = v % size;
	return int(m < 0 ? m + size : m);
}

// floor(v / 32) and v mod 32 (0..31), for scroll offsets of any sign.
inline int64_t cellOf(int64_t v) { return v >= 0 ? v / 32 : -((-v + 31) / 32); }
inline int pixelInCell(int64_t v) { return int(v - cellOf(v) * 32); }

// The window of cells a scene of `extent` pixels needs: one more than fit, plus one for a
// partial cell, plus `extra`; bounded so that a huge viewport cannot ask for millions of cells.
int windowCells(int64_t extent, int extra);

// The value at (id, 0, 0) of a per-tile table, or 0 where it holds none (no table, an empty one,
// an id outside it).
int tileTableValue(const Table *table, int id);

// Clears an atlas to transparent, whatever clear colour and scissor test are in force.
void clearAtlas(const PooledTarget &atlas);

// Gives the bound program the atlas: projection, texel factor, translation, texture.
void useAtlas(ShaderBase &shader, GLuint texture, Vec2i atlasSize, Vec2i translation);
