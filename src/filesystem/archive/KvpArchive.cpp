#include "filesystem/archive/KvpArchive.h"

#include "core/base/LittleEndian.h"
#include "filesystem/archive/ArchiveIo.h"
#include "filesystem/archive/KvpEntryStream.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

using archiveio::readExact;

namespace
{
constexpr uint32_t kStandardLocalSignature = 0x04034B50u;
constexpr uint32_t kEndSignature = 0x06054B50u;
constexpr uint32_t kZip64EndSignature = 0x06064B50u;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50u;
constexpr uint64_t kEndSize = 22, kLocatorSize = 20, kZip64EndSize = 56, kCentralSize = 46, kLocalSize = 30;
constexpr size_t kMaxPath = 511;
// A link's contents are a path; anything longer is no link of ours.
constexpr uint64_t kMaxLinkLength = 4096;
constexpr int kMaxLinkDepth = 32;

struct Corrupt
{
	std::string reason;
	bool noEndRecord = false; // then it is no ZIP file of any kind
};

// Hosts whose external attributes carry Unix modes (every one but the DOS-like and a few others).
bool keepsUnixModes(uint8_t host)
{
	// Host 3, Unix, is not listed, so its modes count; host 0, DOS, is listed and can never mark a
	// link.
	static constexpr uint8_t without[] = {0, 1, 2, 4, 6, 11, 13, 14, 15, 18};
	return std::find(std::begin(without), std::end(without), host) == std::end(without);
}

// Unpacks the two DOS bit fields: years count from 1980 and seconds are stored halved. Time 0x6B4F
// gives 13:26:30, from 13, 26 and 15 * 2. The clock is taken as UTC, and timegm normalises
// impossible fields such as month 0 instead of failing.
int64_t dosToUnix(uint16_t date, uint16_t time)
{
	std::tm t{};
	t.tm_year = 80 + (date >> 9);
	t.tm_mon = ((date >> 5) & 15) - 1;
	t.tm_mday = date & 31;
	t.tm_hour = time >> 11;
	t.tm_min = (time >> 5) & 63;
	t.tm_sec = (time & 31) * 2;
	return int64_t(timegm(&t));
}

class DirectoryReader
{
public:
	DirectoryReader(KvpArchive &archive, const char *name) : a(archive), name(name) {}

	void read()
	{
		const Layout layout = findEnd();
		// Every size comes from the file itself: checked against it before anything is allocated.
		if (layout.cdOffset > layout.cdLimit || layout.cdSize > layout.cdLimit - layout.cdOffset)
			corrupt("the central directory passes the end of the archive");
		// Each record takes at least 46 bytes, so a directory of 100 bytes can hold 2 at most.
		// This bounds the loop below.
		if (layout.count > layout.cdSize / kCentralSize)
			corrupt("the central directory is shorter than its entry count");
		std::vector<uint8_t> cd(layout.cdSize);
		if (!a.io->seek(a.io, layout.cdOffset) || !readExact(a.io, cd.data(), cd.size()))
			corrupt("the central directory cannot be read");
		// Each call returns the start of the next record, never past cd.size(), so the subtraction
		// in readCentral cannot wrap.
		size_t at = 0;
		for (uint64_t i = 0; i < layout.count; ++i)
			at = readCentral(cd, at);
	}

private:
	KvpArchive &a;
	const char *name;

	struct Layout
	{
		uint64_t count = 0, cdSize = 0, cdOffset = 0;
		uint64_t cdLimit = 0; // where the end records begin
	};

	[[noreturn]] void corrupt(const std::string &why, bool noEndRecord = false)
	{
		throw Corrupt{std::string(name) + ": " + why, noEndRecord};
	}

	void readAt(uint64_t offset, uint8_t *out, uint64_t length)
	{
		if (offset > a.fileSize || length > a.fileSize - offset || !a.io->seek(a.io, offset) ||
		    !readExact(a.io, out, length))
			corrupt("the archive is cut short");
	}

