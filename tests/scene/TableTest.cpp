// Table: layout, bounds, resize, and the byte form, including crafted forms that must be refused.
#include "core/base/Exception.h"
#include "scene/Table.h"

#include "support/Packing.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Passes only if loading throws an Exception with this kind and this exact message. An accepted
// load is recorded without stopping the test, so the remaining forms are still tried.
void expectRefusedLoad(const std::string &bytes, const char *why)
{
	try
	{
		Table::deserialize(bytes.data(), bytes.size());
		ADD_FAILURE() << "accepted: " << why;
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(e.kind, Exception::ZEPHError) << why;
		EXPECT_STREQ(e.message(), "Marshal: Table: bad file format") << why;
	}
}
} // namespace

// A cell's index is x + xSize * (y + ySize * z). For (2, 1, 1) in a 3x2x2 table that is 2 + 3 * (1
// + 2 * 1) = 11, the last cell. Note that set takes the value first.
TEST(Table, CellsLieAtXFastestThenYThenZ)
{
	Table t(3, 2, 2);
	t.set(1, 1, 0, 0);
	t.set(2, 0, 1, 0);
	t.set(3, 0, 0, 1);
	t.set(-1, 2, 1, 1);
	std::string cells = serialized(t).substr(Table::HeaderLength);
	EXPECT_EQ(cells, packShorts({0, 1, 0, 2, 0, 0, 3, 0, 0, 0, 0, -1}));
	EXPECT_EQ(t.get(2, 1, 1), -1);
	EXPECT_EQ(t.get(0, 0, 1), 3);
}

TEST(Table, SetOutsideChangesNothingAndEmitsNothing)
{
	Table t(3, 2, 1);
	int calls = 0;
	t.changed.connect([&] { ++calls; });
	const std::string before = serialized(t);
	// Each triple leaves the range on one axis by one step. Checking only the final index would
	// not do: (3, 0, 0) gives index 3, which is the valid cell (0, 1, 0).
	for (auto [x, y, z] : {std::tuple{3, 0, 0}, {0, 2, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}})
		t.set(5, x, y, z);
	EXPECT_EQ(calls, 0);
	EXPECT_EQ(serialized(t), before);
	t.set(5, 2, 1, 0);
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(t.get(2, 1, 0), 5);
}

TEST(Table, CopyHasItsOwnCellsAndNoConnections)
{
	Table a(2, 2, 1);
	a.set(9, 1, 1, 0);
	int calls = 0;
	// Connected before the copy is made, so a copy that took the connections along would raise the
	// count when `b` is set.
	a.changed.connect([&] { ++calls; });
	Table b(a);
	b.set(4, 1, 1, 0);
	EXPECT_EQ(calls, 0);
	EXPECT_EQ(a.get(1, 1, 0), 9);
	EXPECT_EQ(b.get(1, 1, 0), 4);
}

TEST(Table, ResizeKeepsTheOverlapInPlace)
{
	Table t(2, 2, 1);
	t.set(1, 0, 0, 0);
	t.set(2, 1, 0, 0);
	t.set(3, 0, 1, 0);
	t.set(4, 1, 1, 0);
	int calls = 0;
	t.changed.connect([&] { ++calls; });
	// Grows x and shrinks y at once: row 0 keeps 1 and 2, its new column is 0, and row 1 is
	// dropped. Cutting the old storage to three cells would give 1, 2, 3 instead.
	t.resize(3, 1, 1);
	EXPECT_EQ(serialized(t).substr(Table::HeaderLength), packShorts({1, 2, 0}));

	Table g(2, 2, 2);
	for (int z = 0; z < 2; ++z)
		for (int y = 0; y < 2; ++y)
			for (int x = 0; x < 2; ++x)
				g.set(int16_t(100 * z + 10 * y + x), x, y, z);
	// Each value spells its own coordinates, so a cell that moved is noticed. The old (0, 0, 1)
	// goes from index 4 to index 9.
	g.resize(3, 3, 3);
	EXPECT_EQ(g.xSize(), 3);
	for (int z = 0; z < 3; ++z)
		for (int y = 0; y < 3; ++y)
			for (int x = 0; x < 3; ++x)
				EXPECT_EQ(g.get(x, y, z), (x < 2 && y < 2 && z < 2) ? 100 * z + 10 * y + x : 0);
	const std::string before = serialized(g);
	g.resize(3, 3, 3);
	EXPECT_EQ(serialized(g), before);
	EXPECT_EQ(calls, 0) << "resize never announces a change";
}

TEST(Table, ResizeWithoutCellsDoesNotWalkTheOtherSizes)
{
	// No cells, but two billion rows: a resize must not visit them one by one.
	Table t(0, 2147483647, 1);
	t.resize(0, 2147483647, 2);
	t.resize(1, 1, 1);
	EXPECT_EQ(t.get(0, 0, 0), 0);
	std::string bytes = packInts({3, 0, 2147483647, 1, 0});
	auto loaded = Table::deserialize(bytes.data(), bytes.size());
	// 5 * 2147483647 exceeds 32 bits, but z is 0, so the table still has no cells and the resize
	// is accepted.
	loaded->resize(5, 2147483647, 0);
	EXPECT_EQ(loaded->serializedSize(), Table::HeaderLength);
}

