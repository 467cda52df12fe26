#pragma once
// One named music slot ("bgm", "bgs", "me", or a script's stream): the file it plays with which
// volume and pitch, fades out and in, and four volume factors combined into one OpenAL gain.
// Every operation takes the channel's mutex; the fade threads and the music-effect watcher take it
// too.
#include "audio/StreamPlayer.h"

#include <SDL_thread.h>

#include <atomic>
#include <mutex>
#include <string>

class FileSystem;
class Rendezvous;

class MusicChannel
{
public:
	enum Factor
	{
		BaseFactor = 0,
		FadeOutFactor = 1,
		FadeInFactor = 2,
		ExternalFactor = 3,
	};

	MusicChannel(const std::string &name, bool noLoop, FileSystem &fileSystem, Rendezvous *pausePoint);
	~MusicChannel();
	MusicChannel(const MusicChannel &) = delete;
	MusicChannel &operator=(const MusicChannel &) = delete;

	// Plays `file` (volume 0..100, pitch 50..150, `position` seconds with a one-second fade-in when
	// above 0). The same file at the same volume and pitch goes on untouched; a new volume alone
	// changes the gain. A missing file throws Exception.
	void play(const std::string &file, int volume, int pitch, float position);
	// Lowers the gain linearly to 0 over `ms`, then stops; 0 or less stops at once.
	void fadeOut(int ms);
	void stop();
	void pause();
	void resume();
	void setVolume(int volume);
	void setPitch(int pitch);
	float playPos();

	// Stops and closes every channel that still exists, its threads joined: the engine's teardown
	// calls it before the game files go, for the channels of script objects that the interpreter
	// never freed.
	static void closeAll();

	// For the music-effect watcher, which holds the lock around them.
	void lock() { mutex.lock(); }
	void unlock() { mutex.unlock(); }
	void setFactor(int index, float value);
	float factor(int index) const { return factors[index].load(); }
	StreamPlayer::State playerState() { return player.currentState(); }
	void pausePlayer() { player.pause(); }
	// Starts the player where the script last asked while the music was held (or resumes it).
	void playPlayer()
	{
		player.play(heldPosition);
		heldPosition = 0;
	}
	// Written under the lock; atomic so that a look from outside it (a test) is no race.
	std::atomic<bool> held{false};
	std::atomic<bool> stoppedByScript{false};
	// The position of the last play while held, in seconds. Under the lock.
	float heldPosition = 0;

	// What the channel plays, for tests and the watcher.
	const std::string &currentFile() const { return fileName; }
	float currentVolume() const { return volume; }
	float currentPitch() const { return pitch; }
	ALuint alSourceName() const { return player.alSourceName(); }

private:
	void shutDown();
	void endFades();
	void startFadeIn();
	static int fadeOutEntry(void *self);
	static int fadeInEntry(void *self);
	void fadeOutLoop();
	void fadeInLoop();

	std::string fileName;
	float volume = 1.0f;
	float pitch = 1.0f;
	std::atomic<float> factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	std::mutex mutex;
	StreamPlayer player;

	struct
	{
		std::atomic<bool> running{false}, cancel{false}, quit{false};
		SDL_Thread *thread = nullptr;
		std::string threadName;
		float rate = 0;
		Uint32 startTicks = 0;
	} fadeOutState;
	struct
	{
		std::atomic<bool> finish{false}, quit{false};
		SDL_Thread *thread = nullptr;
		std::string threadName;
		Uint32 startTicks = 0;
	} fadeInState;
};
