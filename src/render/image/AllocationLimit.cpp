#include "render/image/AllocationLimit.h"

#include <SDL_stdinc.h>

namespace
{
thread_local AllocationLimit *active = nullptr;

SDL_malloc_func realMalloc;
SDL_calloc_func realCalloc;
SDL_realloc_func realRealloc;
SDL_free_func realFree;
} // namespace

// SDL's own functions behind a check; memory from before they were installed is freed alike,
// since the same functions allocate it.
struct AllocationHooks
{
	static bool allows(size_t bytes)
	{
		AllocationLimit *limit = active;
		if (!limit || bytes <= limit->maxBytes)
			return true;
		limit->refused = true;
		return false;
	}
	static void *SDLCALL allocate(size_t size) { return allows(size) ? realMalloc(size) : nullptr; }
	static void *SDLCALL allocateZeroed(size_t count, size_t size)
	{
		size_t bytes;
		if (__builtin_mul_overflow(count, size, &bytes) || !allows(bytes))
			return nullptr;
		return realCalloc(count, size);
	}
	static void *SDLCALL reallocate(void *memory, size_t size)
	{
		return allows(size) ? realRealloc(memory, size) : nullptr;
	}
	static void install()
	{
		SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
		SDL_SetMemoryFunctions(allocate, allocateZeroed, reallocate, realFree);
	}
};

// Installed before main, while no other thread can be inside SDL's allocator.
const bool hooksInstalled = (AllocationHooks::install(), true);

AllocationLimit::AllocationLimit(size_t maxBytes) : maxBytes(maxBytes), outer(active) { active = this; }

AllocationLimit::~AllocationLimit() { active = outer; }

size_t AllocationLimit::forImages(int maxSize)
{
	const size_t side = size_t(maxSize > 0 ? maxSize : 0);
	return side * side * 4 + (side + 64) * 64;
}
