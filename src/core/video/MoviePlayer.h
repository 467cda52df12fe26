#pragma once
// Plays a WebM movie in a window of its own on the main thread, with an SDL 2D renderer for the
// picture and an SDL audio device for the sound, while the render thread waits for it.
#include "core/GameConfig.h"

#include <SDL.h>
#include <mutex>
#include <string>
#include <vector>

namespace uvpx
{
class VideoPlayer;
}
struct ThreadBridge;

class MoviePlayer
{
public:
	// What the event pump runs for a movie request: opens the game file, plays it, and returns
	// when it is over or could not be played.
	static void playFile(ThreadBridge &bridge, const std::string &path, int width, int height, const std::string &title,
	                     bool skippable);

	explicit MoviePlayer(const GameConfig &config);
	~MoviePlayer();
	MoviePlayer(const MoviePlayer &) = delete;
	MoviePlayer &operator=(const MoviePlayer &) = delete;

	// `stream` stays the caller's and open until `close`. False when the file cannot be played or
	// the window cannot be made; a missing sound device only makes the movie silent.
	bool open(SDL_RWops *stream, int width, int height, const char *title);
	// Plays until the movie ends, or, when skippable, Escape, a window's close or a quit request
	// ends it. Returns true when a quit request came (or, in a movie that could not be skipped, a
	// window's close): it is the caller's to pass on.
	bool play(bool skippable);
	void close();

private:
	static void onAudioData(void *self, const float *samples, size_t count);
	static void onFinished(void *self);
	static void pullAudio(void *self, Uint8 *out, int bytes);

	bool openAudio();

	const GameConfig &config;
	bool finished = false;
	int width = 0;
	int height = 0;
	uvpx::VideoPlayer *player = nullptr;
	SDL_Window *window = nullptr;
	SDL_Renderer *renderer = nullptr;
	SDL_Texture *texture = nullptr;
	SDL_AudioDeviceID audioDevice = 0;

	// Decoded sound waiting for the device, from `readPos` on.
	std::vector<float> samples;
	size_t readPos = 0;
	std::mutex samplesLock;
};