	Layout findEnd()
	{
		// The end record is the last thing in the file but for a comment of up to 65535 bytes.
		const uint64_t tail = std::min<uint64_t>(a.fileSize, kEndSize + 65535);
		std::vector<uint8_t> buf(tail);
		readAt(a.fileSize - tail, buf.data(), tail);
		int64_t found = -1;
		// Searched from the back, so the match nearest the end wins. The index is signed because a
		// file under 22 bytes starts it below zero and the loop must not run; for 100 bytes it
		// goes from 78 down to 0.
		for (int64_t i = int64_t(tail) - int64_t(kEndSize); i >= 0; --i)
			if (getLE32(&buf[size_t(i)]) == kEndSignature)
			{
				found = i;
				break;
			}
		if (found < 0)
			corrupt("no end of central directory record", true);
		const uint8_t *end = &buf[size_t(found)];
		const uint64_t endPos = a.fileSize - tail + uint64_t(found);
		if (getLE16(end + 4) != 0 || getLE16(end + 6) != 0 || getLE16(end + 8) != getLE16(end + 10))
			corrupt("archives that span several disks are not read");
		Layout l{getLE16(end + 10), getLE32(end + 12), getLE32(end + 16), endPos};

		// A ZIP64 locator sits directly before the end record. Its signature alone decides: the
		// 64-bit values then replace the 32-bit ones, and the directory must end before the ZIP64
		// record instead.
		if (endPos >= kLocatorSize)
		{
			uint8_t loc[kLocatorSize];
			readAt(endPos - kLocatorSize, loc, kLocatorSize);
			if (getLE32(loc) == kZip64LocatorSignature)
			{
				if (getLE32(loc + 4) != 0 || getLE32(loc + 16) > 1)
					corrupt("archives that span several disks are not read");
				const uint64_t at = getLE64(loc + 8);
				if (at > endPos - kLocatorSize || kZip64EndSize > endPos - kLocatorSize - at)
					corrupt("the ZIP64 end record lies outside the archive");
				uint8_t z[kZip64EndSize];
				readAt(at, z, kZip64EndSize);
				if (getLE32(z) != kZip64EndSignature)
					corrupt("bad ZIP64 end record");
				if (getLE32(z + 16) != 0 || getLE32(z + 20) != 0 || getLE64(z + 24) != getLE64(z + 32))
					corrupt("archives that span several disks are not read");
				l = Layout{getLE64(z + 32), getLE64(z + 40), getLE64(z + 48), at};
			}
		}
		return l;
	}

	// One central record at `at`; returns where the next one begins.
	size_t readCentral(const std::vector<uint8_t> &cd, size_t at)
	{
		if (cd.size() - at < kCentralSize)
			corrupt("the central directory is cut short");
		const uint8_t *c = &cd[at];
		if (getLE32(c) != kKvpCentralSignature)
			corrupt("bad central file header");
		const uint16_t nameLength = getLE16(c + 28), extraLength = getLE16(c + 30), commentLength = getLE16(c + 32);
		const size_t next = at + kCentralSize + nameLength + extraLength + commentLength;
		if (next > cd.size())
			corrupt("the central directory is cut short");

		KvpEntry e;
		const uint16_t madeBy = getLE16(c + 4);
		e.flags = getLE16(c + 8);
		e.method = getLE16(c + 10);
		e.dosTime = getLE16(c + 12);
		e.dosDate = getLE16(c + 14);
		e.crc = getLE32(c + 16);
		e.compressedSize = getLE32(c + 20);
		e.size = getLE32(c + 24);
		uint32_t disk = getLE16(c + 34);
		const uint32_t external = getLE32(c + 38);
		e.localOffset = getLE32(c + 42);
		// Must run before the checks below: until then a full 32-bit field holds only the marker
		// 0xFFFFFFFF and not the real size or offset.
		readZip64(c + kCentralSize + nameLength, extraLength, e, disk, getLE16(c + 34));
		if (disk != 0)
			corrupt("an entry lies on another disk");
		if (e.localOffset > a.fileSize || e.compressedSize > a.fileSize - e.localOffset)
			corrupt("an entry passes the end of the archive");
		// The stream moves through a plain stored entry with content and archive positions equal,
		// so both sizes must agree. Encrypted entries are exempt, as their stored size includes
		// the 12-byte header.
		if (e.method == 0 && !e.encrypted() && e.compressedSize != e.size)
			corrupt("a stored entry's sizes differ");

		const uint8_t host = uint8_t(madeBy >> 8);
		std::string stored(reinterpret_cast<const char *>(c + kCentralSize), nameLength);
		// Done before the trailing slash test, so that a DOS name ending in a backslash also
		// counts as a directory.
		if (host == 0)
			std::replace(stored.begin(), stored.end(), '\\', '/');
		// A trailing slash wins over the mode bits. Otherwise the top 16 bits of the attributes
		// are a Unix mode: 0xA1FF0000 gives 0xA1FF, whose leading 0xA marks a symbolic link.
		if (!stored.empty() && stored.back() == '/')
			e.kind = KvpEntry::Kind::Directory;
		else if (e.size != 0 && ((external >> 16) & 0xF000) == 0xA000 && keepsUnixModes(host))
			e.kind = KvpEntry::Kind::Symlink;

		const std::optional<std::string> path = ArchiveIndex::normalise(stored, kMaxPath);
		if (!path)
			corrupt("an entry has an unusable name");
		e.path = *path;
		// The first of several entries with one path is kept. Map nodes do not move, so pointers
		// to entries stay valid.
		if (a.entries.emplace(*path, e).second)
			a.index.add(*path, e.kind == KvpEntry::Kind::Directory);
		return next;
	}

