#pragma once
// Saving a user file (a save game, a screenshot, the key bindings) without ever losing the old
// one: the bytes go into a new file of a unique name beside it, reach the disk, and only then
// take the old file's place.
#include <cstddef>
#include <string>

// Writes `size` bytes in place of `path`. Returns 0, or the errno that describes the failure for
// `path` itself (a folder, a read-only file or folder, a missing folder), never one of the
// temporary file. On failure the old file, if any, is as it was and no temporary file is left.
int replaceFile(const std::string &path, const void *data, size_t size);
