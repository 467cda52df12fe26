#include "filesystem/archive/EncryptedArchive.h"

#include "core/base/LittleEndian.h"
#include "filesystem/archive/ArchiveEntryStream.h"
#include "filesystem/archive/ArchiveFormat.h"
#include "filesystem/archive/ArchiveIo.h"

#include <algorithm>
#include <memory>
#include <new>

using archiveio::readExact;

namespace
{
// Thrown inside a table read to refuse the archive; never crosses into PhysFS.
struct Refused
{
	std::string reason;
};

class TableReader
{
public:
	TableReader(EncryptedArchive &archive, const char *name) : a(archive), name(name)
	{
		const PHYSFS_sint64 length = a.io->length(a.io);
		fileSize = length < 0 ? 0 : uint64_t(length);
	}

	// The table runs to the end of the file, and a short read anywhere in a record ends it: the
	// entries before a damaged end are all served. A last entry whose contents run past the end is
	// entered with its stored size; a read that reaches the end of the file inside it fails.
	void readV1()
	{
		uint32_t key = kArchiveSeed;
		for (;;)
		{
			uint8_t word[4];
			if (readSome(word, 4) != 4)
				return;
			const uint32_t nameLength = getLE32(word) ^ key;
			key = archiveStep(key);
			if (nameLength > bytesLeft())
				return;
			std::string path = readName(nameLength);
			for (char &c : path)
			{
				c = char(uint8_t(c) ^ uint8_t(key));
				key = archiveStep(key);
			}
			if (readSome(word, 4) != 4)
				return;
			const uint32_t size = getLE32(word) ^ key;
			key = archiveStep(key);
			const PHYSFS_sint64 offset = a.io->tell(a.io);
			if (offset < 0)
				refuse("the archive cannot be read");
			enter(path, ArchiveEntry{uint64_t(offset), size, key}, true);
			if (uint64_t(offset) + size >= fileSize)
				return; // nothing after it
			if (!a.io->seek(a.io, uint64_t(offset) + size))
				refuse("the archive cannot be read");
		}
	}

	// Format 3 uses one fixed key for the whole table, derived from the first word after the
	// header. Entries state their own offset and contents key, and an offset of 0 ends the table,
	// since the header lies there and no entry can. The closing record is still read as four whole
	// words.
	void readV3()
	{
		const uint32_t key = archiveTableKey(readU32());
		const uint8_t keyBytes[4] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
		for (;;)
		{
			const uint32_t offset = readU32() ^ key;
			const uint32_t size = readU32() ^ key;
			const uint32_t entryKey = readU32() ^ key;
			const uint32_t nameLength = readU32() ^ key;
			if (offset == 0)
				return;
			std::string path = readName(nameLength);
			// The key's bytes repeat, lowest first: the name byte at index 5 uses keyBytes[1].
			for (size_t i = 0; i < path.size(); ++i)
				path[i] = char(uint8_t(path[i]) ^ keyBytes[i % 4]);
			enter(path, ArchiveEntry{offset, size, entryKey});
		}
	}

private:
	EncryptedArchive &a;
	const char *name;
	uint64_t fileSize;

	[[noreturn]] void refuse(const std::string &why) { throw Refused{std::string(name) + ": " + why}; }

	uint64_t bytesLeft()
	{
		const PHYSFS_sint64 at = a.io->tell(a.io);
		if (at < 0)
			refuse("the archive cannot be read");
		return uint64_t(at) < fileSize ? fileSize - uint64_t(at) : 0;
	}

	PHYSFS_sint64 readSome(uint8_t *buffer, uint64_t length)
	{
		uint64_t done = 0;
		while (done < length)
		{
			const PHYSFS_sint64 got = a.io->read(a.io, buffer + done, length - done);
			if (got <= 0)
				break;
			done += uint64_t(got);
		}
		return PHYSFS_sint64(done);
	}

	uint32_t readU32()
	{
		uint8_t word[4];
		if (!readExact(a.io, word, 4))
			refuse("the table is cut short");
		return getLE32(word);
	}

	// The length is checked before anything is allocated for it.
	std::string readName(uint32_t length)
	{
		if (length > kArchiveMaxName)
			refuse("an entry name is longer than " + std::to_string(kArchiveMaxName) + " bytes");
		std::string path(length, '\0');
		if (!readExact(a.io, path.data(), length))
			refuse("the table is cut short");
		return path;
	}