	// The ZIP64 extended information holds, in this order, each field whose 32-bit form is full.
	void readZip64(const uint8_t *extra, uint16_t length, KvpEntry &e, uint32_t &disk, uint16_t disk16)
	{
		for (size_t at = 0; at + 4 <= length;)
		{
			const uint16_t id = getLE16(extra + at), size = getLE16(extra + at + 2);
			if (at + 4 + size > length)
				corrupt("bad extra field");
			if (id == 1)
			{
				const uint8_t *f = extra + at + 4, *end = f + size;
				auto take64 = [&](uint64_t &field) {
					// A field that fits 32 bits is absent from the block and takes no space: when
					// only the local offset is full, it is the first 8 bytes.
					if (field != 0xFFFFFFFFu)
						return;
					if (end - f < 8)
						corrupt("bad ZIP64 extra field");
					field = getLE64(f);
					f += 8;
				};
				take64(e.size);
				take64(e.compressedSize);
				take64(e.localOffset);
				if (disk16 == 0xFFFF)
				{
					if (end - f < 4)
						corrupt("bad ZIP64 extra field");
					disk = getLE32(f);
				}
			}
			at += 4 + size;
		}
	}
};

KvpArchive *of(void *opaque) { return static_cast<KvpArchive *>(opaque); }

void *openArchive(PHYSFS_Io *io, const char *name, int forWrite, int *claimed)
{
	if (forWrite)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
		return nullptr;
	}
	uint8_t first[4];
	if (!io->seek(io, 0) || !readExact(io, first, 4) || getLE32(first) == kStandardLocalSignature)
	{
		// Too short for any ZIP, or a standard one: PhysFS's own reader is the one for that.
		PHYSFS_setErrorCode(PHYSFS_ERR_UNSUPPORTED);
		return nullptr;
	}
	auto archive = std::unique_ptr<KvpArchive>(new (std::nothrow) KvpArchive);
	if (!archive)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
		return nullptr;
	}
	archive->io = io;
	const PHYSFS_sint64 length = io->length(io);
	archive->fileSize = length < 0 ? 0 : uint64_t(length);
	// Claimed when it begins like a KVP archive or ends like any ZIP.
	if (getLE32(first) == kKvpLocalSignature)
		*claimed = 1;
	try
	{
		DirectoryReader(*archive, name).read();
	}
	catch (const Corrupt &c)
	{
		// Without an end record and without a KVP start the file stays unclaimed, for other
		// readers to try. Other damage claims it, so that the reason found here is the one
		// reported. This relies on *claimed being 0 on entry.
		if (*claimed || !c.noEndRecord)
		{
			*claimed = 1;
			setArchiveRefusal(c.reason);
			PHYSFS_setErrorCode(PHYSFS_ERR_CORRUPT);
		}
		else
		{
			PHYSFS_setErrorCode(PHYSFS_ERR_UNSUPPORTED);
		}
		return nullptr;
	}
	catch (const std::bad_alloc &)
	{
		*claimed = 1;
		PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
		return nullptr;
	}
	*claimed = 1;
	return archive.release();
}

