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
} // namespace fstest
