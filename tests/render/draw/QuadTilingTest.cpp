#include "render/draw/QuadTiling.h"
#include "render/gl/Vertex.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Position and texture rectangles of quad q, read back from its corners.
RectF posOf(const std::vector<Vertex> &v, int q)
{
	const Vertex *c = &v[(size_t)q * 4];
	return RectF{c[0].pos.x, c[0].pos.y, c[2].pos.x - c[0].pos.x, c[2].pos.y - c[0].pos.y};
}

RectF texOf(const std::vector<Vertex> &v, int q)
{
	const Vertex *c = &v[(size_t)q * 4];
	return RectF{c[0].texPos.x, c[0].texPos.y, c[2].texPos.x - c[0].texPos.x, c[2].texPos.y - c[0].texPos.y};
}

} // namespace

TEST(QuadTiling, TileCounts)
{
	struct Case
	{
		int size, length, expected;
	};
	const Case cases[] = {{32, 0, 0}, {32, 33, 2}, {32, 64, 2}, {32, 1, 1}, {0, 100, 0}, {-4, 100, 0}, {32, -5, 0}};
	for (const Case &c : cases)
		EXPECT_EQ(tileCount(c.size, c.length), c.expected) << c.size << " over " << c.length;
	EXPECT_EQ(tileQuadCount(32, 32, 64, 40), 4);
	EXPECT_EQ(tileQuadCount(0, 32, 64, 40), 0);
}

TEST(QuadTiling, RowCutsItsLastTile)
{
	std::vector<Vertex> v(4 * 3);
	ASSERT_EQ(buildTileRow(IntRect{10, 20, 32, 16}, 70, 100, 5, v.data()), 3);
	EXPECT_EQ(posOf(v, 0), (RectF{100, 5, 32, 16}));
	EXPECT_EQ(posOf(v, 1), (RectF{132, 5, 32, 16}));
	EXPECT_EQ(posOf(v, 2), (RectF{164, 5, 6, 16}));
	EXPECT_EQ(texOf(v, 1), (RectF{10, 20, 32, 16}));
	EXPECT_EQ(texOf(v, 2), (RectF{10, 20, 6, 16}));
	// Colours are never written.
	EXPECT_EQ(v[8].color, (Vec4{1, 1, 1, 1}));

	std::vector<Vertex> col(4 * 2);
	ASSERT_EQ(buildTileColumn(IntRect{0, 0, 8, 10}, 15, 1, 2, col.data()), 2);
	EXPECT_EQ(posOf(col, 1), (RectF{1, 12, 8, 5}));
	EXPECT_EQ(texOf(col, 1), (RectF{0, 0, 8, 5}));
}

TEST(QuadTiling, AreaTilesRowsAndCutsTheLastRow)
{
	std::vector<Vertex> v(4 * 4);
	ASSERT_EQ(buildTileArea(IntRect{0, 0, 32, 32}, IntRect{0, 0, 64, 40}, v.data()), 4);
	EXPECT_EQ(posOf(v, 0), (RectF{0, 0, 32, 32}));
	EXPECT_EQ(posOf(v, 1), (RectF{32, 0, 32, 32}));
	EXPECT_EQ(posOf(v, 2), (RectF{0, 32, 32, 8}));
	EXPECT_EQ(posOf(v, 3), (RectF{32, 32, 32, 8}));
	EXPECT_EQ(texOf(v, 3), (RectF{0, 0, 32, 8}));
}

TEST(QuadTiling, ZeroSizesWriteNothing)
{
	// A skin piece of zero size would otherwise divide by zero.
	Vertex v[4];
	EXPECT_EQ(buildTileRow(IntRect{0, 0, 0, 16}, 70, 0, 0, v), 0);
	EXPECT_EQ(buildTileColumn(IntRect{0, 0, 16, 0}, 70, 0, 0, v), 0);
	EXPECT_EQ(buildTileArea(IntRect{0, 0, 0, 0}, IntRect{0, 0, 10, 10}, v), 0);
	EXPECT_EQ(buildTileArea(IntRect{0, 0, 8, 8}, IntRect{0, 0, 0, 10}, v), 0);
	EXPECT_EQ(buildTileRow(IntRect{0, 0, 8, 8}, -3, 0, 0, v), 0);
}

