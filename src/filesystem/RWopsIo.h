#pragma once
// A read-only PhysFS stream over a file that SDL opens: the fallback mount for sources PhysFS
// cannot open by name itself.
#include <physfs.h>

class RWopsIo
{
public:
	// Opens `path` for reading. Throws Exception (SDLError) "Failed to open file: %s" when SDL
	// cannot open it. The Io is freed by its destroy operation.
	static PHYSFS_Io *create(const char *path);
};
