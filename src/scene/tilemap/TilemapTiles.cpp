/*
 * Turns the visible window of a tile map into textured quads, sorted into a ground list and one
 * list per window row. readTilemapTiles() walks the cells and layers, picks the list from the
 * tile's priority and leaves the quad itself to the autotile or the tileset helper.
 */
#include "scene/tilemap/TilemapTiles.h"

#include "scene/Table.h"
#include "scene/tilemap/TileQuads.h"
#include "scene/tilemap/TilesetAtlas.h"

namespace
{
RectF cellRect(int col, int row) { return RectF{float(col * 32), float(row * 32), 32, 32}; }

void autotileQuads(std::vector<TexVertex> &out, int id, int col, int row, const TilemapTilesInput &in)
{
	// Ids 48..383 are autotiles, 48 patterns each: id 100 is autotile 1, pattern 4, whose block
	// starts at atlas row 128.
	const int k = id / 48 - 1;
	const Vec2i size = in.autotileSizes[size_t(k)];
	if (size.x <= 0 || size.y <= 0)
		return;
	const float by = float(k * 128);
	// A bitmap this small has no pieces to assemble, so its first cell is drawn whole.
	if (size.x <= 128 && size.y <= 32)
	{
		appendTileQuad(out, RectF{0, by, 32, 32}, cellRect(col, row));
		return;
	}
	const auto &pieces = TilesetAtlas::autotilePieces(id % 48);
	for (int q = 0; q < 4; ++q)
	{
		// Half a texel is left out on each side, so that filtering does not pick up neighbouring
		// pieces.
		const RectF tex{16.f * float(pieces[q].c) + 0.5f, by + 16.f * float(pieces[q].r) + 0.5f, 15, 15};
		const RectF pos{float(col * 32 + 16 * (q % 2)), float(row * 32 + 16 * (q / 2)), 16, 16};
		appendTileQuad(out, tex, pos);
	}
}

void tilesetQuad(std::vector<TexVertex> &out, int id, int col, int row, const TilemapTilesInput &in)
{
	// Eight tiles per row: id 397 is offset 13, so column 5, row 1.
	const int tx = (id - 384) % 8, ty = (id - 384) / 8;
	// Tiles the tileset does not reach (a short or narrow sheet) are not in the atlas.
	if (ty >= in.tilesetHeight / 32 || 32 * tx + 32 > in.tilesetWidth)
		return;
	const Vec2i a = TilesetAtlas::tilesetTilePosition(tx, ty, in.tilesetHeight, in.atlasSize);
	appendTileQuad(out, RectF{float(a.x) + 0.5f, float(a.y) + 0.5f, 31, 31}, cellRect(col, row));
}
} // namespace

void readTilemapTiles(const TilemapTilesInput &in, TilemapTiles &out)
{
	out.ground.clear();
	// The last row with the highest priority lands at index rows - 1 + 5, which still fits.
	out.rows.resize(size_t(in.rows + MaxPriority));
	for (auto &list : out.rows)
		list.clear();
	const Table *map = in.map;
	if (!map || map->xSize() <= 0 || map->ySize() <= 0)
		return;
	for (int col = 0; col < in.cols; ++col)
	{
		const int x = wrapCell(int64_t(col) + in.origin.x, map->xSize());
		for (int row = 0; row < in.rows; ++row)
		{
			const int y = wrapCell(int64_t(row) + in.origin.y, map->ySize());
			for (int layer = 0; layer < map->zSize(); ++layer)
			{
				const int id = map->get(x, y, layer);
				if (id < 48)
					continue;
				const int p = tileTableValue(in.priorities, id);
				if (p < 0 || p > MaxPriority)
					continue;
				std::vector<TexVertex> &list = p == 0 ? out.ground : out.rows[size_t(row + p)];
				if (id < 384)
					autotileQuads(list, id, col, row, in);
				else
					tilesetQuad(list, id, col, row, in);
			}
		}
	}
}
