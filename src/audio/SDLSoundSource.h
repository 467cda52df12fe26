#pragma once
// Music in every format but Ogg Vorbis (WAV, MP3, ...), through the sound decoder layer.
#include "audio/ALDataSource.h"
#include "audio/decoder/SoundDecoder.h"

#include <memory>

class SDLSoundSource : public ALDataSource
{
public:
	// Takes `stream` over: closes it when construction throws and when destroyed. Throws Exception
	// (SDLError "Sound: ...") when the decoder cannot read it, and the channel error for more than
	// two channels.
	SDLSoundSource(SDL_RWops *stream, const char *extension, uint32_t bufferSize, bool looped);

	Status decodeInto(ALuint buffer) override;
	int frequency() override { return rate; }
	uint64_t seekTo(float seconds) override;
	uint32_t loopStartFrame() override { return 0; }

private:
	std::unique_ptr<SoundSample> sample;
	bool looped;
	bool deliveredSinceWrap = false;
	ALenum alFormat = 0;
	int rate = 0;
};

// The OpenAL format of 16-bit data of 1 or 2 channels; 0 for other counts.
ALenum pcm16Format(int channels);
