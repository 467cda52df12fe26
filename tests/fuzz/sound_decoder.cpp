// Sound files are outside input: any bytes, through the stream open handler's choice of decoder,
// must give PCM or a refusal, never a crash or a hang. Ogg data goes to the Vorbis source and
// everything else to the sound decoder layer, both looping, as music does.
#include "audio/SDLSoundSource.h"
#include "audio/VorbisSource.h"
#include "audio/decoder/SoundDecoder.h"
#include "core/base/Exception.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
ALuint buffer = 0;

// A few calls of a source, each of them a full chunk, then a seek and a few more.
void drain(ALDataSource &source)
{
	for (int i = 0; i < 16; ++i)
		if (source.decodeInto(buffer) == ALDataSource::Failed)
			break;
	source.seekTo(0.5f);
	for (int i = 0; i < 4; ++i)
		if (source.decodeInto(buffer) == ALDataSource::Failed)
			break;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	// The null backend (ALSOFT_DRIVERS=null): a context makes the buffer uploads real.
	if (ALCdevice *device = alcOpenDevice(nullptr))
		if (ALCcontext *context = alcCreateContext(device, nullptr))
			alcMakeContextCurrent(context);
	alGenBuffers(1, &buffer);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const bool ogg = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
	try
	{
		if (ogg)
		{
			VorbisSource source(SDL_RWFromConstMem(data, int(size)), true);
			drain(source);
		}
		else
		{
			SDLSoundSource source(SDL_RWFromConstMem(data, int(size)), "mp3", 32768, true);
			drain(source);
		}
	}
	catch (const Exception &)
	{
		// A refusal is a fine answer.
	}
	// The sound-effect path: everything at once.
	if (std::unique_ptr<SoundSample> sample = SoundSample::open(SDL_RWFromConstMem(data, int(size)), nullptr, 4096))
		sample->decodeAll();
	return 0;
}
