#pragma once
// The sound decoder layer that sound effects and non-Ogg music are read through: WAV, MP3, FLAC
// and the other formats libsndfile reads, and Ogg Vorbis, each found by its content. Every sample comes out as
// signed 16-bit native-endian PCM, whatever the file stores (8-bit, unsigned, big-endian, float),
// so the players only ever hand OpenAL 16-bit data.
#include <SDL_rwops.h>

#include <cstdint>
#include <memory>
#include <vector>

struct SoundSamplePrivate;

class SoundSample
{
public:
	enum Flag : unsigned
	{
		Eof = 1,   // the last decode reached the end of the sound
		Error = 2, // the last decode failed
	};

	// Opens a sound from `stream`, which it takes over: closed when opening fails and when the
	// sample is destroyed. `extension` is a hint for content that carries no header of its own
	// (null when there is none). `bufferSize` is the most one decode() delivers, rounded down to
	// whole frames. Null on failure, with the reason in soundDecoderError().
	static std::unique_ptr<SoundSample> open(SDL_RWops *stream, const char *extension, uint32_t bufferSize);
	~SoundSample();
	SoundSample(const SoundSample &) = delete;
	SoundSample &operator=(const SoundSample &) = delete;

	// Decodes the next piece into data(); returns its byte count (0 at the end or on an error,
	// see flags()).
	uint32_t decode();
	// The most decodeAll() keeps by default: a little over 6 minutes of 44.1 kHz stereo, 5.8 of
	// 48 kHz, twice that in mono.
	static constexpr uint32_t WholeLimit = 64u << 20;

	// Decodes everything left into data(); returns the byte count. Refuses (Error, 0 bytes, the
	// reason in soundDecoderError()) a sound whose decoded size passes `maxBytes`: at once when its
	// header says so, else as soon as the decoding goes past it, so a header that lies costs no
	// more than the limit.
	uint32_t decodeAll(uint32_t maxBytes = WholeLimit);
	// Back to the first frame; false on failure.
	bool rewind();
	// To `ms` milliseconds from the start (clamped to the end); false on failure.
	bool seek(uint32_t ms);

	const int16_t *data() const;
	unsigned flags() const;
	int channels() const;
	int rate() const;
	// Frames of the whole sound.
	int64_t frames() const;
	// Bytes of one frame: channels x 2.
	int frameBytes() const { return channels() * 2; }

private:
	explicit SoundSample(SoundSamplePrivate *p);
	SoundSamplePrivate *p;
};

// Prepares the decoders; false on failure, with the reason in soundDecoderError().
bool initSoundDecoder();
void quitSoundDecoder();
// The reason of the last failure of this thread's decoder calls.
const char *soundDecoderError();
