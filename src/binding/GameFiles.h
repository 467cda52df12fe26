#pragma once
// Where the scripting side reads game files: the engine's game file system once the engine state
// exists, plain files of the working directory before that (the interpreter tests and tools run
// without an engine).
#include <SDL_rwops.h>

// Fills `ops` with a stream over exactly that path, closed without freeing the record. A file that
// does not open gives a stream whose every read fails.
void openGameStream(SDL_RWops &ops, const char *path);
bool gameFileExists(const char *path);

// True when the path names something that is neither a regular file nor a folder (a named pipe, a
// device): it is never opened, and a reader refuses it by name.
bool gameFileIsSpecial(const char *path);
