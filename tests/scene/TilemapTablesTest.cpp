// The tilemaps' plans and readers without GL: the version-1 atlas size search and strip placement,
// the version-1 map read into ground and row quads, the version-2/3 map read by id range, and the
// flash cells' colours.
#include "scene/Table.h"
#include "scene/tilemap/FlashMap.h"
#include "scene/tilemap/TileAtlasQo.h"
#include "scene/tilemap/TilemapTiles.h"
#include "scene/tilemap/TilesetAtlas.h"

#include <gtest/gtest.h>
#include <vector>

// gtest finds these printers by argument-dependent lookup when a comparison fails, so they stand
// outside the unnamed namespace below.
static std::ostream &operator<<(std::ostream &out, const Vec2i &v) { return out << "(" << v.x << ", " << v.y << ")"; }
static std::ostream &operator<<(std::ostream &out, const RectF &r)
{
	return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace
{
using namespace TilesetAtlas;

// One size search: the tileset's height and the texture limit go in, and expected is the atlas
// size, or {-1, -1} when no size fits.
struct SizeCase
{
	const char *what;
	int tilesetHeight, maxSize;
	Vec2i expected;
};

TEST(TilesetAtlas, SizeGrowsInHeightThenWidthWithinTheLimit)
{
	const SizeCase cases[] = {
	    {"256 high", 256, 16384, {384, 1120}}, {"32 high", 32, 16384, {384, 960}},
	    {"64 high", 64, 16384, {384, 992}},    {"96 high", 96, 16384, {384, 992}},
	    {"empty", 0, 16384, {384, 928}},       {"4096 high", 4096, 8192, {384, 3680}},
	    {"widened", 4096, 2000, {768, 1984}},  {"odd limit", 512, 1000, {512, 992}},
	    {"too high", 32768, 2048, {-1, -1}},   {"tiny limit", 32, 512, {-1, -1}},
	};
	for (const SizeCase &c : cases)
	{
		const Vec2i size = computeAtlasSize(c.tilesetHeight, c.maxSize);
		EXPECT_EQ(size, c.expected) << c.what;
		if (size.x > 0)
		{
			EXPECT_LE(size.x, c.maxSize) << c.what;
			EXPECT_LE(size.y, c.maxSize) << c.what;
		}
	}
}

// One lookup: tx and ty count 32 pixel tiles in the tileset, and expected is the tile's top-left
// pixel in the atlas.
struct PositionCase
{
	const char *what;
	int tilesetHeight, maxSize, tx, ty;
	Vec2i expected;
};

TEST(TilesetAtlas, TilePositionsFollowTheStrip)
{
	// The left half of the tileset comes first in the strip, then the right half. For 96 high each
	// column holds 64: left row 2 opens column 1, right row 0 follows it at y 960, and right row 1
	// opens column 2 at x 256. In the last case the strip offset is 4096 + 4064 = 8160; less 3168
	// and two columns of 1984 it is 1024 down column 5.
	const PositionCase cases[] = {
	    {"32: first", 32, 8192, 0, 0, {0, 928}},
	    {"32: right half", 32, 8192, 4, 0, {128, 928}},
	    {"32: last", 32, 8192, 7, 0, {224, 928}},
	    {"96: left row 2", 96, 8192, 0, 2, {128, 928}},
	    {"96: right row 0", 96, 8192, 4, 0, {128, 960}},
	    {"96: right row 1", 96, 8192, 5, 1, {288, 928}},
	    {"4096: column 0", 4096, 8192, 0, 30, {0, 1888}},
	    {"4096: column 3", 4096, 2000, 0, 99, {384, 0}},
	    {"4096: column 5", 4096, 2000, 5, 127, {640 + 32, 4096 + 4064 - 3168 - 2 * 1984}},
	};
	for (const PositionCase &c : cases)
		EXPECT_EQ(tilesetTilePosition(c.tx, c.ty, c.tilesetHeight, computeAtlasSize(c.tilesetHeight, c.maxSize)),
		          c.expected)
		    << c.what;
}

// Every tile's atlas position lies in the cut that copied its source row, at the same offset.
TEST(TilesetAtlas, CutsPlaceEveryTileWhereThePositionLooks)
{
	// Each pair is a tileset height and a texture limit. The last two are too high for three
	// columns within their limit, so their cuts also run into the columns that start at y 0.
	for (const Vec2i hm : {Vec2i{32, 8192}, Vec2i{64, 8192}, Vec2i{96, 8192}, Vec2i{256, 8192}, Vec2i{4096, 8192},
	                       Vec2i{4096, 2000}, Vec2i{1024, 1000}})
	{
		const int height = hm.x;
		const Vec2i atlas = computeAtlasSize(height, hm.y);
		// stripCuts needs a real size, so a failed search ends the test here.
		ASSERT_GT(atlas.x, 0) << height;
		const std::vector<StripCut> cuts = stripCuts(height, atlas);
		for (int ty = 0; ty < height / 32; ++ty)
			for (int tx = 0; tx < 8; ++tx)
			{
				// The left edge of the tile's half: tx 5 is at pixel 160, which rounds down to
				// 128.
				const int sx = (32 * tx) / ColumnWidth * ColumnWidth, sy = 32 * ty;
				const StripCut *hit = nullptr;
				// The cut must hold all 32 rows of the tile. A column boundary inside a tile would
				// leave no match, which is why the atlas height has to keep to whole tiles.
				for (const StripCut &c : cuts)
					if (c.sourceX == sx && sy >= c.sourceY && sy + 32 <= c.sourceY + c.height)
						hit = &c;
				ASSERT_NE(hit, nullptr) << height << " tile " << tx << "," << ty << " is split or missing";
				const Vec2i expected{hit->target.x + 32 * tx % ColumnWidth, hit->target.y + sy - hit->sourceY};
				EXPECT_EQ(tilesetTilePosition(tx, ty, height, atlas), expected) << height << " " << tx << "," << ty;
				EXPECT_LE(expected.y + 32, atlas.y);
				EXPECT_LE(expected.x + 32, atlas.x);
			}
	}
}

// -- version 1 map -----------------------------------------------------------------------------------

RectF texOf(const std::vector<TexVertex> &v, size_t quad)
{
	// A quad is four consecutive vertices, with vertices 0 and 2 at opposite corners, so these two
	// give the whole rectangle.
	const TexVertex &a = v[quad * 4], &c = v[quad * 4 + 2];
	return RectF{a.texPos.x, a.texPos.y, c.texPos.x - a.texPos.x, c.texPos.y - a.texPos.y};
}
RectF posOf(const std::vector<TexVertex> &v, size_t quad)
{
	const TexVertex &a = v[quad * 4], &c = v[quad * 4 + 2];
	return RectF{a.pos.x, a.pos.y, c.pos.x - a.pos.x, c.pos.y - a.pos.y};
}

// Holds a 4 x 3 map read through a 2 x 2 window. The tileset has 8 columns and 2 rows, so ids 384
// to 399 have a tile. Autotile 0 is a full 96 x 128 sheet, autotile 1 a single 32 x 32 tile, and
// the others are left unset.
class Version1Map : public ::testing::Test
{
protected:
	Version1Map() : map(4, 3, 1)
	{
		in.map = &map;
		in.cols = 2;
		in.rows = 2;
		in.tilesetWidth = 256;
		in.tilesetHeight = 64;
		in.atlasSize = computeAtlasSize(64, 8192);
		in.autotileSizes[0] = Vec2i{96, 128};
		in.autotileSizes[1] = Vec2i{32, 32};
	}
	// The quads of one id in window cell (0, 0) when the map holds only it.
	const TilemapTiles &read(int id)
	{
		// The other cells stay 0, an id that draws nothing. The returned reference is to the
		// shared out, so the next read replaces what it shows.
		map.set(int16_t(id), 0, 0, 0);
		readTilemapTiles(in, out);
		return out;
	}

	Table map;
	TilemapTilesInput in;
	TilemapTiles out;
};

// The texture rectangles expected for one id, in quad order; an empty list means the id draws
// nothing.
struct IdCase
{
	const char *what;
	int id;
	std::vector<RectF> tex;
};

TEST_F(Version1Map, IdsByRange)
{
	const IdCase cases[] = {
	    {"47 empty", 47, {}},
	    {"negative", -5, {}},
	    {"48: autotile 0 pattern 0",
	     48,
	     {{32.5f, 64.5f, 15, 15}, {48.5f, 64.5f, 15, 15}, {32.5f, 80.5f, 15, 15}, {48.5f, 80.5f, 15, 15}}},
	    {"95: pattern 47",
	     95,
	     {{0.5f, 0.5f, 15, 15}, {16.5f, 0.5f, 15, 15}, {0.5f, 16.5f, 15, 15}, {16.5f, 16.5f, 15, 15}}},
	    {"one-tile autotile", 96 + 13, {{0, 128, 32, 32}}},
	    {"unset autotile", 3 * 48, {}},
	    {"384", 384, {{0.5f, 928.5f, 31, 31}}},
	    {"391", 391, {{224.5f, 928.5f, 31, 31}}},
	    {"392", 392, {{0.5f, 960.5f, 31, 31}}},
	    {"past the tileset", 384 + 16, {}},
	};
	for (const IdCase &c : cases)
	{
		const TilemapTiles &t = read(c.id);
		ASSERT_EQ(t.ground.size(), c.tex.size() * 4) << c.what;
		for (size_t q = 0; q < c.tex.size(); ++q)
			EXPECT_EQ(texOf(t.ground, q), c.tex[q]) << c.what << " quad " << q;
	}
	EXPECT_EQ(posOf(read(48).ground, 3), (RectF{16, 16, 16, 16}));
	EXPECT_EQ(posOf(read(384).ground, 0), (RectF{0, 0, 32, 32}));
}

TEST_F(Version1Map, NarrowTilesetDrawsOnlyItsColumns)
{
	// Ids still count 8 per row in a 128 wide tileset, but only columns 0 to 3 exist: 387 draws
	// and 388 does not.
	in.tilesetWidth = 128;
	EXPECT_EQ(read(384 + 3).ground.size(), 4u);
	EXPECT_TRUE(read(384 + 4).ground.empty());
	in.tilesetHeight = 0;
	EXPECT_TRUE(read(384).ground.empty());
}

TEST_F(Version1Map, PrioritiesPickTheRowListOrHide)
{
	// The table is indexed by tile id, so it has to be longer than 384.
	Table priorities(400, 1, 1);
	in.priorities = &priorities;
	map.set(384, 0, 1, 0); // window row 1
	struct
	{
		int priority;
		int list; // -1 ground, -2 hidden
	} cases[] = {{0, -1}, {1, 2}, {5, 6}, {-1, -2}, {6, -2}, {-7, -2}, {32767, -2}};
	// The list index is the window row plus the priority: row 1 with priority 5 goes to list 6.
	// Priorities outside 0 to 5 hide the tile instead of being clamped.
	for (const auto &c : cases)
	{
		priorities.set(int16_t(c.priority), 384, 0, 0);
		readTilemapTiles(in, out);
		// The bottom window row with priority 5 needs index rows - 1 + 5, hence rows + 5 lists.
		ASSERT_EQ(out.rows.size(), size_t(in.rows + 5));
		size_t quads = out.ground.size();
		for (const auto &list : out.rows)
			quads += list.size();
		// Counting the vertices of all lists shows that the tile is in one place only, not in the
		// ground and a row list at once.
		EXPECT_EQ(quads, c.list == -2 ? 0u : 4u) << c.priority;
		if (c.list == -1)
		{
			EXPECT_EQ(out.ground.size(), 4u) << c.priority;
		}
		if (c.list >= 0)
		{
			EXPECT_EQ(out.rows[size_t(c.list)].size(), 4u) << c.priority;
		}
	}
	// Ids the table does not reach are ground.
	in.priorities = nullptr;
	map.set(384 + 8, 0, 1, 0);
	readTilemapTiles(in, out);
	EXPECT_EQ(out.ground.size(), 4u);
}

TEST_F(Version1Map, TheMapRepeatsInBothDirections)
{
	map.set(384 + 1, 3, 2, 0); // the last cell
	// Window cell (0, 0) is map cell (-1, -1), which wraps to (3, 2). A plain remainder would stay
	// negative here.
	in.origin = Vec2i{-1, -1};
	readTilemapTiles(in, out);
	ASSERT_EQ(out.ground.size(), 4u);
	EXPECT_EQ(posOf(out.ground, 0), (RectF{0, 0, 32, 32}));
	// Far from the map the same cell is found: -4000001 wraps to 3 over a width of 4, and 23 wraps
	// to 2 over a height of 3.
	in.origin = Vec2i{-1 - 4 * 1000000, 2 + 3 * 7};
	readTilemapTiles(in, out);
	EXPECT_EQ(posOf(out.ground, 0).x, 0.f);
	// A width of 0 leaves nothing to wrap by; the read must give no quads and also drop those of
	// the read before.
	Table empty(0, 5, 1);
	in.map = &empty;
	readTilemapTiles(in, out);
	EXPECT_TRUE(out.ground.empty());
}

// -- versions 2 and 3 map ------------------------------------------------------------------------------

struct Recorded
{
	std::vector<RectF> tex, pos;
	bool above;
};

// Keeps each reported tile in call order, which is the drawing order. The arrays are copied, so a
// record does not depend on the pointers after the callback.
struct Recorder : TileAtlasQo::Reader
{
	std::vector<Recorded> tiles;
	void onQuads(const RectF *tex, const RectF *pos, int count, bool above) override
	{
		tiles.push_back(Recorded{std::vector<RectF>(tex, tex + count), std::vector<RectF>(pos, pos + count), above});
	}
};

// The inset texture rectangle of atlas cell (ax, ay), counted in 32 pixel cells.
RectF tileAt(int ax, int ay) { return RectF{32.f * ax + 0.5f, 32.f * ay + 0.5f, 31, 31}; }

// quads is the number expected in the single callback, or 0 when the id must cause no callback;
// only the first quad's texture is compared.
struct QoCase
{
	const char *what;
	int version, id;
	size_t quads;
	RectF firstTex;
};

TEST(TileAtlasQoReader, IdsByRange)
{
	// The B to E sets hold 256 ids each, as two blocks 8 wide and 16 high side by side: 128 opens
	// the right block at column 24, and 1023 ends the last set at (31, 63). From 2048 on, ids go
	// by kinds of 48 patterns. Waterfalls draw two half-wide quads, and walls have 16 patterns, so
	// 16 and 20 draw nothing. Id 2816 + 336 is kind 7 of its range, a table by position in version
	// 2 but only by flag in version 3.
	const QoCase cases[] = {
	    {"B 1", 3, 1, 1, tileAt(17, 0)},
	    {"B 128", 3, 128, 1, tileAt(24, 0)},
	    {"C 0", 3, 256, 1, tileAt(16, 16)},
	    {"E 1023", 3, 1023, 1, tileAt(31, 63)},
	    {"A5 1536", 3, 1536, 1, tileAt(0, 48)},
	    {"A5 1543", 3, 1543, 1, tileAt(7, 48)},
	    {"A5 1544", 3, 1544, 1, tileAt(0, 49)},
	    {"gap 1024", 3, 1024, 0, {}},
	    {"gap 1664", 3, 1664, 0, {}},
	    {"A1 kind 0", 3, 2048, 4, {32.5f, 64.5f, 15, 15}},
	    {"A1 kind 2", 3, 2048 + 96 + 47, 4, {256.5f, 1536.5f, 15, 15}},
	    {"waterfall", 3, 2048 + 48 * 5 + 2, 2, {384 + 32.5f, 0.5f, 15, 31}},
	    {"waterfall 1", 3, 2048 + 48 * 5 + 1, 2, {384, 0.5f, 15, 31}},
	    {"waterfall 4", 3, 2048 + 48 * 5 + 4, 0, {}},
	    {"A2 floor", 3, 2816, 4, {32.5f, 13 * 32 + 64.5f, 15, 15}},
	    {"A2 v2 table", 2, 2816 + 336, 6, {14 * 32 + 32.5f, 13 * 32 + 64.5f, 15, 15}},
	    {"A2 v3 no flag", 3, 2816 + 336, 4, {14 * 32 + 32.5f, 13 * 32 + 64.5f, 15, 15}},
	    {"A3 wall", 3, 4352, 4, {32.5f, 25 * 32 + 32.5f, 15, 15}},
	    {"A3 pattern 16", 3, 4352 + 16, 0, {}},
	    {"A4 floor", 3, 5888, 4, {32.5f, 33 * 32 + 64.5f, 15, 15}},
	    {"A4 wall", 3, 5888 + 8 * 48, 4, {32.5f, 36 * 32 + 32.5f, 15, 15}},
	    {"A4 wall 20", 3, 5888 + 8 * 48 + 20, 0, {}},
	    {"8192", 3, 8192, 0, {}},
	    {"negative", 3, -3, 0, {}},
	};
	for (const QoCase &c : cases)
	{
		Table map(1, 1, 3);
		map.set(int16_t(c.id), 0, 0, 0);
		Recorder r;
		TileAtlasQo::readTiles(r, &map, nullptr, Vec2i{0, 0}, 1, 1, c.version);
		if (c.quads == 0)
		{
			// Ids without a tile are skipped altogether, not reported with a count of 0.
			EXPECT_TRUE(r.tiles.empty()) << c.what;
			continue;
		}
		ASSERT_EQ(r.tiles.size(), 1u) << c.what;
		ASSERT_EQ(r.tiles[0].tex.size(), c.quads) << c.what;
		EXPECT_EQ(r.tiles[0].tex[0], c.firstTex) << c.what;
	}
}

TEST(TileAtlasQoReader, TableTilesHaveLegsIntoTheCellBelow)
{
	Table map(1, 1, 3), flags(3000, 1, 1);
	// The flags table is indexed by id, so its 3000 entries must reach 2828. Flag 0x80 makes the
	// tile a table in version 3.
	const int id = 2816 + 12; // pattern 12: both legs
	map.set(id, 0, 0, 0);
	flags.set(0x80, id, 0, 0);
	Recorder r;
	TileAtlasQo::readTiles(r, &map, &flags, Vec2i{0, 0}, 1, 1, 3);
	ASSERT_EQ(r.tiles.size(), 1u);
	ASSERT_EQ(r.tiles[0].pos.size(), 6u);
	// The legs follow the four quarters. They start at y 24 and are 16 high, so they reach 8
	// pixels into the cell below.
	EXPECT_EQ(r.tiles[0].pos[4], (RectF{0, 24, 16, 16}));
	EXPECT_EQ(r.tiles[0].pos[5], (RectF{16, 24, 16, 16}));
	// Pattern 0 has no legs: empty quads, still six.
	map.set(2816, 0, 0, 0);
	// The quad count stays six for every table tile, so a reader can rely on it; missing legs are
	// rectangles of size 0.
	flags.set(0x80, 2816, 0, 0);
	Recorder none;
	TileAtlasQo::readTiles(none, &map, &flags, Vec2i{0, 0}, 1, 1, 3);
	ASSERT_EQ(none.tiles[0].pos.size(), 6u);
	EXPECT_EQ(none.tiles[0].pos[4].width, 0.f);
	EXPECT_EQ(none.tiles[0].tex[5].height, 0.f);
}

TEST(TileAtlasQoReader, PassesLayersShadowsAndRowsInDrawingOrder)
{
	// Two columns, two rows; every tile tells its layer apart.
	Table map(2, 2, 4), flags(2000, 1, 1);
	map.set(1, 0, 0, 0);        // layer 0, row 0
	map.set(2, 0, 1, 0);        // layer 0, row 1
	map.set(5888, 1, 0, 0);     // layer 0 A4: after layer 1
	map.set(3, 0, 1, 1);        // layer 1
	map.set(5888 + 1, 1, 1, 1); // layer-1 A4: never drawn
	map.set(15, 0, 0, 3);       // shadow
	map.set(16, 1, 1, 3);       // only the low four bits count: none
	map.set(4, 1, 0, 2);        // layer 2, above
	flags.set(0x10, 4, 0, 0);
	Recorder r;
	TileAtlasQo::readTiles(r, &map, &flags, Vec2i{0, 0}, 2, 2, 3);
	ASSERT_EQ(r.tiles.size(), 6u);
	EXPECT_EQ(r.tiles[0].tex[0], tileAt(18, 0)) << "layer 0, bottom row first";
	EXPECT_EQ(r.tiles[1].tex[0], tileAt(17, 0)) << "then the row above";
	EXPECT_EQ(r.tiles[2].tex[0], tileAt(19, 0)) << "layer 1";
	EXPECT_EQ(r.tiles[3].tex.size(), 4u) << "layer 0's A4 id after layer 1";
	EXPECT_EQ(r.tiles[4].tex[0], (RectF{320.5f, 1536 + 480 + 0.5f, 31, 31})) << "the shadow";
	EXPECT_FALSE(r.tiles[4].above);
	EXPECT_EQ(r.tiles[5].tex[0], tileAt(20, 0)) << "layer 2 last";
	EXPECT_TRUE(r.tiles[5].above);
	EXPECT_FALSE(r.tiles[0].above);

	Recorder v2;
	TileAtlasQo::readTiles(v2, &map, &flags, Vec2i{0, 0}, 2, 2, 2);
	// The same map loses just the shadow tile: six tiles become five.
	EXPECT_EQ(v2.tiles.size(), 5u) << "no shadows in version 2";
}

TEST(TileAtlasQoReader, WindowWrapsOverTheMap)
{
	Table map(3, 2, 1);
	map.set(7, 2, 1, 0);
	Recorder r;
	// Window cell (0, 0) is map cell (-1, -1), which wraps to (2, 1), the one filled cell. The map
	// has a single layer, so the read must also cope with absent upper layers.
	TileAtlasQo::readTiles(r, &map, nullptr, Vec2i{-1, -1}, 2, 2, 3);
	ASSERT_EQ(r.tiles.size(), 1u);
	EXPECT_EQ(r.tiles[0].pos[0], (RectF{0, 0, 32, 32}));
	Table flat(3, 0, 1);
	Recorder none;
	// A map without rows and a null map both report nothing; they share one recorder, so either
	// would show.
	TileAtlasQo::readTiles(none, &flat, nullptr, Vec2i{0, 0}, 2, 2, 3);
	TileAtlasQo::readTiles(none, nullptr, nullptr, Vec2i{0, 0}, 2, 2, 3);
	EXPECT_TRUE(none.tiles.empty());
}

// -- flash cells --------------------------------------------------------------------------------------

TEST(FlashCells, ColoursFromTwelveBits)
{
	struct
	{
		int value;
		bool cell;
		Vec4 color;
	} cases[] = {
	    {0x0F00, true, {1, 0, 0, 1}},
	    {0x0FFF, true, {1, 1, 1, 1}},
	    {0x1000, true, {0, 0, 0, 1}},
	    {0x0005, true, {0, 0, 1.f / 3, 1}},
	    {0, false, {}},
	    {-1, true, {1, 1, 1, 1}},
	};
	for (const auto &c : cases)
	{
		Vec4 color{};
		EXPECT_EQ(FlashMap::cellColor(c.value, color), c.cell) << c.value;
		if (c.cell)
		{
			EXPECT_EQ(color, c.color) << c.value;
		}
	}
}

TEST(FlashCells, OneCellTableTintsTheWholeWindow)
{
	Table table(1, 1, 1);
	table.set(0x0F00, 0, 0, 0);
	std::vector<ColorVertex> cells;
	// The single cell repeats over all 3 x 2 window cells, whatever the origin.
	FlashMap::readCells(&table, Vec2i{-5, 9}, 3, 2, cells);
	ASSERT_EQ(cells.size(), 6u * 4);
	// The last cell covers (64, 32) to (96, 64), and its last vertex is the bottom left corner.
	EXPECT_EQ(cells.back().pos, (Vec2{64, 64}));
	Table flat(1, 1, 0);
	// The vector still holds the cells of the first read, so a table without layers must clear it.
	FlashMap::readCells(&flat, Vec2i{0, 0}, 3, 2, cells);
	EXPECT_TRUE(cells.empty());
}
} // namespace
