#pragma once
// What the two kinds of game stream share: the record's type code, its one payload pointer, and
// the free-on-close choice. The record is filled in place, so archive lookups allocate nothing.
#include <SDL_rwops.h>
#include <cstring>

namespace GameStream
{
// Type code of every stream record the file system makes.
inline constexpr Uint32 TypeCode = 10;

// The five operations of one kind of stream.
struct Operations
{
	Sint64 (*size)(SDL_RWops *);
	Sint64 (*seek)(SDL_RWops *, Sint64, int);
	size_t (*read)(SDL_RWops *, void *, size_t, size_t);
	size_t (*write)(SDL_RWops *, const void *, size_t, size_t);
	int (*close)(SDL_RWops *);
};

inline void fill(SDL_RWops &ops, const Operations &kind, void *payload, bool freeOnClose)
{
	ops.size = kind.size;
	ops.seek = kind.seek;
	ops.read = kind.read;
	ops.write = kind.write;
	ops.close = kind.close;
	ops.type = TypeCode;
	ops.hidden.unknown.data1 = payload;
	ops.hidden.unknown.data2 = freeOnClose ? &ops : nullptr;
}

// Some decoders do not look at what a read returns: past the end of a stream they would go on
// parsing whatever the buffer held before, and a broken file could keep one busy for ever. Reads
// that come up short therefore clear the rest of the buffer, so the decoder sees zeros and fails.
// Some decoders make pixels of the zeros instead: the image loading watches for short reads and
// refuses such images.
inline void clearUnread(void *buffer, size_t wanted, size_t got)
{
	if (got < wanted)
		memset(static_cast<char *>(buffer) + got, 0, wanted - got);
}

template <typename T> T *payload(SDL_RWops *ops) { return static_cast<T *>(ops->hidden.unknown.data1); }

// Ends a close: the payload is gone, and a record made by SDL_AllocRW with free-on-close is
// released (it must not be touched afterwards).
inline int finishClose(SDL_RWops *ops, int result)
{
	const bool freeRecord = ops->hidden.unknown.data2 != nullptr;
	ops->hidden.unknown.data1 = nullptr;
	ops->hidden.unknown.data2 = nullptr;
	if (freeRecord)
		SDL_FreeRW(ops);
	return result;
}
} // namespace GameStream
