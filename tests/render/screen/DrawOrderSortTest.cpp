#include "render/screen/DrawOrderSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

namespace
{

struct Entry
{
	int64_t z;
	int key;
	uint32_t stamp;
	int id;
};

bool before(const Entry &a, const Entry &b) { return std::tie(a.z, a.key, a.stamp) < std::tie(b.z, b.key, b.stamp); }

std::vector<int> ids(const std::vector<Entry> &entries)
{
	std::vector<int> out;
	for (const Entry &e : entries)
		out.push_back(e.id);
	return out;
}

struct Case
{
	const char *name;
	size_t count;
	int64_t zLow, zHigh;
	int keyLow, keyHigh;
	uint32_t stampLow, stampHigh; // stamps are drawn without repeats from this range
};

// Entries in a shuffled order with unique stamps, as a scene has them.
std::vector<Entry> makeEntries(const Case &c, uint32_t seed)
{
	std::mt19937_64 rng(seed);
	std::vector<Entry> out;
	std::uniform_int_distribution<int64_t> z(c.zLow, c.zHigh);
	std::uniform_int_distribution<int> key(c.keyLow, c.keyHigh);
	std::vector<uint32_t> stamps;
	const uint64_t span = uint64_t(c.stampHigh) - c.stampLow + 1;
	for (size_t i = 0; i < c.count; ++i)
		stamps.push_back(uint32_t(c.stampLow + (i * (span / std::max<size_t>(c.count, 1))) % span));
	std::shuffle(stamps.begin(), stamps.end(), rng);
	for (size_t i = 0; i < c.count; ++i)
		out.push_back(Entry{z(rng), key(rng), stamps[i], int(i)});
	return out;
}

TEST(DrawOrderSort, GivesTheComparisonOrder)
{
	const Case cases[] = {
	    {"sprites moving in y, one z", 5000, 0, 0, -40, 460, 1000, 6000},
	    {"few z values, many keys", 3000, -5, 5, 0, 1 << 20, 1, 1 << 16},
	    {"stamps only", 700, 7, 7, 3, 3, 0, 100000},
	    {"negative keys and z", 1200, -100000, -99000, INT_MIN, INT_MIN + 5000, 50, 5000},
	    {"full stamp range", 900, 0, 3, 0, 0, 0, UINT32_MAX},
	    {"two entries", 2, 1, 2, 0, 1, 5, 6},
	    {"one entry", 1, 0, 0, 0, 0, 0, 0},
	    {"no entries", 0, 0, 0, 0, 0, 0, 0},
	};
	DrawOrderSorter<Entry> sorter;
	for (const Case &c : cases)
	{
		for (uint32_t seed : {1u, 2u, 3u})
		{
			std::vector<Entry> entries = makeEntries(c, seed);
			std::vector<Entry> expected = entries;
			std::sort(expected.begin(), expected.end(), before);
			ASSERT_TRUE(sorter.sort(entries)) << c.name;
			EXPECT_EQ(ids(entries), ids(expected)) << c.name << " seed " << seed;
		}
	}
}

TEST(DrawOrderSort, RefusesKeysWiderThan64BitsAndLeavesTheEntries)
{
	// z from the sum of two ints at both ends, keys over the whole int range, stamps over 32
	// bits: 34 + 32 + 32 bits.
	std::vector<Entry> entries = {
	    {2LL * INT_MAX, INT_MAX, 0, 0},
	    {2LL * INT_MIN, INT_MIN, UINT32_MAX, 1},
	    {0, 0, 17, 2},
	};
	const std::vector<int> before = ids(entries);
	DrawOrderSorter<Entry> sorter;
	EXPECT_FALSE(sorter.sort(entries));
	EXPECT_EQ(ids(entries), before);
}

TEST(DrawOrderSort, SortsAgainAfterTheSceneShrinks)
{
	// The sorter keeps buffers from a larger call; a smaller one must not see old entries.
	DrawOrderSorter<Entry> sorter;
	std::vector<Entry> large = makeEntries({"large", 4000, 0, 9, 0, 500, 0, 10000}, 7);
	ASSERT_TRUE(sorter.sort(large));
	std::vector<Entry> small = makeEntries({"small", 10, 0, 1, 0, 3, 100, 200}, 8);
	std::vector<Entry> expected = small;
	std::sort(expected.begin(), expected.end(), before);
	ASSERT_TRUE(sorter.sort(small));
	EXPECT_EQ(ids(small), ids(expected));
}

} // namespace
