#pragma once
// The layout of the version-1 tilemap's atlas, without GL: the four animation frames of the seven
// autotiles side by side at the top left, and the tileset cut into 128-pixel-wide columns that
// fill what is left (rows 928 and down of the first three columns, then whole columns to the
// right). The tileset's left half (x 0..127) comes first, then its right half, as one strip.
#include "render/value/ValueTypes.h"

#include <vector>

namespace TilesetAtlas
{
// Where the autotile frames end and the tileset columns begin.
inline constexpr int AutotileAreaWidth = 384;
inline constexpr int AutotileAreaHeight = 896;
inline constexpr int StripTop = 928;
inline constexpr int ColumnWidth = 128;

// The atlas size for a tileset of `tilesetHeight` rows (already a multiple of 32): the height
// grows first in steps of 32 from 928, never past `maxSize`, then the width in steps of 128.
// (-1, -1) when nothing within `maxSize` holds it.
Vec2i computeAtlasSize(int tilesetHeight, int maxSize);

// One copy of the tileset into the atlas: `height` rows of the half that starts at source x
// `sourceX`, from source row `sourceY` to atlas (x, y).
struct StripCut
{
	int sourceX, sourceY, height;
	Vec2i target;
};
// The cuts that place the strip of a tileset `tilesetHeight` high into an atlas of `atlasSize`.
std::vector<StripCut> stripCuts(int tilesetHeight, Vec2i atlasSize);

// The atlas pixel of tileset tile column tx (0..7), row ty (0..tilesetHeight/32 - 1).
Vec2i tilesetTilePosition(int tx, int ty, int tilesetHeight, Vec2i atlasSize);

// (c, r) in 16-pixel units inside frame 0 of an autotile, for the four quarters (top-left,
// top-right, bottom-left, bottom-right) of autotile pattern 0..47.
struct Piece
{
	int c, r;
};
const Piece (&autotilePieces(int pattern))[4];
} // namespace TilesetAtlas
