#pragma once
// Where a music stream gets its sound: a decoder that fills one OpenAL buffer at a time. Built and
// destroyed on the render thread under the channel's lock; decodes on the stream's own thread,
// never both at once.
#include <AL/al.h>

#include <cstdint>

class ALDataSource
{
public:
	enum Status
	{
		Delivered = 0,     // data delivered, more follows
		Ended = 1,         // the last data of a non-looping file was delivered
		WrapDelivered = 2, // the data delivered ends where playback wraps to the loop start
		Failed = 3,        // an error: nothing, or only part, was delivered
	};

	virtual ~ALDataSource() = default;
	// Fills `buffer` with the next piece of sound through alBufferData.
	virtual Status decodeInto(ALuint buffer) = 0;
	virtual int frequency() = 0;
	// Positions the decoder `seconds` into the file (negative or NaN count as 0); returns the frame
	// it now stands at, which is where the next decodeInto begins.
	virtual uint64_t seekTo(float seconds) = 0;
	// The frame playback continues at after a wrap.
	virtual uint32_t loopStartFrame() = 0;
	// Whether the source changes pitch itself; false for both sources, OpenAL applies it.
	virtual bool applyPitch(float) { return false; }
};

// Seconds as the decoders take them: negative and NaN become 0.
inline float clampedSeconds(float seconds) { return seconds > 0 ? seconds : 0.0f; }
