#include "core/base/RegularFile.h"

#include <SDL_error.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileKind fileKindOf(const char *path)
{
	struct stat st;
	if (stat(path, &st) != 0)
		return FileKind::Missing;
	if (S_ISREG(st.st_mode))
		return FileKind::Regular;
	return S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other;
}

namespace
{
// Closes `fd` (when open) and reports `err` for `path`; always null.
FILE *refuse(int fd, const char *path, int err)
{
	if (fd >= 0)
		close(fd);
	if (err == EINVAL)
		SDL_SetError("Not a regular file: %s", path);
	else
		SDL_SetError("Couldn't open %s: %s", path, strerror(err));
	errno = err;
	return nullptr;
}
} // namespace

FILE *openRegularFile(const char *path)
{
	// Without O_NONBLOCK the open of a pipe with no writer would not return.
	const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return refuse(-1, path, errno);
	struct stat st;
	if (fstat(fd, &st) != 0)
		return refuse(fd, path, errno);
	if (!S_ISREG(st.st_mode))
		return refuse(fd, path, EINVAL);
	// A regular file never waits; reads go on as in any other open file.
	const int flags = fcntl(fd, F_GETFL);
	if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
		return refuse(fd, path, errno);
	FILE *file = fdopen(fd, "rb");
	return file ? file : refuse(fd, path, errno);
}

SDL_RWops *openRegularFileRW(const char *path)
{
	FILE *file = openRegularFile(path);
	if (!file)
		return nullptr;
	SDL_RWops *ops = SDL_RWFromFP(file, SDL_TRUE);
	if (!ops)
		fclose(file);
	return ops;
}
