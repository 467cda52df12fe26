#include "filesystem/RWopsIo.h"

#include "core/base/Exception.h"
#include "core/base/RegularFile.h"

#include <SDL_rwops.h>
#include <cstdint>
#include <new>
#include <string>

namespace
{
struct Source
{
	SDL_RWops *stream;
	std::string path;
};

Source *sourceOf(PHYSFS_Io *io) { return static_cast<Source *>(io->opaque); }

PHYSFS_sint64 read(PHYSFS_Io *io, void *buffer, PHYSFS_uint64 length)
{
	// Where size_t has 32 bits, the cast below would otherwise drop the high bits of a large
	// length.
	if (length > SIZE_MAX)
		length = SIZE_MAX;
	return static_cast<PHYSFS_sint64>(SDL_RWread(sourceOf(io)->stream, buffer, 1, static_cast<size_t>(length)));
}

// The source is read-only; PhysFS never writes to a mounted archive's Io.
PHYSFS_sint64 write(PHYSFS_Io *, const void *, PHYSFS_uint64) { return -1; }

int seek(PHYSFS_Io *io, PHYSFS_uint64 offset)
{
	// A larger offset would turn negative in the signed cast.
	if (offset > static_cast<PHYSFS_uint64>(INT64_MAX))
		return 0;
	return SDL_RWseek(sourceOf(io)->stream, static_cast<Sint64>(offset), RW_SEEK_SET) != -1;
}

PHYSFS_sint64 tell(PHYSFS_Io *io) { return SDL_RWseek(sourceOf(io)->stream, 0, RW_SEEK_CUR); }

PHYSFS_sint64 length(PHYSFS_Io *io) { return SDL_RWsize(sourceOf(io)->stream); }

PHYSFS_Io *duplicate(PHYSFS_Io *io)
{
	// Called from inside PhysFS: no exception may leave here.
	PHYSFS_Io *copy;
	try
	{
		copy = RWopsIo::create(sourceOf(io)->path.c_str());
	}
	catch (const Exception &)
	{
		return nullptr;
	}
	// A fresh copy starts at 0 while PhysFS expects it where the original stands, so the position
	// is carried over; if that fails, the copy is destroyed, which also closes its stream.
	const PHYSFS_sint64 at = tell(io);
	if (at < 0 || !seek(copy, static_cast<PHYSFS_uint64>(at)))
	{
		copy->destroy(copy);
		return nullptr;
	}
	return copy;
}

// Nonzero means success to PhysFS, and a read-only source has nothing to flush.
int flush(PHYSFS_Io *) { return 1; }

void destroy(PHYSFS_Io *io)
{
	Source *src = sourceOf(io);
	SDL_RWclose(src->stream);
	delete src;
	delete io;
}
} // namespace

PHYSFS_Io *RWopsIo::create(const char *path)
{
	SDL_RWops *stream = openRegularFileRW(path);
	if (!stream)
		throw Exception(Exception::SDLError, "Failed to open file: %s", SDL_GetError());

	auto *io = new PHYSFS_Io{};
	io->version = 0;
	io->opaque = new Source{stream, path};
	io->read = read;
	io->write = write;
	io->seek = seek;
	io->tell = tell;
	io->length = length;
	io->duplicate = duplicate;
	io->flush = flush;
	io->destroy = destroy;
	return io;
}
