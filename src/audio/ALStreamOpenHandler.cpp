#include "audio/ALStreamOpenHandler.h"

#include "audio/SDLSoundSource.h"
#include "audio/VorbisSource.h"
#include "core/base/Exception.h"

#include <cstring>

bool ALStreamOpenHandler::acceptFile(SDL_RWops &ops, const char *ext)
{
	*storage = ops;
	char magic[4] = {0, 0, 0, 0};
	SDL_RWread(storage, magic, 1, sizeof(magic));
	SDL_RWseek(storage, 0, RW_SEEK_SET);
	try
	{
		if (std::memcmp(magic, "OggS", 4) == 0)
			result = new VorbisSource(storage, looped);
		else
			result = new SDLSoundSource(storage, ext, VorbisSource::ChunkBytes, looped);
	}
	catch (const Exception &e)
	{
		std::snprintf(error, sizeof(error), "%s", e.message());
		return false;
	}
	return true;
}
