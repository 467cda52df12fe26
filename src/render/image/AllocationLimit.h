#pragma once
// A ceiling on single allocations through SDL's allocator while an image decodes on this thread.
// The image library's decoders make their surfaces, and most of their buffers, with SDL_malloc
// in whatever size a header states; a header that no reading of ours understands (an icon's
// bitmap, a TIFF directory at the end of the file, an SVG's drawing) then still gets no more
// than the largest image the size limit allows.
#include <cstddef>

class AllocationLimit
{
public:
	// From now until the end of the scope, an allocation of more than `maxBytes` on this thread
	// fails (the decoder sees an out-of-memory error).
	explicit AllocationLimit(size_t maxBytes);
	~AllocationLimit();
	AllocationLimit(const AllocationLimit &) = delete;
	AllocationLimit &operator=(const AllocationLimit &) = delete;

	// Whether an allocation was refused.
	bool exceeded() const { return refused; }

	// The ceiling for images of at most `maxSize` pixels a side: one such image of 4 bytes a
	// pixel, with room for row alignment.
	static size_t forImages(int maxSize);

private:
	friend struct AllocationHooks;
	size_t maxBytes;
	bool refused = false;
	AllocationLimit *outer;
};