// The path a link's contents name, relative to the link's own folder ('/' at the start: the
// archive's root); null when it climbs out of the archive.
std::optional<std::string> linkTargetPath(const std::string &linkPath, const std::string &contents)
{
	// A link "maps/a/link" holding "../b.txt" is passed on as "maps/a/../b.txt"; a link at the top
	// level has no folder to put in front.
	const size_t slash = linkPath.rfind('/');
	if (contents.empty() || contents[0] == '/' || slash == std::string::npos)
		return ArchiveIndex::normalise(contents, kMaxPath);
	return ArchiveIndex::normalise(linkPath.substr(0, slash + 1) + contents, kMaxPath);
}

// Finds where an entry's bytes begin and caches it; 0 means not yet found, as the 30 header bytes
// come before any data. The local header may state other name and extra lengths than the central
// record, so it has to be read: offset 1000 with lengths 8 and 20 gives 1000 + 30 + 8 + 20 = 1058.
// On failure the PhysFS error is set and nothing is cached.
bool findData(KvpArchive &a, KvpEntry &e)
{
	if (e.dataOffset)
		return true;
	uint8_t local[kLocalSize];
	if (!a.io->seek(a.io, e.localOffset) || !readExact(a.io, local, kLocalSize) || getLE32(local) != kKvpLocalSignature)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_CORRUPT);
		return false;
	}
	const uint64_t data = e.localOffset + kLocalSize + getLE16(local + 26) + getLE16(local + 28);
	if (data > a.fileSize || e.compressedSize > a.fileSize - data)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_CORRUPT);
		return false;
	}
	e.dataOffset = data;
	return true;
}

// Follows a link to the entry it ends at; loops and links out of the archive fail.
const KvpEntry *resolve(KvpArchive &a, KvpEntry &e, int depth = 0)
{
	if (e.kind != KvpEntry::Kind::Symlink)
		return &e;
	switch (e.link)
	{
	case KvpEntry::Link::Resolved: return e.target;
	case KvpEntry::Link::Broken: PHYSFS_setErrorCode(PHYSFS_ERR_NOT_FOUND); return nullptr;
	case KvpEntry::Link::Resolving: PHYSFS_setErrorCode(PHYSFS_ERR_SYMLINK_LOOP); return nullptr;
	case KvpEntry::Link::Unresolved: break;
	}
	if (depth > kMaxLinkDepth || e.size > kMaxLinkLength || !findData(a, e))
	{
		PHYSFS_setErrorCode(depth > kMaxLinkDepth ? PHYSFS_ERR_SYMLINK_LOOP : PHYSFS_ERR_CORRUPT);
		return nullptr;
	}
	std::string contents(e.size, '\0');
	{
		PHYSFS_Io *io = KvpEntryStream::open(a.io, e, {});
		const bool read = io && readExact(io, contents.data(), contents.size());
		if (io)
			io->destroy(io);
		if (!read)
		{
			e.link = KvpEntry::Link::Broken;
			return nullptr;
		}
	}
	e.link = KvpEntry::Link::Resolving;
	const std::optional<std::string> path = linkTargetPath(e.path, contents);
	const auto found = path ? a.entries.find(*path) : a.entries.end();
	const KvpEntry *target = nullptr;
	if (found != a.entries.end())
		target = resolve(a, found->second, depth + 1);
	else if (path && a.index.isDirectory(*path))
		PHYSFS_setErrorCode(PHYSFS_ERR_NOT_A_FILE);
	else
		PHYSFS_setErrorCode(PHYSFS_ERR_NOT_FOUND);
	if (target)
	{
		e.link = KvpEntry::Link::Resolved;
		e.target = target;
	}
	else
	{
		// A loop stays refused on every later try, without walking it again.
		e.link = KvpEntry::Link::Broken;
	}
	return target;
}

