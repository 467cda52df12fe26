#include "binding/GameFiles.h"

#include "core/EngineState.h"
#include "core/base/RegularFile.h"
#include "filesystem/FileSystem.h"
#include "filesystem/ForwardRWops.h"

namespace
{
FileSystem *gameFileSystem() { return g_state ? g_state->parts.fileSystem : nullptr; }
} // namespace

void openGameStream(SDL_RWops &ops, const char *path)
{
	if (FileSystem *fs = gameFileSystem())
		return fs->openStream(ops, path, false);
	// Without an engine: a plain file, read through the same kind of game stream.
	ForwardRWops::fill(ops, openRegularFileRW(path), false);
}

bool gameFileExists(const char *path)
{
	if (FileSystem *fs = gameFileSystem())
		return fs->exists(path);
	SDL_RWops *ops = openRegularFileRW(path);
	if (!ops)
		return false;
	SDL_RWclose(ops);
	return true;
}

bool gameFileIsSpecial(const char *path)
{
	if (FileSystem *fs = gameFileSystem())
		return fs->isSpecialFile(path);
	return fileKindOf(path) == FileKind::Other;
}
