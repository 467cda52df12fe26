#pragma once
// Ogg Vorbis music through libvorbisfile, with the loop comments "LOOPSTART" and "LOOPLENGTH".
#include "audio/ALDataSource.h"

#include <SDL_rwops.h>
#include <vorbis/vorbisfile.h>

#include <vector>

class VorbisSource : public ALDataSource
{
public:
	// Takes `stream` over: closes it when construction throws and when destroyed. Throws Exception
	// when the stream is no Ogg Vorbis or has more than two channels.
	VorbisSource(SDL_RWops *stream, bool looped);
	~VorbisSource() override;

	Status decodeInto(ALuint buffer) override;
	int frequency() override { return rate; }
	uint64_t seekTo(float seconds) override;
	uint32_t loopStartFrame() override { return loopActive ? static_cast<uint32_t>(loopStart) : 0; }

	// Each decodeInto delivers at most this many bytes.
	static constexpr int ChunkBytes = 32768;

	bool loopsAtTags() const { return loopActive; }
	int64_t loopEndFrame() const { return loopEnd; }

private:
	void readLoopTags();

	SDL_RWops *stream;
	OggVorbis_File file{};
	uint64_t currentFrame = 0;
	int64_t loopStart = 0, loopLength = 0, loopEnd = 0;
	bool loopActive = false;
	bool looped;
	int channels = 0, rate = 0;
	int bytesPerFrame = 0;
	ALenum alFormat = 0;
	std::vector<char> buffer;
};
