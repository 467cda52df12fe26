#pragma once
// Game files are read only when they are regular files. A named pipe opened for reading waits in
// open() itself until someone writes to it, and a device may never end, so anything else is
// refused before a single byte is read: opened without waiting, then looked at.
#include <SDL_rwops.h>

#include <cstdio>

// What a path names once links are followed.
enum class FileKind
{
	Missing, // nothing there (or a dangling link, or a folder on the way that cannot be searched)
	Regular,
	Directory,
	Other // a named pipe, a socket, a device
};

FileKind fileKindOf(const char *path);

// Opens a regular file for reading in binary mode. Anything else gives null with errno set
// (EINVAL for a file that is there but is not regular) and SDL's error naming the path.
FILE *openRegularFile(const char *path);

// The same as an SDL stream that closes the file with it.
SDL_RWops *openRegularFileRW(const char *path);
