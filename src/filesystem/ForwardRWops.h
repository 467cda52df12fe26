#pragma once
// An SDL stream that passes everything to another stream: native mode hands out plain files
// through it, so that every game stream closes alike.
#include <SDL_rwops.h>

class ForwardRWops
{
public:
	// Makes `ops` a stream that owns `inner`; a null inner stream gives a stream whose every
	// operation fails. With `freeOnClose` the record must come from SDL_AllocRW and closing frees
	// it too (the inner stream is closed either way).
	static void fill(SDL_RWops &ops, SDL_RWops *inner, bool freeOnClose);
};
