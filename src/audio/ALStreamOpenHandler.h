#pragma once
// How a music stream opens its file: the first four bytes choose the decoder, never the name.
#include "filesystem/FileSystem.h"

class ALDataSource;

struct ALStreamOpenHandler : FileSystem::OpenHandler
{
	ALStreamOpenHandler(SDL_RWops *storage, bool looped) : storage(storage), looped(looped) {}

	// Copies the offered stream into storage, which the source then reads for as long as it lives.
	bool acceptFile(SDL_RWops &ops, const char *ext) override;

	SDL_RWops *storage;
	bool looped;
	ALDataSource *result = nullptr;
	// Why the last candidate was refused.
	char error[512] = "";
};
