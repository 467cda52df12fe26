#pragma once
// Fixed-size blocks carved from large chunks, for objects that are made in large numbers on one
// thread and walked over again and again: consecutive objects lie side by side instead of
// between whatever else was allocated meanwhile, and a chunk of 2 MiB is offered to the kernel
// as one huge page, so that a walk in any order over thousands of them does not wait for a page
// table walk at every object. Freed blocks are reused; chunks are kept until the allocator goes.
// Sanitizer builds use the ordinary heap, so that use after free is still caught.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZEPH_SLAB_USES_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPH_SLAB_USES_HEAP 1
#endif
#endif

template <size_t Size, size_t Align, size_t ChunkBytes = size_t(2) << 20> class SlabAllocator
{
public:
	SlabAllocator() = default;
	~SlabAllocator()
	{
		for (void *chunk : chunks)
			std::free(chunk);
	}
	SlabAllocator(const SlabAllocator &) = delete;
	SlabAllocator &operator=(const SlabAllocator &) = delete;

	void *allocate()
	{
#ifdef ZEPH_SLAB_USES_HEAP
		return ::operator new(Size, std::align_val_t(Align));
#else
		if (!freeList)
			grow();
		Block *b = freeList;
		freeList = b->next;
		return b;
#endif
	}

	void release(void *p)
	{
#ifdef ZEPH_SLAB_USES_HEAP
		::operator delete(p, std::align_val_t(Align));
#else
		Block *b = static_cast<Block *>(p);
		b->next = freeList;
		freeList = b;
#endif
	}

private:
	union Block
	{
		Block *next;
		alignas(Align) unsigned char bytes[Size];
	};

	static constexpr size_t hugePage = size_t(2) << 20;
	static constexpr size_t perChunk = ChunkBytes / sizeof(Block);
	static_assert(perChunk > 0, "a chunk holds at least one block");

	void grow()
	{
		const size_t align = ChunkBytes % hugePage == 0 ? hugePage : alignof(Block);
		void *memory = std::aligned_alloc(align, (ChunkBytes + align - 1) / align * align);
		if (!memory)
			throw std::bad_alloc();
		if (align == hugePage)
			madvise(memory, ChunkBytes, MADV_HUGEPAGE);
		chunks.push_back(memory);
		Block *chunk = static_cast<Block *>(memory);
		// Handed out front to back.
		for (size_t i = perChunk; i-- > 0;)
			release(&chunk[i]);
	}

	Block *freeList = nullptr;
	std::vector<void *> chunks;
};
