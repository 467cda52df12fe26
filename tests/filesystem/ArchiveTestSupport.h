#pragma once
// Mounting archives the writer made and reading them back through PhysFS.
#include "FsTestSupport.h"

#include "filesystem/FileSystem.h"

#include <physfs.h>

#include <string>
#include <vector>

namespace fstest
{
// Reads a whole file through PhysFS in reads of `chunk` bytes; fails the test when it will not
// open.
std::string physfsRead(const std::string &path, size_t chunk = 4096);

// The names PhysFS lists in a directory, in listing order.
std::vector<std::string> physfsList(const std::string &dir);

// Runs `addPath` and returns what it logged.
std::string addPathLog(::FileSystem &fsys, const std::string &path);

// One entry of an archive file opened straight through a reader, below PhysFS's file handles, so
// that a test reaches the entry stream's own operations. PhysFS must be started. `io` is null when
// the reader refused the archive or the entry (the test has failed then).
class ReaderEntry
{
public:
	ReaderEntry(const PHYSFS_Archiver &reader, const std::string &archive, const char *entry);
	~ReaderEntry();
	ReaderEntry(const ReaderEntry &) = delete;
	ReaderEntry &operator=(const ReaderEntry &) = delete;

	PHYSFS_Io *io = nullptr;

private:
	const PHYSFS_Archiver &reader;
	void *opaque = nullptr;
};

// Reads `at` bytes of an entry stream whose contents are `content`, makes a second reader of it
// with `duplicate`, and reads both in turn, each in chunks of its own size, with a seek back on
// the second one: each must give the contents from its own position on, untouched by the other.
void expectDuplicateReadsOnItsOwn(PHYSFS_Io *io, const std::string &content, uint64_t at);
} // namespace fstest
