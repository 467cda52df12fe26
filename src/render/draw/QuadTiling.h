#pragma once
// Tiling and nine-slicing of skin pieces into consecutive quads (four vertices each, corners
// top-left, top-right, bottom-right, bottom-left). Only positions and texture coordinates are
// written; colours are left alone. Each returns the number of quads written; the caller sizes the
// output with tileCount / tileQuadCount first.
#include "render/value/ValueTypes.h"

#include <array>

struct Vertex;

// One quad of `tex` over `pos` (Quad::setRects); returns 1.
int setQuad(Vertex *out, const IntRect &tex, const IntRect &pos);

// Tiles of `tileSize` needed to cover `length`, the last one cut; 0 for a size or length <= 0.
int tileCount(int tileSize, int length);
int tileQuadCount(int tileWidth, int tileHeight, int areaWidth, int areaHeight);

// The tiles of a run of `tileSize` from `start` over `length` that reach into [from, to), on the
// run's own grid (the last one cut where the run ends): where they begin and what they cover.
struct TileSpan
{
	int start = 0;
	int length = 0;
};
TileSpan tilesWithin(int tileSize, int start, int length, int from, int to);

// `source` repeated rightwards from (x, y) over `width`; the last tile is cut, not scaled.
int buildTileRow(const IntRect &source, int width, int x, int y, Vertex *out);
// The same downwards over `height`.
int buildTileColumn(const IntRect &source, int height, int x, int y, Vertex *out);
// `source` repeated over `destination`, row by row; the last row and column are cut.
int buildTileArea(const IntRect &source, const IntRect &destination, Vertex *out);

// The nine pieces of `r` with a 2-pixel border: the corners top-left, top-right, bottom-right,
// bottom-left; the edges left, right, top, bottom; the centre.
std::array<RectF, 9> splitNineSlice(const IntRect &r, float borderX = 2, float borderY = 2);
int setNineSlicePositions(const IntRect &r, Vertex *out);
int setNineSliceTexCoords(const IntRect &r, Vertex *out);
// Both at once for `tex` drawn over `pos`. A side of `pos` shorter than two borders narrows the
// border on both rectangles to half of it, so small rectangles show cut corners and empty middle
// pieces, never negative ones. Nothing is written (0 returned) for an empty or negative `pos`.
int setNineSlice(const IntRect &tex, const IntRect &pos, Vertex *out);
