#pragma once
// Shared by the archive fuzz targets: mounts the bytes as an archive of the given name, walks
// everything it lists, reads every file with seeks in between, and unmounts. Any bytes must give
// a refused mount or a walk that ends, never a crash, a hang or a huge allocation.
#include "filesystem/FileSystem.h"

#include <physfs.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace archivefuzz
{
inline void start()
{
	// The file system logs a line per refused mount.
	if (!freopen("/dev/null", "w", stdout))
		return;
	static FileSystem fs;
	fs.init("fuzz", true, false);
}
} // namespace archivefuzz

// Each target includes this header once.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	archivefuzz::start();
	return 0;
}

namespace archivefuzz
{
inline void readFile(const std::string &path)
{
	PHYSFS_File *f = PHYSFS_openRead(path.c_str());
	if (!f)
		return;
	const PHYSFS_sint64 length = PHYSFS_fileLength(f);
	char buf[4096];
	// A deflated entry may claim any size; a few reads show whether it inflates cleanly.
	for (int i = 0; i < 64 && PHYSFS_readBytes(f, buf, sizeof buf) > 0; ++i)
		;
	if (length > 0)
	{
		for (uint64_t at : {uint64_t(length) / 2, uint64_t(1), uint64_t(length)})
			if (PHYSFS_seek(f, at) && PHYSFS_readBytes(f, buf, 7) < 0)
				break;
	}
	PHYSFS_close(f);
}

inline void walk(const std::string &dir, int depth)
{
	// A name of at most 511 bytes has at most 256 parts; deeper means the index loops.
	if (depth > 256)
		abort();
	std::vector<std::string> names;
	char **list = PHYSFS_enumerateFiles(dir.c_str());
	for (char **n = list; n && *n; ++n)
		names.emplace_back(*n);
	PHYSFS_freeList(list);
	for (const std::string &name : names)
	{
		const std::string path = dir.empty() ? name : dir + "/" + name;
		PHYSFS_Stat st;
		if (!PHYSFS_stat(path.c_str(), &st))
			continue;
		if (st.filetype == PHYSFS_FILETYPE_DIRECTORY)
			walk(path, depth + 1);
		else
			readFile(path);
	}
}

// A read-only stream over the input, which outlives every mount of it.
struct MemoryIo
{
	const std::string *bytes;
	uint64_t at = 0;

	static MemoryIo &of(PHYSFS_Io *io) { return *static_cast<MemoryIo *>(io->opaque); }
	static PHYSFS_sint64 read(PHYSFS_Io *io, void *buf, PHYSFS_uint64 len)
	{
		MemoryIo &m = of(io);
		const uint64_t n = std::min<uint64_t>(len, m.bytes->size() - m.at);
		memcpy(buf, m.bytes->data() + m.at, n);
		m.at += n;
		return PHYSFS_sint64(n);
	}
	static int seek(PHYSFS_Io *io, PHYSFS_uint64 to)
	{
		if (to > of(io).bytes->size())
			return 0;
		of(io).at = to;
		return 1;
	}
	static PHYSFS_sint64 tell(PHYSFS_Io *io) { return PHYSFS_sint64(of(io).at); }
	static PHYSFS_sint64 length(PHYSFS_Io *io) { return PHYSFS_sint64(of(io).bytes->size()); }
	static PHYSFS_Io *duplicate(PHYSFS_Io *io) { return make(*of(io).bytes); }
	static void destroy(PHYSFS_Io *io)
	{
		delete &of(io);
		delete io;
	}
	static PHYSFS_Io *make(const std::string &bytes)
	{
		return new PHYSFS_Io{0, new MemoryIo{&bytes}, read, nullptr, seek, tell, length, duplicate, nullptr, destroy};
	}
};

inline void run(const std::string &bytes, const char *name)
{
	PHYSFS_Io *io = MemoryIo::make(bytes);
	if (!PHYSFS_mountIo(io, name, nullptr, 1))
	{
		// A refused mount leaves the stream with its maker.
		io->destroy(io);
		return;
	}
	walk("", 0);
	if (!PHYSFS_unmount(name))
		abort();
}
} // namespace archivefuzz