	void enter(std::string stored, const ArchiveEntry &entry, bool mayPassTheEnd = false)
	{
		if (!mayPassTheEnd && (entry.offset > fileSize || entry.size > fileSize - entry.offset))
			refuse("an entry passes the end of the archive");
		// Unscrambling happened on the stored bytes; separators are folded afterwards.
		std::replace(stored.begin(), stored.end(), '\\', '/');
		const std::optional<std::string> path = ArchiveIndex::normalise(stored, kArchiveMaxName);
		if (!path)
			refuse("an entry has an unusable name");
		// Of two entries with one path the first one counts.
		if (a.entries.emplace(*path, entry).second)
			a.index.add(*path);
	}
};

// Reads the 8-byte header; true when it is this format's.
bool headerMatches(PHYSFS_Io *io, uint8_t version)
{
	uint8_t header[kArchiveHeaderSize];
	if (!io->seek(io, 0) || !readExact(io, header, sizeof header))
		return false;
	return memcmp(header, kArchiveMagic, sizeof kArchiveMagic) == 0 && header[7] == version;
}

template <uint8_t Version> void *openArchive(PHYSFS_Io *io, const char *name, int forWrite, int *claimed)
{
	if (forWrite)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
		return nullptr;
	}
	if (!headerMatches(io, Version))
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_UNSUPPORTED);
		return nullptr; // another reader's file
	}
	*claimed = 1;
	auto archive = std::unique_ptr<EncryptedArchive>(new (std::nothrow) EncryptedArchive);
	if (!archive)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
		return nullptr;
	}
	archive->io = io;
	try
	{
		TableReader table(*archive, name);
		if (Version == kArchiveTableV1)
			table.readV1();
		else
			table.readV3();
	}
	catch (const Refused &r)
	{
		setArchiveRefusal(r.reason);
		PHYSFS_setErrorCode(PHYSFS_ERR_CORRUPT);
		return nullptr; // PhysFS keeps the io it handed us
	}
	catch (const std::bad_alloc &)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
		return nullptr;
	}
	return archive.release();
}

EncryptedArchive *of(void *opaque) { return static_cast<EncryptedArchive *>(opaque); }

PHYSFS_EnumerateCallbackResult enumerate(void *opaque, const char *dir, PHYSFS_EnumerateCallback cb,
                                         const char *origdir, void *data)
{
	return of(opaque)->index.enumerate(dir, cb, origdir, data);
}

PHYSFS_Io *openRead(void *opaque, const char *path)
{
	EncryptedArchive *a = of(opaque);
	const auto found = a->entries.find(path);
	if (found == a->entries.end())
	{
		// Folders are known to the index and not to the map, so it tells a folder from a missing
		// path.
		PHYSFS_setErrorCode(a->index.isDirectory(path) ? PHYSFS_ERR_NOT_A_FILE : PHYSFS_ERR_NOT_FOUND);
		return nullptr;
	}
	return ArchiveEntryStream::open(a->io, found->second);
}

int stat(void *opaque, const char *path, PHYSFS_Stat *st)
{
	EncryptedArchive *a = of(opaque);
	*st = PHYSFS_Stat{};
	st->readonly = 1;
	const auto found = a->entries.find(path);
	if (found != a->entries.end())
	{
		st->filetype = PHYSFS_FILETYPE_REGULAR;
		st->filesize = PHYSFS_sint64(found->second.size);
		return 1;
	}
	if (a->index.isDirectory(path))
	{
		st->filetype = PHYSFS_FILETYPE_DIRECTORY;
		return 1;
	}
	PHYSFS_setErrorCode(PHYSFS_ERR_NOT_FOUND);
	return 0;
}

void closeArchive(void *opaque)
{
	EncryptedArchive *a = of(opaque);
	a->io->destroy(a->io);
	delete a;
}

constexpr PHYSFS_Archiver reader(const char *extension, const char *description,
                                 void *(*open)(PHYSFS_Io *, const char *, int, int *))
{
	return archiveio::readOnlyArchiver({extension, description, "", "", 0}, open, enumerate, openRead, stat,
	                                   closeArchive);
}

// The first two share table format 1 and differ only in extension and description.
const PHYSFS_Archiver readers[EncryptedArchive::ReaderCount] = {
    reader("ZEPHAD", "ZEPH encrypted archive format", openArchive<kArchiveTableV1>),
    reader("ZEPH2A", "ZEPH2 encrypted archive format", openArchive<kArchiveTableV1>),
    reader("ZEPH3A", "ZEPH3 encrypted archive format", openArchive<kArchiveTableV3>),
};
} // namespace

// The caller keeps which between 0 and ReaderCount - 1, as it indexes the array directly.
const PHYSFS_Archiver &EncryptedArchive::archiver(int which) { return readers[which]; }
