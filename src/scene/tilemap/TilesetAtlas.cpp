#include "scene/tilemap/TilesetAtlas.h"

#include <algorithm>
#include <cstdint>

namespace TilesetAtlas
{
namespace
{
// Pixels the strip can use in an atlas of w x h: everything but the autotile block above row 928.
int64_t room(int64_t w, int64_t h) { return w * h - int64_t(AutotileAreaWidth) * StripTop; }

// One row a pattern, laid out by hand.
// clang-format off
const Piece pieces[48][4] = {
	{{2,4}, {3,4}, {2,5}, {3,5}},
	{{4,0}, {3,4}, {2,5}, {3,5}},
	{{2,4}, {5,0}, {2,5}, {3,5}},
	{{4,0}, {5,0}, {2,5}, {3,5}},
	{{2,4}, {3,4}, {2,5}, {5,1}},
	{{4,0}, {3,4}, {2,5}, {5,1}},
	{{2,4}, {5,0}, {2,5}, {5,1}},
	{{4,0}, {5,0}, {2,5}, {5,1}},
	{{2,4}, {3,4}, {4,1}, {3,5}},
	{{4,0}, {3,4}, {4,1}, {3,5}},
	{{2,4}, {5,0}, {4,1}, {3,5}},
	{{4,0}, {5,0}, {4,1}, {3,5}},
	{{2,4}, {3,4}, {4,1}, {5,1}},
	{{4,0}, {3,4}, {4,1}, {5,1}},
	{{2,4}, {5,0}, {4,1}, {5,1}},
	{{4,0}, {5,0}, {4,1}, {5,1}},
	{{0,4}, {1,4}, {0,5}, {1,5}},
	{{0,4}, {5,0}, {0,5}, {1,5}},
	{{0,4}, {1,4}, {0,5}, {5,1}},
	{{0,4}, {5,0}, {0,5}, {5,1}},
	{{2,2}, {3,2}, {2,3}, {3,3}},
	{{2,2}, {3,2}, {2,3}, {5,1}},
	{{2,2}, {3,2}, {4,1}, {3,3}},
	{{2,2}, {3,2}, {4,1}, {5,1}},
	{{4,4}, {5,4}, {4,5}, {5,5}},
	{{4,4}, {5,4}, {4,1}, {5,5}},
	{{4,0}, {5,4}, {4,5}, {5,5}},
	{{4,0}, {5,4}, {4,1}, {5,5}},
	{{2,6}, {3,6}, {2,7}, {3,7}},
	{{4,0}, {3,6}, {2,7}, {3,7}},
	{{2,6}, {5,0}, {2,7}, {3,7}},
	{{4,0}, {5,0}, {2,7}, {3,7}},
	{{0,4}, {5,4}, {0,5}, {5,5}},
	{{2,2}, {3,2}, {2,7}, {3,7}},
	{{0,2}, {1,2}, {0,3}, {1,3}},
	{{0,2}, {1,2}, {0,3}, {5,1}},
	{{4,2}, {5,2}, {4,3}, {5,3}},
	{{4,2}, {5,2}, {4,1}, {5,3}},
	{{4,6}, {5,6}, {4,7}, {5,7}},
	{{4,0}, {5,6}, {4,7}, {5,7}},
	{{0,6}, {1,6}, {0,7}, {1,7}},
	{{0,6}, {5,0}, {0,7}, {1,7}},
	{{0,2}, {5,2}, {0,3}, {5,3}},
	{{0,2}, {1,2}, {0,7}, {1,7}},
	{{0,6}, {5,6}, {0,7}, {5,7}},
	{{4,2}, {5,2}, {4,7}, {5,7}},
	{{0,2}, {5,2}, {0,7}, {5,7}},
	{{0,0}, {1,0}, {0,1}, {1,1}},
};
// clang-format on

// Column c of the strip and the row inside the atlas where strip position s lies.
Vec2i stripPlace(int64_t s, int atlasHeight)
{
	// The first three columns offer just the rows below StripTop. With an atlas height of 1024
	// that is 96 rows each: position 100 lies in column 1 at row 932, and position 300 is past the
	// 288 and lies in column 3 at row 12.
	const int64_t colH = atlasHeight - StripTop;
	if (colH > 0 && s < 3 * colH)
		return Vec2i{int(s / colH), int(StripTop + s % colH)};
	const int64_t rest = s - 3 * std::max<int64_t>(colH, 0);
	return Vec2i{int(3 + rest / atlasHeight), int(rest % atlasHeight)};
}
} // namespace

Vec2i computeAtlasSize(int tilesetHeight, int maxSize)
{
	// The pixels of the whole strip, in 64 bits. A tileset 1600 high needs 409600: with a limit of
	// 4096 the result is 384 x 2016, with a limit of 1024 it is 768 x 1024.
	const int64_t need = int64_t(256) * std::max(tilesetHeight, 0);
	if (maxSize < StripTop)
		return Vec2i{-1, -1};
	int64_t h = StripTop;
	while (room(AutotileAreaWidth, h) < need && h + 32 <= maxSize)
		h += 32;
	if (room(AutotileAreaWidth, h) >= need)
		return Vec2i{AutotileAreaWidth, int(h)};
	int64_t w = AutotileAreaWidth;
	while (w + ColumnWidth <= maxSize && room(w, h) < need)
		w += ColumnWidth;
	if (room(w, h) >= need)
		return Vec2i{int(w), int(h)};
	return Vec2i{-1, -1};
}

std::vector<StripCut> stripCuts(int tilesetHeight, Vec2i atlasSize)
{
	std::vector<StripCut> cuts;
	const int colH = atlasSize.y - StripTop;
	int column = 0, columnRow = colH > 0 ? StripTop : 0;
	auto nextColumn = [&] {
		++column;
		columnRow = column < 3 && colH > 0 ? StripTop : 0;
	};
	// At the minimum height there is nothing below the autotile block, so the strip begins in the
	// first full column.
	if (colH <= 0)
		column = 3;
	for (int half = 0; half < 2; ++half)
	{
		int row = 0;
		while (row < tilesetHeight)
		{
			// A cut ends at the end of the half or at the bottom of the column, whichever comes
			// first. The right half goes on where the left one stopped.
			const int n = std::min(tilesetHeight - row, atlasSize.y - columnRow);
			cuts.push_back(StripCut{half * ColumnWidth, row, n, Vec2i{column * ColumnWidth, columnRow}});
			row += n;
			columnRow += n;
			if (columnRow >= atlasSize.y)
				nextColumn();
		}
	}
	return cuts;
}

Vec2i tilesetTilePosition(int tx, int ty, int tilesetHeight, Vec2i atlasSize)
{
	const int px = 32 * tx;
	// The right half starts tilesetHeight further along the strip. Tile (5, 1) of a tileset 64
	// high is at position 96; in an atlas 1024 high that is column 1, row 928, so pixel (160,
	// 928).
	const int64_t s = int64_t(32) * ty + (px >= ColumnWidth ? tilesetHeight : 0);
	const Vec2i place = stripPlace(s, atlasSize.y);
	return Vec2i{ColumnWidth * place.x + px % ColumnWidth, place.y};
}

const Piece (&autotilePieces(int pattern))[4] { return pieces[std::clamp(pattern, 0, 47)]; }
} // namespace TilesetAtlas
