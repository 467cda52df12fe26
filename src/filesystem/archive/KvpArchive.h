#pragma once
// The reader of KVP archives: ZIP archives whose local and central file headers carry signatures
// of their own. Stored and deflated entries, ZIP64, symbolic links and traditional PKWARE
// encryption (the password follows the entry's path after its last '$').
#include "filesystem/archive/ArchiveIndex.h"

#include <physfs.h>

#include <cstdint>
#include <map>
#include <string>

constexpr uint32_t kKvpLocalSignature = 0x0504CAFEu;
constexpr uint32_t kKvpCentralSignature = 0x0316B0AFu;

struct KvpEntry
{
	enum class Kind
	{
		File,
		Directory,
		Symlink
	};
	enum class Link
	{
		Unresolved,
		Resolving,
		Resolved,
		Broken
	};

	Kind kind = Kind::File;
	uint64_t localOffset = 0;
	uint64_t dataOffset = 0; // found from the local header when the entry is first opened
	uint64_t compressedSize = 0;
	uint64_t size = 0;
	uint32_t crc = 0;
	uint16_t flags = 0, method = 0, dosTime = 0, dosDate = 0;
	// A symbolic link points at its target once resolved.
	Link link = Link::Unresolved;
	const KvpEntry *target = nullptr;
	std::string path;

	bool encrypted() const { return flags & 1; }
};

struct KvpArchive
{
	PHYSFS_Io *io = nullptr;
	uint64_t fileSize = 0;
	std::map<std::string, KvpEntry> entries;
	ArchiveIndex index;

	static const PHYSFS_Archiver &archiver();
};
