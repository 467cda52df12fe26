#include "ArchiveTestSupport.h"

#include "filesystem/FileSystem.h"
#include "filesystem/RWopsIo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fstest
{
std::string physfsRead(const std::string &path, size_t chunk)
{
	PHYSFS_File *f = PHYSFS_openRead(path.c_str());
	// Not an ASSERT, which can't be used in a function that returns a value; a failed open gives
	// an empty string.
	EXPECT_NE(f, nullptr) << path << ": " << PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
	if (!f)
		return {};
	std::string out;
	std::vector<char> buf(chunk);
	for (PHYSFS_sint64 got; (got = PHYSFS_readBytes(f, buf.data(), chunk)) > 0;)
		out.append(buf.data(), size_t(got));
	PHYSFS_close(f);
	return out;
}

std::vector<std::string> physfsList(const std::string &dir)
{
	std::vector<std::string> names;
	char **list = PHYSFS_enumerateFiles(dir.c_str());
	for (char **n = list; n && *n; ++n)
		names.emplace_back(*n);
	PHYSFS_freeList(list);
	return names;
}

std::string addPathLog(FileSystem &fsys, const std::string &path)
{
	testing::internal::CaptureStdout();
	fsys.addPath(path.c_str());
	return testing::internal::GetCapturedStdout();
}

ReaderEntry::ReaderEntry(const PHYSFS_Archiver &reader, const std::string &archive, const char *entry) : reader(reader)
{
	PHYSFS_Io *archiveIo = RWopsIo::create(archive.c_str());
	int claimed = 0;
	opaque = reader.openArchive(archiveIo, archive.c_str(), 0, &claimed);
	if (!opaque)
	{
		archiveIo->destroy(archiveIo);
		ADD_FAILURE() << archive << " was refused";
		return;
	}
	io = reader.openRead(opaque, entry);
	EXPECT_NE(io, nullptr) << entry;
}

ReaderEntry::~ReaderEntry()
{
	if (io)
		io->destroy(io);
	if (opaque)
		reader.closeArchive(opaque);
}

namespace
{
// The next `n` bytes of a stream, or what it gave before it stopped.
std::string readSome(PHYSFS_Io *io, uint64_t n)
{
	std::string out(n, '\0');
	uint64_t done = 0;
	for (PHYSFS_sint64 got; done < n && (got = io->read(io, out.data() + done, n - done)) > 0;)
		done += uint64_t(got);
	out.resize(done);
	return out;
}
} // namespace

void expectDuplicateReadsOnItsOwn(PHYSFS_Io *io, const std::string &content, uint64_t at)
{
	ASSERT_NE(io, nullptr);
	ASSERT_LT(at, content.size());
	ASSERT_EQ(readSome(io, at), content.substr(0, at));
	PHYSFS_Io *copy = io->duplicate(io);
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->tell(copy), PHYSFS_sint64(at));
	EXPECT_EQ(copy->length(copy), PHYSFS_sint64(content.size()));

	// The first reader in chunks of 13 bytes, the copy in chunks of 7 with a seek back to the
	// start once it is halfway: both must reach the end with the right bytes.
	uint64_t first = at, second = at;
	bool rewound = false;
	while (first < content.size() || second < content.size())
	{
		if (first < content.size())
		{
			const uint64_t n = std::min<uint64_t>(13, content.size() - first);
			ASSERT_EQ(readSome(io, n), content.substr(first, n)) << "first reader at " << first;
			first += n;
		}
		if (!rewound && second >= content.size() / 2)
		{
			ASSERT_TRUE(copy->seek(copy, 0));
			second = 0;
			rewound = true;
		}
		if (second < content.size())
		{
			const uint64_t n = std::min<uint64_t>(7, content.size() - second);
			ASSERT_EQ(readSome(copy, n), content.substr(second, n)) << "second reader at " << second;
			second += n;
		}
	}
	EXPECT_TRUE(rewound);
	EXPECT_EQ(readSome(copy, 1), "");
	copy->destroy(copy);
	// The original outlives its copy and still reads.
	ASSERT_TRUE(io->seek(io, 1));
	EXPECT_EQ(readSome(io, 5), content.substr(1, 5));
}
} // namespace fstest
