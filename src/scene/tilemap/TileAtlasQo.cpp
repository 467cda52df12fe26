#include "scene/tilemap/TileAtlasQo.h"

#include "core/EngineState.h"
#include "render/bitmap/Bitmap.h"
#include "render/draw/Blit.h"
#include "render/gl/GLStateCache.h"
#include "scene/Table.h"
#include "scene/tilemap/TileQuads.h"

#include <SDL_surface.h>
#include <algorithm>

namespace TileAtlasQo
{
namespace
{
// A 16 x 16 quarter of an autotile block, as column and row counted in quarters from the block's
// top left.
struct Piece
{
	int c, r;
};

// One row a pattern, laid out by hand.
// clang-format off
const Piece floorPieces[48][4] = {
	{{2,4}, {1,4}, {2,3}, {1,3}},
	{{2,0}, {1,4}, {2,3}, {1,3}},
	{{2,4}, {3,0}, {2,3}, {1,3}},
	{{2,0}, {3,0}, {2,3}, {1,3}},
	{{2,4}, {1,4}, {2,3}, {3,1}},
	{{2,0}, {1,4}, {2,3}, {3,1}},
	{{2,4}, {3,0}, {2,3}, {3,1}},
	{{2,0}, {3,0}, {2,3}, {3,1}},
	{{2,4}, {1,4}, {2,1}, {1,3}},
	{{2,0}, {1,4}, {2,1}, {1,3}},
	{{2,4}, {3,0}, {2,1}, {1,3}},
	{{2,0}, {3,0}, {2,1}, {1,3}},
	{{2,4}, {1,4}, {2,1}, {3,1}},
	{{2,0}, {1,4}, {2,1}, {3,1}},
	{{2,4}, {3,0}, {2,1}, {3,1}},
	{{2,0}, {3,0}, {2,1}, {3,1}},
	{{0,4}, {1,4}, {0,3}, {1,3}},
	{{0,4}, {3,0}, {0,3}, {1,3}},
	{{0,4}, {1,4}, {0,3}, {3,1}},
	{{0,4}, {3,0}, {0,3}, {3,1}},
	{{2,2}, {1,2}, {2,3}, {1,3}},
	{{2,2}, {1,2}, {2,3}, {3,1}},
	{{2,2}, {1,2}, {2,1}, {1,3}},
	{{2,2}, {1,2}, {2,1}, {3,1}},
	{{2,4}, {3,4}, {2,3}, {3,3}},
	{{2,4}, {3,4}, {2,1}, {3,3}},
	{{2,0}, {3,4}, {2,3}, {3,3}},
	{{2,0}, {3,4}, {2,1}, {3,3}},
	{{2,4}, {1,4}, {2,5}, {1,5}},
	{{2,0}, {1,4}, {2,5}, {1,5}},
	{{2,4}, {3,0}, {2,5}, {1,5}},
	{{2,0}, {3,0}, {2,5}, {1,5}},
	{{0,4}, {3,4}, {0,3}, {3,3}},
	{{2,2}, {1,2}, {2,5}, {1,5}},
	{{0,2}, {1,2}, {0,3}, {1,3}},
	{{0,2}, {1,2}, {0,3}, {3,1}},
	{{2,2}, {3,2}, {2,3}, {3,3}},
	{{2,2}, {3,2}, {2,1}, {3,3}},
	{{2,4}, {3,4}, {2,5}, {3,5}},
	{{2,0}, {3,4}, {2,5}, {3,5}},
	{{0,4}, {1,4}, {0,5}, {1,5}},
	{{0,4}, {3,0}, {0,5}, {1,5}},
	{{0,2}, {3,2}, {0,3}, {3,3}},
	{{0,2}, {1,2}, {0,5}, {1,5}},
	{{0,4}, {3,4}, {0,5}, {3,5}},
	{{2,2}, {3,2}, {2,5}, {3,5}},
	{{0,2}, {3,2}, {0,5}, {3,5}},
	{{0,0}, {1,0}, {0,1}, {1,1}},
};

// Same quarter order as floorPieces, but a block is 2 x 2 tiles and there are 16 shapes, so
// readTile must reject a shape of 16 or more before indexing.
const Piece wallPieces[16][4] = {
	{{2,2}, {1,2}, {2,1}, {1,1}},
	{{0,2}, {1,2}, {0,1}, {1,1}},
	{{2,0}, {1,0}, {2,1}, {1,1}},
	{{0,0}, {1,0}, {0,1}, {1,1}},
	{{2,2}, {3,2}, {2,1}, {3,1}},
	{{0,2}, {3,2}, {0,1}, {3,1}},
	{{2,0}, {3,0}, {2,1}, {3,1}},
	{{0,0}, {3,0}, {0,1}, {3,1}},
	{{2,2}, {1,2}, {2,3}, {1,3}},
	{{0,2}, {1,2}, {0,3}, {1,3}},
	{{2,0}, {1,0}, {2,3}, {1,3}},
	{{0,0}, {1,0}, {0,3}, {1,3}},
	{{2,2}, {3,2}, {2,3}, {3,3}},
	{{0,2}, {3,2}, {0,3}, {3,3}},
	{{2,0}, {3,0}, {2,3}, {3,3}},
	{{0,0}, {3,0}, {0,3}, {3,3}},
};

// A leg of {-1, -1} is an empty quad, still emitted.
const Piece tablePieces[48][6] = {
	{{2,4}, {1,4}, {2,3}, {1,3}, {-1,-1}, {-1,-1}},
	{{2,0}, {1,4}, {2,3}, {1,3}, {-1,-1}, {-1,-1}},
	{{2,4}, {3,0}, {2,3}, {1,3}, {-1,-1}, {-1,-1}},
	{{2,0}, {3,0}, {2,3}, {1,3}, {-1,-1}, {-1,-1}},
	{{2,4}, {1,4}, {2,3}, {1,3}, {-1,-1}, {3,1}},
	{{2,0}, {1,4}, {2,3}, {1,3}, {-1,-1}, {3,1}},
	{{2,4}, {3,0}, {2,3}, {1,3}, {-1,-1}, {3,1}},
	{{2,0}, {3,0}, {2,3}, {1,3}, {-1,-1}, {3,1}},
	{{2,4}, {1,4}, {2,3}, {1,3}, {2,1}, {-1,-1}},
	{{2,0}, {1,4}, {2,3}, {1,3}, {2,1}, {-1,-1}},
	{{2,4}, {3,0}, {2,3}, {1,3}, {2,1}, {-1,-1}},
	{{2,0}, {3,0}, {2,3}, {1,3}, {2,1}, {-1,-1}},
	{{2,4}, {1,4}, {2,3}, {1,3}, {2,1}, {3,1}},
	{{2,0}, {1,4}, {2,3}, {1,3}, {2,1}, {3,1}},
	{{2,4}, {3,0}, {2,3}, {1,3}, {2,1}, {3,1}},
	{{2,0}, {3,0}, {2,3}, {1,3}, {2,1}, {3,1}},
	{{0,4}, {1,4}, {0,3}, {1,3}, {-1,-1}, {-1,-1}},
	{{0,4}, {3,0}, {0,3}, {1,3}, {-1,-1}, {-1,-1}},
	{{0,4}, {1,4}, {0,3}, {1,3}, {-1,-1}, {3,1}},
	{{0,4}, {3,0}, {0,3}, {1,3}, {-1,-1}, {3,1}},
	{{2,2}, {1,2}, {2,3}, {1,3}, {-1,-1}, {-1,-1}},
	{{2,2}, {1,2}, {2,3}, {1,3}, {-1,-1}, {3,1}},
	{{2,2}, {1,2}, {2,3}, {1,3}, {2,1}, {-1,-1}},
	{{2,2}, {1,2}, {2,3}, {1,3}, {2,1}, {3,1}},
	{{2,4}, {3,4}, {2,3}, {3,3}, {-1,-1}, {-1,-1}},
	{{2,4}, {3,4}, {2,3}, {3,3}, {2,1}, {-1,-1}},
	{{2,0}, {3,4}, {2,3}, {3,3}, {-1,-1}, {-1,-1}},
	{{2,0}, {3,4}, {2,3}, {3,3}, {2,1}, {-1,-1}},
	{{2,4}, {1,4}, {2,3}, {1,3}, {2,5}, {1,5}},
	{{2,0}, {1,4}, {2,3}, {1,3}, {2,5}, {1,5}},
	{{2,4}, {3,0}, {2,3}, {1,3}, {2,5}, {1,5}},
	{{2,0}, {3,0}, {2,3}, {1,3}, {2,5}, {1,5}},
	{{0,4}, {3,4}, {0,3}, {3,3}, {-1,-1}, {-1,-1}},
	{{2,2}, {1,2}, {2,3}, {1,3}, {2,5}, {1,5}},
	{{0,2}, {1,2}, {0,3}, {1,3}, {-1,-1}, {-1,-1}},
	{{0,2}, {1,2}, {0,3}, {1,3}, {-1,-1}, {3,1}},
	{{2,2}, {3,2}, {2,3}, {3,3}, {-1,-1}, {-1,-1}},
	{{2,2}, {3,2}, {2,3}, {3,3}, {2,1}, {-1,-1}},
	{{2,4}, {3,4}, {2,3}, {3,3}, {2,5}, {3,5}},
	{{2,0}, {3,4}, {2,3}, {3,3}, {2,5}, {3,5}},
	{{0,4}, {1,4}, {0,3}, {1,3}, {0,5}, {1,5}},
	{{0,4}, {3,0}, {0,3}, {1,3}, {0,5}, {1,5}},
	{{0,2}, {3,2}, {0,3}, {3,3}, {-1,-1}, {-1,-1}},
	{{0,2}, {1,2}, {0,3}, {1,3}, {0,5}, {1,5}},
	{{0,4}, {3,4}, {0,3}, {3,3}, {0,5}, {3,5}},
	{{2,2}, {3,2}, {2,3}, {3,3}, {2,5}, {3,5}},
	{{0,2}, {3,2}, {0,3}, {3,3}, {0,5}, {3,5}},
	{{0,0}, {1,0}, {0,3}, {3,3}, {0,1}, {1,1}},
};
// clang-format on

struct Area
{
	int sheet;
	int sx, sy, w, h;
	int dx, dy;
};

// In 32-pixel tiles.
const Area areas[] = {
    {0, 0, 0, 6, 12, 0, 0},    {0, 8, 0, 6, 12, 6, 0},    {0, 6, 0, 2, 6, 8, 48},   {0, 14, 0, 2, 6, 12, 0},
    {0, 6, 6, 2, 6, 14, 0},    {0, 14, 6, 2, 6, 12, 6},   {1, 0, 0, 16, 12, 0, 13}, {2, 0, 0, 16, 8, 0, 25},
    {3, 0, 0, 16, 15, 0, 33},  {4, 0, 0, 8, 16, 0, 48},   {5, 0, 0, 16, 16, 16, 0}, {6, 0, 0, 16, 16, 16, 16},
    {7, 0, 0, 16, 16, 16, 32}, {8, 0, 0, 16, 16, 16, 48},
};

// The frame-0 block of each A1 kind, in tiles; waterfalls are marked.
struct Kind
{
	int x, y;
	bool waterfall;
};
const Kind a1Kinds[16] = {
    {0, 0, false}, {0, 3, false}, {8, 48, false}, {8, 51, false}, {6, 0, false}, {12, 0, true},
    {6, 3, false}, {12, 3, true}, {0, 6, false},  {14, 0, true},  {0, 9, false}, {14, 3, true},
    {6, 6, false}, {12, 6, true}, {6, 9, false},  {12, 9, true},
};

// In pixels. Sixteen patterns of 32 rows end at 1536 + 512 = 2048, the atlas's lower edge; x 320
// lies just right of the areas in tile columns 0 to 9.
constexpr int ShadowX = 320, ShadowY = 1536;

// Builds the quads of one tile at window cell (col, row). The arrays must hold the largest single
// tile: four quarters and two legs. They are reused, so the pointers given to onQuads are good for
// that call alone.
class Emitter
{
public:
	Emitter(Reader &reader, int col, int row, bool above) : reader(reader), col(col), row(row), above(above) {}

