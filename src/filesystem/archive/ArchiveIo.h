#pragma once
// Little helpers over a PHYSFS_Io for the archive readers.
#include <physfs.h>

#include <cstdint>
#include <cstring>

namespace archiveio
{
// Reads exactly `length` bytes or reports failure; a short read is never data.
inline bool readExact(PHYSFS_Io *io, void *buffer, uint64_t length)
{
	uint8_t *out = static_cast<uint8_t *>(buffer);
	while (length)
	{
		const PHYSFS_sint64 got = io->read(io, out, length);
		if (got <= 0)
			return false;
		out += got;
		length -= static_cast<uint64_t>(got);
	}
	return true;
}

// The archives are read-only: every operation that would change one fails.
inline PHYSFS_Io *refuseWrite(void *, const char *)
{
	PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
	return nullptr;
}

inline int refuseChange(void *, const char *)
{
	PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
	return 0;
}

// The record of a read-only archive reader: its own lookups, every change refused.
constexpr PHYSFS_Archiver readOnlyArchiver(PHYSFS_ArchiveInfo info, decltype(PHYSFS_Archiver::openArchive) open,
                                           decltype(PHYSFS_Archiver::enumerate) enumerate,
                                           decltype(PHYSFS_Archiver::openRead) openRead,
                                           decltype(PHYSFS_Archiver::stat) stat,
                                           decltype(PHYSFS_Archiver::closeArchive) close)
{
	// The two write openers (write, append), then remove and mkdir.
	return PHYSFS_Archiver{0,           info,         open,         enumerate, openRead, refuseWrite,
	                       refuseWrite, refuseChange, refuseChange, stat,      close};
}

// A PHYSFS_Io record of the given operations, allocated as PhysFS expects its callers to.
template <typename Ops> PHYSFS_Io *makeIo(void *opaque)
{
	PHYSFS_Io *io = static_cast<PHYSFS_Io *>(PHYSFS_getAllocator()->Malloc(sizeof(PHYSFS_Io)));
	if (!io)
		return nullptr;
	*io = PHYSFS_Io{0,         opaque,      Ops::read,      nullptr, Ops::seek,
	                Ops::tell, Ops::length, Ops::duplicate, nullptr, Ops::destroy};
	return io;
}
} // namespace archiveio
