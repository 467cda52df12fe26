/*
 * Wraps PhysFS's C calls for the archive tests: reading a file whole, listing a folder, and
 * mounting a source while its log is captured. The reading and listing helpers need a FileSystem
 * that is already started.
 */
#include "ArchiveTestSupport.h"

#include "filesystem/FileSystem.h"

#include <gtest/gtest.h>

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
} // namespace fstest