TEST(Table, SizesOutsideTheSigned32BitRangeAreRefused)
{
	struct Case
	{
		int x, y, z;
	} bad[] = {{-1, 1, 1},      {1, -1, 1},  {1, 1, -1},  {65536, 65536, 1}, {46341, 46341, 1}, {1 << 16, 1 << 15, 1},
	           {2, 2, 1 << 30}, {-2, -2, 1}, {-1, -1, -1}};
	for (const Case &k : bad)
	{
		EXPECT_THROW(Table(k.x, k.y, k.z), Exception) << k.x << " " << k.y << " " << k.z;
		Table t(1, 1, 1);
		t.set(7, 0, 0, 0);
		EXPECT_THROW(t.resize(k.x, k.y, k.z), Exception);
		EXPECT_EQ(t.xSize(), 1) << "a refused resize keeps the table";
		EXPECT_EQ(t.get(0, 0, 0), 7);
	}
	Table zero(0, 5, 5);
	EXPECT_EQ(zero.serializedSize(), Table::HeaderLength);
	EXPECT_FALSE(zero.contains(0, 0, 0));
}

// A z above 1 makes three dimensions even when y is 1, as in (2, 1, 2); otherwise a y above 1
// makes two, and the rest count as one, the empty table included. The length is 20 header bytes
// plus 2 per cell: 20 + 2 * 6 = 32.
TEST(Table, DimensionCountFollowsTheSizes)
{
	struct Case
	{
		int x, y, z, dims;
		size_t bytes;
	} cases[] = {{3, 2, 1, 2, 32}, {4, 1, 1, 1, 28}, {2, 1, 2, 3, 28}, {1, 1, 1, 1, 22}, {0, 0, 0, 1, 20}};
	for (const Case &k : cases)
	{
		Table t(k.x, k.y, k.z);
		std::string s = serialized(t);
		EXPECT_EQ(s.size(), k.bytes);
		EXPECT_EQ(s.substr(0, 20), packInts({k.dims, k.x, k.y, k.z, k.x * k.y * k.z}));
	}
}

TEST(Table, LoadReadsBackTheCells)
{
	// Five header integers (dimension count, three sizes, cell count) precede the cells, which
	// include both ends of the 16-bit range.
	std::string bytes = packInts({2, 3, 2, 1, 6}) + packShorts({1, -2, 3, 32767, -32768, 0});
	auto t = Table::deserialize(bytes.data(), bytes.size());
	EXPECT_EQ(t->xSize(), 3);
	EXPECT_EQ(t->ySize(), 2);
	EXPECT_EQ(t->zSize(), 1);
	EXPECT_EQ(t->get(1, 0, 0), -2);
	EXPECT_EQ(t->get(0, 1, 0), 32767);
	EXPECT_EQ(t->get(1, 1, 0), -32768);
	EXPECT_EQ(serialized(*t), bytes);
	// The dimension count is not trusted on reading.
	std::string odd = packInts({7, 1, 1, 1, 1}) + packShorts({5});
	EXPECT_EQ(Table::deserialize(odd.data(), odd.size())->get(0, 0, 0), 5);
}

TEST(Table, CraftedFormsAreRefused)
{
	const std::string cells6 = packShorts({1, 2, 3, 4, 5, 6});
	expectRefusedLoad(std::string(19, '\0'), "shorter than the header");
	expectRefusedLoad(packInts({2, 3, 2, 1, 6}) + cells6 + "x", "one byte too many");
	expectRefusedLoad(packInts({2, 3, 2, 1, 6}) + cells6.substr(1), "one byte short");
	expectRefusedLoad(packInts({2, 3, 2, 1, 5}) + cells6, "count not the product");
	// Products that wrap in 32 bits would describe cells far outside the storage.
	expectRefusedLoad(packInts({3, 65536, 65536, 1, 0}), "product wraps to 0");
	expectRefusedLoad(packInts({3, 65536, 65536, 2, 0}), "product wraps to 0 in three dimensions");
	// 65537 * 65537 is 2^32 + 131073, so a 32-bit product equals the stated count, and the byte
	// length matches it too. Only a wider product exposes the form.
	expectRefusedLoad(packInts({3, 65537, 65537, 1, 131073}) + std::string(2 * 131073, '\0'),
	                  "product wraps to a small count");
	// Negative sizes whose product is positive.
	expectRefusedLoad(packInts({2, -1, -1, 1, 1}) + packShorts({0}), "two negative sizes");
	// The count equals the product here, so the sign has to be checked on its own.
	expectRefusedLoad(packInts({1, -1, 1, 1, -1}), "negative size and count");
	expectRefusedLoad(packInts({1, 0, 1, 1, -1}), "negative count");
}
