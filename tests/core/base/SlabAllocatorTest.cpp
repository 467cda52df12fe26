#include "core/base/SlabAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
struct alignas(32) Block
{
	unsigned char bytes[200];
};
using Slab = SlabAllocator<sizeof(Block), alignof(Block), 16 * sizeof(Block)>;

TEST(SlabAllocator, BlocksAreAlignedAndNeverOverlapAcrossChunks)
{
	Slab slab;
	std::vector<char *> blocks;
	for (int i = 0; i < 50; ++i)
	{
		char *p = static_cast<char *>(slab.allocate());
		ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(Block), 0u);
		// Each block is written in full: an overlap would show in a neighbour's bytes.
		memset(p, i, sizeof(Block));
		blocks.push_back(p);
	}
	for (size_t i = 0; i < blocks.size(); ++i)
		for (size_t k = 0; k < sizeof(Block); ++k)
			ASSERT_EQ(blocks[i][k], char(i)) << "block " << i;
	std::vector<char *> sorted = blocks;
	std::sort(sorted.begin(), sorted.end());
	for (size_t i = 1; i < sorted.size(); ++i)
		EXPECT_GE(sorted[i] - sorted[i - 1], ptrdiff_t(sizeof(Block)));
	for (char *p : blocks)
		slab.release(p);
}

#ifndef ZEPH_SLAB_USES_HEAP
TEST(SlabAllocator, ConsecutiveBlocksLieSideBySideAndFreedOnesComeBackFirst)
{
	Slab slab;
	char *a = static_cast<char *>(slab.allocate());
	char *b = static_cast<char *>(slab.allocate());
	EXPECT_EQ(b - a, ptrdiff_t(sizeof(Block)));
	slab.release(a);
	EXPECT_EQ(slab.allocate(), a);
	slab.release(a);
	slab.release(b);
}
#endif
} // namespace