	void tile(int ax, int ay)
	{
		// The half pixel inset keeps texture coordinates between the centres of the tile's outer
		// pixels, so filtering cannot bleed in a neighbour from the atlas.
		add(RectF{32.f * float(ax) + 0.5f, 32.f * float(ay) + 0.5f, 31, 31}, RectF{0, 0, 32, 32});
		flush();
	}

	template <size_t N> void pieces(int bx, int by, const Piece (&table)[N])
	{
		for (size_t q = 0; q < N; ++q)
		{
			// Entries 4 and 5 are the legs: 16 pixels high from y 24, they reach 8 pixels into the
			// cell below. readLayer goes bottom-up, so that cell has been emitted before them.
			const RectF pos = q < 4 ? RectF{float(16 * (q % 2)), float(16 * (q / 2)), 16, 16}
			                        : RectF{float(16 * (q - 4)), 24, 16, 16};
			if (table[q].c < 0)
			{
				add(RectF{}, RectF{pos.x, pos.y, 0, 0});
				continue;
			}
			add(RectF{32.f * float(bx) + 16.f * float(table[q].c) + 0.5f,
			          32.f * float(by) + 16.f * float(table[q].r) + 0.5f, 15, 15},
			    pos);
		}
		flush();
	}

	void waterfall(int bx, int by, int pattern)
	{
		// Patterns 4 to 47 emit nothing. The other four choose the left and right half separately
		// from a block two tiles wide: pattern 2 takes x 32.5 and 48.5, both from the second tile.
		if (pattern > 3)
			return;
		const float x0 = pattern % 2 == 0 ? 32.5f : 0.f;
		const float x1 = pattern < 2 ? 16.5f : 48.5f;
		const float baseX = 32.f * float(bx), baseY = 32.f * float(by);
		add(RectF{baseX + x0, baseY + 0.5f, 15, 31}, RectF{0, 0, 16, 32});
		add(RectF{baseX + x1, baseY + 0.5f, 15, 31}, RectF{16, 0, 16, 32});
		flush();
	}

private:
	void add(const RectF &t, const RectF &p)
	{
		tex[count] = t;
		pos[count] = RectF{p.x + float(32 * col), p.y + float(32 * row), p.width, p.height};
		++count;
	}
	void flush()
	{
		if (count > 0)
			reader.onQuads(tex, pos, count, above);
		count = 0;
	}

