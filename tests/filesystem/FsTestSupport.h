#pragma once
// Small game folders and archives made on the fly for the file-system tests.
#include "support/ChangeDir.h"
#include "support/TempDir.h"

#include <SDL_rwops.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fstest
{
// The scratch folders every test binary shares, under the names these tests use.
using ::ChangeDir;
using ::TempDir;

// Writes a ZIP archive of stored (uncompressed) entries, which PhysFS reads with its own reader.
void writeZip(const std::filesystem::path &file, const std::vector<std::pair<std::string, std::string>> &entries);

// Reads a stream to its end without closing it.
std::string readAll(SDL_RWops &ops);
} // namespace fstest
