#pragma once
// The reader of the encrypted game archives ".zephad", ".zeph2a" (table format 1) and ".zeph3a"
// (table format 3). Both formats scramble every entry's contents with the same key stream.
#include "filesystem/archive/ArchiveIndex.h"

#include <physfs.h>

#include <cstdint>
#include <map>
#include <string>

struct ArchiveEntry
{
	uint64_t offset = 0; // of the first content byte in the archive file
	uint64_t size = 0;
	uint32_t key = 0; // of the first content word
};

struct EncryptedArchive
{
	PHYSFS_Io *io = nullptr;
	std::map<std::string, ArchiveEntry> entries;
	ArchiveIndex index;

	// The three readers, in the order they are registered: "ZEPHAD", "ZEPH2A", "ZEPH3A".
	static const PHYSFS_Archiver &archiver(int which);
	static constexpr int ReaderCount = 3;
};