	Reader &reader;
	int col, row;
	bool above;
	RectF tex[6], pos[6];
	int count = 0;
};

bool isWallSheetId(int t) { return t >= 5888 && t < 8192; }

void readTile(Reader &reader, int t, int flags, int col, int row, int version)
{
	Emitter out(reader, col, row, (flags & 0x10) != 0);
	if (t < 1024)
	{
		// Four sheets of 256 ids, with ids 128 to 255 of a sheet in its right half. Id 300: sheet
		// 1, column 16 + 4 = 20, row 5 + 16 = 21.
		const int s = t / 256;
		out.tile(16 + t % 8 + 8 * ((t / 128) % 2), (t / 8) % 16 + 16 * s);
	}
	else if (t >= 1536 && t < 1664)
	{
		const int e = t - 1536;
		out.tile(e % 8, 48 + e / 8);
	}
	else if (t >= 2048 && t < 2816)
	{
		// Sixteen kinds of 48 shapes. Id 2290 gives g 242: kind 5, a waterfall, with pattern 2.
		const int g = t - 2048;
		const Kind &kind = a1Kinds[g / 48];
		if (kind.waterfall)
			out.waterfall(kind.x, kind.y, g % 48);
		else
			out.pieces(kind.x, kind.y, floorPieces[g % 48]);
	}
	else if (t >= 2816 && t < 4352)
	{
		const int g = t - 2816, k = g / 48;
		const int bx = 2 * (k % 8), by = 13 + 3 * (g / 384);
		// Version 3 reads this from flag 0x80; before that it is the last of the eight kinds in a
		// row, since 336 = 7 x 48.
		const bool table = version >= 3 ? (flags & 0x80) != 0 : g % 384 >= 336;
		if (table)
			out.pieces(bx, by, tablePieces[g % 48]);
		else
			out.pieces(bx, by, floorPieces[g % 48]);
	}
	else if (t >= 4352 && t < 5888)
	{
		const int g = t - 4352, k = g / 48;
		if (g % 48 < 16)
			out.pieces(2 * (k % 8), 25 + 2 * (g / 384), wallPieces[g % 48]);
	}
	else if (isWallSheetId(t))
	{
		// Kind rows alternate between three-tile floor blocks and two-tile wall blocks, hence the
		// uneven steps. Id 6280: g 392, k 8, so base row 33 + 3 = 36 and wall shape 8.
		static const int rowOffsets[6] = {0, 3, 5, 8, 10, 13};
		const int g = t - 5888, k = g / 48;
		const int bx = 2 * (k % 8), by = 33 + rowOffsets[k / 8];
		if (k / 8 % 2 == 1)
		{
			if (g % 48 < 16)
				out.pieces(bx, by, wallPieces[g % 48]);
		}
		else
			out.pieces(bx, by, floorPieces[g % 48]);
	}
}

enum class Pass
{
	All,
	NoWalls,
	OnlyWalls
};

void readLayer(Reader &reader, const Table &map, const Table *flags, Vec2i origin, int cols, int rows, int layer,
               Pass pass, int version)
{
	if (layer >= map.zSize())
		return;
	for (int row = rows - 1; row >= 0; --row)
	{
		const int y = wrapCell(int64_t(origin.y) + row, map.ySize());
		for (int col = 0; col < cols; ++col)
		{
			const int t = map.get(wrapCell(int64_t(origin.x) + col, map.xSize()), y, layer);
			// Id 0 is an empty cell and must be dropped here, as readTile would draw it as atlas
			// tile (16, 0).
			if (t <= 0 || (pass == Pass::NoWalls && isWallSheetId(t)) || (pass == Pass::OnlyWalls && !isWallSheetId(t)))
				continue;
			readTile(reader, t, uint16_t(tileTableValue(flags, t)), col, row, version);
		}
	}
}

void readShadows(Reader &reader, const Table &map, Vec2i origin, int cols, int rows)
{
	if (map.zSize() <= 3)
		return;
	for (int row = 0; row < rows; ++row)
	{
		const int y = wrapCell(int64_t(origin.y) + row, map.ySize());
		for (int col = 0; col < cols; ++col)
		{
			// The low four bits name the quarters in shadow and so the pattern's row in the atlas;
			// value 5 reads from y 1536 + 160.
			const int v = map.get(wrapCell(int64_t(origin.x) + col, map.xSize()), y, 3) & 15;
			if (v == 0)
				continue;
			const RectF tex{ShadowX + 0.5f, float(ShadowY + 32 * v) + 0.5f, 31, 31};
			const RectF pos{float(32 * col), float(32 * row), 32, 32};
			reader.onQuads(&tex, &pos, 1, false);
		}
	}
}

// Pattern v darkens quarter q when bit q is set, so 5 (bits 0 and 2) fills the left half. A new
// SDL surface is zeroed, so the rest stays transparent. If the surface cannot be made, the column
// keeps the transparency left by clearAtlas.
void writeShadowColumn(const PooledTarget &atlas)
{
	Uint32 r, g, b, a;
	int bpp;
	SDL_PixelFormatEnumToMasks(SDL_PIXELFORMAT_ABGR8888, &bpp, &r, &g, &b, &a);
	SDL_Surface *surface = SDL_CreateRGBSurface(0, 32, 512, bpp, r, g, b, a);
	if (!surface)
		return;
	for (int v = 0; v < 16; ++v)
	{
		SDL_Rect quarters[4];
		int n = 0;
		for (int q = 0; q < 4; ++q)
			if (v & (1 << q))
				quarters[n++] = SDL_Rect{16 * (q % 2), 32 * v + 16 * (q / 2), 16, 16};
		SDL_FillRects(surface, quarters, n, a & 0x80808080u);
	}
	gl.BindTexture(GL_TEXTURE_2D, atlas.texture);
	gl.TexSubImage2D(GL_TEXTURE_2D, 0, ShadowX, ShadowY, 32, 512, GL_RGBA, GL_UNSIGNED_BYTE, surface->pixels);
	SDL_FreeSurface(surface);
}
} // namespace

void build(const PooledTarget &atlas, const std::array<Bitmap *, SheetCount> &bitmaps, int version)
{
	clearAtlas(atlas);
	if (version >= 3)
		writeShadowColumn(atlas);

	bindBlitTarget(atlas);
	for (int i = 0; i < SheetCount; ++i)
	{
		const Bitmap *bitmap = bitmaps[size_t(i)];
		if (!bitmap || bitmap->isDisposed())
			continue;
		bindBlitSource(bitmap->target());
		for (const Area &area : areas)
		{
			if (area.sheet != i)
				continue;
			const int x = area.sx * 32, y = area.sy * 32;
			// Cuts the area to what the sheet has. In a sheet 200 pixels wide, an area from x 192
			// gives 8 pixels and one from x 448 gets a negative width and is skipped.
			const int w = std::min(area.w * 32, bitmap->width() - x), h = std::min(area.h * 32, bitmap->height() - y);
			if (w > 0 && h > 0)
				blitAreaAt(IntRect{x, y, w, h}, Vec2i{area.dx * 32, area.dy * 32});
		}
	}
	endBlit();
}

void readTiles(Reader &reader, const Table *map, const Table *flags, Vec2i origin, int cols, int rows, int version)
{
	// wrapCell divides by these sizes, so an empty map must stop here.
	if (!map || map->xSize() <= 0 || map->ySize() <= 0)
		return;
	readLayer(reader, *map, flags, origin, cols, rows, 0, Pass::NoWalls, version);
	readLayer(reader, *map, flags, origin, cols, rows, 1, Pass::NoWalls, version);
	readLayer(reader, *map, flags, origin, cols, rows, 0, Pass::OnlyWalls, version);
	if (version >= 3)
		readShadows(reader, *map, origin, cols, rows);
	readLayer(reader, *map, flags, origin, cols, rows, 2, Pass::All, version);
}
} // namespace TileAtlasQo
