#pragma once
// Takes the first file a media lookup offers, whatever its extension, and keeps its stream open
// for a video player; the owner closes `stream` once the player is gone.
#include "filesystem/FileSystem.h"

struct MovieOpenHandler final : FileSystem::OpenHandler
{
	SDL_RWops stream{};
	bool opened = false;

	bool acceptFile(SDL_RWops &ops, const char *) override
	{
		stream = ops;
		opened = true;
		return true;
	}
};
