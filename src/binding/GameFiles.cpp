#include "binding/GameFiles.h"

#include "core/EngineState.h"

namespace
{
// A stream over a plain file that leaves the record it lives in to its owner.
Sint64 plainSize(SDL_RWops *ops)
{
	auto *inner = static_cast<SDL_RWops *>(ops->hidden.unknown.data1);
	return inner ? SDL_RWsize(inner) : -1;
}
Sint64 plainSeek(SDL_RWops *ops, Sint64 offset, int whence)
{
	auto *inner = static_cast<SDL_RWops *>(ops->hidden.unknown.data1);
	return inner ? SDL_RWseek(inner, offset, whence) : -1;
}
size_t plainRead(SDL_RWops *ops, void *ptr, size_t size, size_t count)
{
	auto *inner = static_cast<SDL_RWops *>(ops->hidden.unknown.data1);
	return inner ? SDL_RWread(inner, ptr, size, count) : 0;
}
size_t plainWrite(SDL_RWops *, const void *, size_t, size_t) { return 0; }
int plainClose(SDL_RWops *ops)
{
	auto *inner = static_cast<SDL_RWops *>(ops->hidden.unknown.data1);
	ops->hidden.unknown.data1 = nullptr;
	return inner ? SDL_RWclose(inner) : -1;
}
} // namespace

void openGameStream(SDL_RWops &ops, const char *path)
{
	ops.size = plainSize;
	ops.seek = plainSeek;
	ops.read = plainRead;
	ops.write = plainWrite;
	ops.close = plainClose;
	ops.type = SDL_RWOPS_UNKNOWN;
	ops.hidden.unknown.data1 = SDL_RWFromFile(path, "rb");
}

bool gameFileExists(const char *path)
{
	SDL_RWops *ops = SDL_RWFromFile(path, "rb");
	if (!ops)
		return false;
	SDL_RWclose(ops);
	return true;
}
