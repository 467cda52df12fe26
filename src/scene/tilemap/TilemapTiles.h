#pragma once
// The version-1 map read into quads, without GL: every cell of the window over every layer of
// the map, ground tiles into one list and tiles with a priority into the list of the window row
// whose bottom edge they sort by (their own row plus the priority).
#include "render/gl/Vertex.h"
#include "render/value/ValueTypes.h"

#include <array>
#include <vector>

class Table;

struct TilemapTilesInput
{
	const Table *map = nullptr;
	const Table *priorities = nullptr;
	// Map cell shown in window cell (0, 0), and the window's size in cells.
	Vec2i origin;
	int cols = 0, rows = 0;
	// The tileset as the atlas holds it: its width, its height rounded down to whole tiles, and
	// the atlas size (TilesetAtlas).
	int tilesetWidth = 0, tilesetHeight = 0;
	Vec2i atlasSize;
	// Each autotile bitmap's size; (0, 0) for one that is unset or disposed (its tiles are left out).
	std::array<Vec2i, 7> autotileSizes{};
};

struct TilemapTiles
{
	std::vector<TexVertex> ground;
	// One list per window row index, rows + 5 of them.
	std::vector<std::vector<TexVertex>> rows;
};

// Priorities that move a tile into a later row list; anything else (negative, above) hides it.
inline constexpr int MaxPriority = 5;

// Empties `out` and fills it; `out.rows` gets input.rows + 5 lists.
void readTilemapTiles(const TilemapTilesInput &input, TilemapTiles &out);
