#pragma once
// Plays a WebM file (VP8 or VP9 video, optionally Vorbis sound): a thread of its own demuxes and
// decodes ahead into a small queue of frames, and the caller's clock (`update`) decides which
// frame is due. Sound is handed out as it is decoded, for the caller to queue on its device.
#include <SDL_rwops.h>
#include <cstddef>
#include <cstdint>

namespace uvpx
{

struct VideoConfig
{
	int decodeThreadsCount = 4;
	int frameBufferCount = 16;
	int audioBufferSize = 4096;
	int readBufferSize = 16 << 20;
};

struct VideoInfo
{
	int width = 0;
	int height = 0;
	float duration = 0;  // seconds; 0 while unknown
	float frameRate = 0; // frames per second; 0 when the file does not say
	bool hasAudio = false;
	int channels = 0;
	int frequency = 0;
};

// A decoded picture in 4:2:0: the chroma planes are (width + 1) / 2 x (height + 1) / 2.
struct VideoFrame
{
	const uint8_t *y = nullptr;
	const uint8_t *u = nullptr;
	const uint8_t *v = nullptr;
	int yPitch = 0;
	// Always yPitch / 2: the luma pitch is kept even for it.
	int uvPitch = 0;
	int width = 0;
	int height = 0;
	double time = 0; // seconds from the start of the video
};

class VideoPlayer
{
public:
	enum LoadResult
	{
		Ok = 0,
		NotWebM,
		NoDecoder,
		AlreadyLoaded
	};

	using AudioCallback = void (*)(void *user, const float *samples, size_t count);
	using FinishedCallback = void (*)(void *user);

	explicit VideoPlayer(const VideoConfig &config = VideoConfig());
	~VideoPlayer();
	VideoPlayer(const VideoPlayer &) = delete;
	VideoPlayer &operator=(const VideoPlayer &) = delete;

	// Reads the headers. `stream` stays the caller's and must stay open while the player lives;
	// it must know its size and seek. `preload` is accepted for callers that pass it and changes
	// nothing: decoding always runs ahead on the player's thread.
	int load(SDL_RWops *stream, int audioTrack, bool preload);
	VideoInfo videoInfo() const;

	// Called on the decoding thread with interleaved samples. Set before `play`.
	void setOnAudioData(AudioCallback callback, void *user);
	// Called from inside `update` once the play time reaches the end of the video.
	void setOnVideoFinished(FinishedCallback callback, void *user);

	void play();
	void pause();
	// Stops and rewinds to the start.
	void stop();
	bool isPlaying() const;
	bool isPaused() const;
	bool isStopped() const;

	// Advances the play time by `seconds` while playing.
	void update(float seconds);
	// The newest frame that has come due since the last one handed out, or null when there is
	// none; held until `unlockFrame`.
	const VideoFrame *lockFrame();
	void unlockFrame();

	double playTime() const;
	// Seconds; the file's Duration element, else the end of the stream once it has been read.
	float duration() const;

private:
	struct Private;
	Private *p;
};

} // namespace uvpx
