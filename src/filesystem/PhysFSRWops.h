#pragma once
// An SDL stream over a PhysFS file: how every game file read through the archive mode reaches
// the decoders (SDL_image, SDL_ttf, the audio sources, Marshal).
#include <SDL_rwops.h>
#include <physfs.h>

class PhysFSRWops
{
public:
	// Makes `ops` a stream that owns `file`; a null file gives a stream whose every operation
	// fails (size and seek -1, read and write 0, close -1). With `freeOnClose` the record must
	// come from SDL_AllocRW and closing frees it too.
	static void fill(SDL_RWops &ops, PHYSFS_File *file, bool freeOnClose);
};
