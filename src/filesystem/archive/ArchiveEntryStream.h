#pragma once
// One opened entry of an encrypted archive: a PHYSFS_Io that unscrambles what it reads and seeks
// anywhere inside the entry in constant time.
#include "filesystem/archive/EncryptedArchive.h"

#include <physfs.h>

#include <cstdint>

class ArchiveEntryStream
{
public:
	// A stream at position 0 over its own duplicate of the archive's io; null when that fails.
	static PHYSFS_Io *open(PHYSFS_Io *archiveIo, const ArchiveEntry &entry);

	// Unscrambles `length` bytes that lie at `position` of an entry whose running key is `key`
	// (the key of the word holding `position`); returns the running key after them.
	static uint32_t unscramble(uint8_t *data, uint64_t length, uint64_t position, uint32_t key);

private:
	struct Ops;
	uint64_t offset, size;
	uint32_t startKey, key;
	uint64_t position = 0;
	PHYSFS_Io *io;
	uint64_t ioPosition = UINT64_MAX; // where `io` stands, when known
};
