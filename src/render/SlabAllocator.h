#pragma once
// Fixed-size blocks carved from large chunks, for objects that are made in large numbers on one
// thread and read in the order they were made: consecutive objects lie side by side instead of
// between whatever else was allocated meanwhile, which is what a walk over thousands of them
// waits for. Freed blocks are reused, chunks are kept for the life of the process. Sanitizer
// builds use the ordinary heap, so that use after free is still caught.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZEPH_SLAB_USES_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPH_SLAB_USES_HEAP 1
#endif
#endif

template <size_t Size, size_t Align, size_t PerChunk = 256> class SlabAllocator
{
public:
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

	void grow()
	{
		chunks.push_back(std::make_unique<Block[]>(PerChunk));
		Block *chunk = chunks.back().get();
		// Handed out front to back.
		for (size_t i = PerChunk; i-- > 0;)
			release(&chunk[i]);
	}

	Block *freeList = nullptr;
	std::vector<std::unique_ptr<Block[]>> chunks;
};
