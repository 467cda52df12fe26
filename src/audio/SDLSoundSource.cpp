#include "audio/SDLSoundSource.h"

#include "core/base/Exception.h"

ALenum pcm16Format(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : channels == 2 ? AL_FORMAT_STEREO16 : 0; }

SDLSoundSource::SDLSoundSource(SDL_RWops *stream, const char *extension, uint32_t bufferSize, bool looped)
    : looped(looped)
{
	sample = SoundSample::open(stream, extension, bufferSize);
	if (!sample)
		throw Exception(Exception::SDLError, "Sound: %s", soundDecoderError());
	if (sample->channels() > 2)
	{
		sample.reset();
		throw Exception(Exception::ZEPHError, "Cannot handle audio with more than 2 channels");
	}
	alFormat = pcm16Format(sample->channels());
	rate = sample->rate();
}

ALDataSource::Status SDLSoundSource::decodeInto(ALuint buffer)
{
	const uint32_t bytes = sample->decode();
	if (sample->flags() & SoundSample::Error)
		return Failed;
	// A looping file that gives nothing between two wraps is empty: it would wrap for ever.
	if (bytes == 0 && looped && !deliveredSinceWrap)
		return Failed;
	// A file that exactly fills its buffers ends with a zero-byte read; earlier data makes that a
	// normal wrap.
	deliveredSinceWrap = deliveredSinceWrap || bytes > 0;
	alBufferData(buffer, alFormat, sample->data(), static_cast<ALsizei>(bytes), rate);
	if (!(sample->flags() & SoundSample::Eof))
		return Delivered;
	if (!looped)
		return Ended;
	sample->rewind();
	deliveredSinceWrap = false;
	return WrapDelivered;
}

uint64_t SDLSoundSource::seekTo(float seconds)
{
	seconds = clampedSeconds(seconds);
	if (seconds <= 0)
	{
		sample->rewind();
		return 0;
	}
	// A seek to the end of a looping file wraps once rather than counting as empty.
	deliveredSinceWrap = true;
	const double ms = static_cast<double>(seconds) * 1000.0;
	const uint32_t clampedMs = ms >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(ms);
	if (!sample->seek(clampedMs))
	{
		sample->rewind();
		return 0;
	}
	uint64_t frame = static_cast<uint64_t>(clampedMs) * static_cast<uint64_t>(rate) / 1000;
	if (sample->frames() > 0 && frame > static_cast<uint64_t>(sample->frames()))
		frame = static_cast<uint64_t>(sample->frames());
	return frame;
}