PHYSFS_EnumerateCallbackResult enumerate(void *opaque, const char *dir, PHYSFS_EnumerateCallback cb,
                                         const char *origdir, void *data)
{
	return of(opaque)->index.enumerate(dir, cb, origdir, data);
}

// The entry of `path`, or of the part before its last '$' with the rest as the password.
KvpEntry *lookup(KvpArchive &a, const std::string &path, std::string &password)
{
	// The whole path is tried first, so a name that itself contains '$' can still be opened.
	// Otherwise "a$b$pw" means the entry "a$b" with the password "pw".
	auto found = a.entries.find(path);
	if (found != a.entries.end())
		return &found->second;
	const size_t dollar = path.rfind('$');
	if (dollar == std::string::npos)
		return nullptr;
	found = a.entries.find(path.substr(0, dollar));
	if (found == a.entries.end())
		return nullptr;
	password = path.substr(dollar + 1);
	return &found->second;
}

PHYSFS_Io *openRead(void *opaque, const char *path)
{
	KvpArchive *a = of(opaque);
	std::string password;
	KvpEntry *e = lookup(*a, path, password);
	if (!e)
	{
		PHYSFS_setErrorCode(a->index.isDirectory(path) ? PHYSFS_ERR_NOT_A_FILE : PHYSFS_ERR_NOT_FOUND);
		return nullptr;
	}
	// resolve is not given the password; it applies to the file at the end of the link.
	const KvpEntry *target = resolve(*a, *e);
	if (!target)
		return nullptr;
	if (target->kind == KvpEntry::Kind::Directory)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_NOT_A_FILE);
		return nullptr;
	}
	// The target lives in the archive's own non-const map; the cast lets findData cache the offset
	// there.
	KvpEntry &file = const_cast<KvpEntry &>(*target);
	if (!findData(*a, file))
		return nullptr;
	return KvpEntryStream::open(a->io, file, password);
}

int stat(void *opaque, const char *path, PHYSFS_Stat *st)
{
	KvpArchive *a = of(opaque);
	*st = PHYSFS_Stat{};
	st->readonly = 1;
	st->createtime = st->accesstime = -1;
	std::string password;
	KvpEntry *e = lookup(*a, path, password);
	if (!e)
	{
		if (!a->index.isDirectory(path))
		{
			PHYSFS_setErrorCode(PHYSFS_ERR_NOT_FOUND);
			return 0;
		}
		st->filetype = PHYSFS_FILETYPE_DIRECTORY;
		return 1;
	}
	// A link that leads nowhere (or in a circle) does not exist to the search path.
	if (!resolve(*a, *e))
		return 0;
	st->modtime = dosToUnix(e->dosDate, e->dosTime);
	switch (e->kind)
	{
	case KvpEntry::Kind::Directory: st->filetype = PHYSFS_FILETYPE_DIRECTORY; break;
	case KvpEntry::Kind::Symlink: st->filetype = PHYSFS_FILETYPE_SYMLINK; break;
	case KvpEntry::Kind::File:
		st->filetype = PHYSFS_FILETYPE_REGULAR;
		st->filesize = PHYSFS_sint64(e->size);
		break;
	}
	return 1;
}

void closeArchive(void *opaque)
{
	KvpArchive *a = of(opaque);
	a->io->destroy(a->io);
	delete a;
}

const PHYSFS_Archiver reader = archiveio::readOnlyArchiver({"KVP", "PkZip/WinZip/Info-Zip compatible", "", "", 1},
                                                           openArchive, enumerate, openRead, stat, closeArchive);
} // namespace

const PHYSFS_Archiver &KvpArchive::archiver() { return reader; }
