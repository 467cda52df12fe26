/*
 * Translates SDL stream calls into PhysFS calls on the file handle kept as the record's payload.
 * Reads and writes first turn items into a checked byte count, then turn PhysFS's byte result back
 * into whole items. When PhysFS reports a failure, its last error becomes the SDL error text.
 * Closing clears the payload, so a later call on a record that was not freed meets the null check.
 */
#include "filesystem/PhysFSRWops.h"

#include "filesystem/GameStream.h"

#include <cstdint>

namespace
{
PHYSFS_File *fileOf(SDL_RWops *ops) { return GameStream::payload<PHYSFS_File>(ops); }

// Fetching the code also resets it in PhysFS, so ask only once per failure.
const char *physfsError() { return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()); }

Sint64 size(SDL_RWops *ops)
{
	PHYSFS_File *f = fileOf(ops);
	if (!f)
		return SDL_SetError("Stream has no file");
	return PHYSFS_fileLength(f);
}

Sint64 seek(SDL_RWops *ops, Sint64 offset, int whence)
{
	PHYSFS_File *f = fileOf(ops);
	if (!f)
		return SDL_SetError("Stream has no file");

	Sint64 base;
	switch (whence)
	{
	case RW_SEEK_SET: base = 0; break;
	case RW_SEEK_CUR: base = PHYSFS_tell(f); break;
	case RW_SEEK_END: base = PHYSFS_fileLength(f); break;
	default: return SDL_SetError("Unknown seek origin %d", whence);
	}
	// PhysFS answers -1 when it cannot tell the position or length; adding the offset to that
	// would give a wrong target.
	if (base < 0)
		return SDL_SetError("PhysFS: %s", physfsError());

	Sint64 target;
	// In a 100-byte file, offset -20 from RW_SEEK_END gives 80, while -101 gives -1 and stops
	// here; the unsigned cast below would make it a huge position.
	if (__builtin_add_overflow(base, offset, &target) || target < 0)
		return SDL_SetError("Seek outside the file");
	if (!PHYSFS_seek(f, static_cast<PHYSFS_uint64>(target)))
		return SDL_SetError("PhysFS: %s", physfsError());
	return PHYSFS_tell(f);
}

// The byte count of a read or write of `count` items of `size` bytes, or false (with the SDL
// error set) when the request is empty or does not fit.
bool byteCount(size_t size, size_t count, PHYSFS_uint64 &bytes)
{
	if (size == 0)
	{
		SDL_SetError("Item size 0");
		return false;
	}
	size_t total;
	// PhysFS reports the bytes done as a signed 64-bit number, so a larger request could not be
	// answered.
	if (__builtin_mul_overflow(size, count, &total) || total > static_cast<size_t>(INT64_MAX))
	{
		SDL_SetError("Read or write of %zu x %zu bytes is too large", size, count);
		return false;
	}
	bytes = total;
	return true;
}

size_t read(SDL_RWops *ops, void *buffer, size_t size, size_t count)
{
	PHYSFS_File *f = fileOf(ops);
	PHYSFS_uint64 bytes;
	if (!f || !byteCount(size, count, bytes))
		return 0;
	const PHYSFS_sint64 done = PHYSFS_readBytes(f, buffer, bytes);
	if (done < 0)
		SDL_SetError("PhysFS: %s", physfsError());
	GameStream::clearUnread(buffer, bytes, done < 0 ? 0 : static_cast<size_t>(done));
	return done < 0 ? 0 : static_cast<size_t>(done) / size;
}

size_t write(SDL_RWops *ops, const void *buffer, size_t size, size_t count)
{
	PHYSFS_File *f = fileOf(ops);
	PHYSFS_uint64 bytes;
	if (!f || !byteCount(size, count, bytes))
		return 0;
	const PHYSFS_sint64 done = PHYSFS_writeBytes(f, buffer, bytes);
	if (done < 0)
	{
		SDL_SetError("PhysFS: %s", physfsError());
		return 0;
	}
	return static_cast<size_t>(done) / size;
}

int close(SDL_RWops *ops)
{
	PHYSFS_File *f = fileOf(ops);
	if (!f)
		return SDL_SetError("Stream has no file");
	return GameStream::finishClose(ops, PHYSFS_close(f) ? 0 : SDL_SetError("PhysFS: %s", physfsError()));
}
} // namespace

void PhysFSRWops::fill(SDL_RWops &ops, PHYSFS_File *file, bool freeOnClose)
{
	GameStream::fill(ops, {size, seek, read, write, close}, file, freeOnClose);
}