TEST(QuadTiling, NineSlice)
{
	const std::array<RectF, 9> s = splitNineSlice(IntRect{10, 20, 30, 40});
	const std::array<RectF, 9> expected = {{
	    {10, 20, 2, 2},
	    {38, 20, 2, 2},
	    {38, 58, 2, 2},
	    {10, 58, 2, 2},
	    {10, 22, 2, 36},
	    {38, 22, 2, 36},
	    {12, 20, 26, 2},
	    {12, 58, 26, 2},
	    {12, 22, 26, 36},
	}};
	EXPECT_EQ(s, expected);

	std::vector<Vertex> v(9 * 4);
	EXPECT_EQ(setNineSlicePositions(IntRect{0, 0, 8, 8}, v.data()), 9);
	EXPECT_EQ(setNineSliceTexCoords(IntRect{100, 0, 8, 8}, v.data()), 9);
	EXPECT_EQ(posOf(v, 8), (RectF{2, 2, 4, 4}));
	EXPECT_EQ(texOf(v, 8), (RectF{102, 2, 4, 4}));
	EXPECT_EQ(posOf(v, 2), (RectF{6, 6, 2, 2}));
}

TEST(QuadTiling, SmallNineSliceCutsItsCorners)
{
	std::vector<Vertex> v(9 * 4);
	// 3 x 1: borders of 1.5 and 0.5 on both rectangles; the middle pieces are empty, not negative.
	EXPECT_EQ(setNineSlice(IntRect{128, 64, 32, 32}, IntRect{10, 20, 3, 1}, v.data()), 9);
	EXPECT_EQ(posOf(v, 0), (RectF{10, 20, 1.5f, 0.5f}));
	EXPECT_EQ(texOf(v, 0), (RectF{128, 64, 1.5f, 0.5f}));
	EXPECT_EQ(posOf(v, 2), (RectF{11.5f, 20.5f, 1.5f, 0.5f}));
	EXPECT_EQ(texOf(v, 2), (RectF{158.5f, 95.5f, 1.5f, 0.5f}));
	EXPECT_EQ(posOf(v, 8), (RectF{11.5f, 20.5f, 0, 0}));
	for (int q = 0; q < 9; ++q)
		EXPECT_GE(posOf(v, q).width, 0) << q;
	// Large enough rectangles keep the 2-pixel border.
	setNineSlice(IntRect{128, 64, 32, 32}, IntRect{0, 0, 40, 30}, v.data());
	EXPECT_EQ(texOf(v, 8), (RectF{130, 66, 28, 28}));
	EXPECT_EQ(posOf(v, 8), (RectF{2, 2, 36, 26}));
	EXPECT_EQ(setNineSlice(IntRect{0, 0, 32, 32}, IntRect{0, 0, 0, 5}, v.data()), 0);
	EXPECT_EQ(setNineSlice(IntRect{0, 0, 32, 32}, IntRect{0, 0, 5, -5}, v.data()), 0);
}

// Only the tiles that reach into the range, on the run's own grid; the run's cut end stays cut.
TEST(QuadTiling, TilesWithinARange)
{
	struct Case
	{
		const char *label;
		int start, length, from, to;
		int wantStart, wantLength;
	} cases[] = {
	    {"whole", 2, 196, 0, 200, 2, 196},        {"middle", 2, 1000, 300, 500, 258, 256},
	    {"aligned", 2, 1000, 258, 386, 258, 128}, {"cut end", 2, 1000, 900, 5000, 898, 104},
	    {"before", 100, 50, 0, 100, 100, 0},      {"after", 0, 50, 50, 80, 0, 0},
	    {"empty range", 0, 500, 300, 300, 0, 0},  {"huge run", 8, 2000000000, 1999999000, 2000000100, 1999998984, 1024},
	};
	for (const Case &c : cases)
	{
		const TileSpan span = tilesWithin(128, c.start, c.length, c.from, c.to);
		EXPECT_EQ(span.length, c.wantLength) << c.label;
		if (c.wantLength > 0)
		{
			EXPECT_EQ(span.start, c.wantStart) << c.label;
		}
	}
}
