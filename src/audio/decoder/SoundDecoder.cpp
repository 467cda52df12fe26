#include "audio/decoder/SoundDecoder.h"

#include <sndfile.h>
#include <string>

namespace
{
std::string lastError;
} // namespace

bool initSoundDecoder()
{
	// libsndfile keeps no global state; asking for its version proves the library is usable.
	const char *version = sf_version_string();
	if (!version) {
		lastError = "the sound decoder library is not usable";
		return false;
	}
	lastError.clear();
	return true;
}

void quitSoundDecoder() {}

const char *soundDecoderError() { return lastError.c_str(); }
