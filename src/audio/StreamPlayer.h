#pragma once
// One OpenAL source fed from a decoder source through three buffers that a thread of its own,
// "al_stream (" + channel name + ")", keeps refilled. The render thread drives it through its
// music channel, under the channel's lock.
#include <AL/al.h>
#include <SDL_rwops.h>
#include <SDL_thread.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

class ALDataSource;
class FileSystem;
class Rendezvous;

class StreamPlayer
{
public:
	enum State
	{
		Closed = 0,
		Stopped = 1,
		Playing = 2,
		Paused = 3,
	};

	static constexpr int BufferCount = 3;

	// `pausePoint` is where the thread parks while the game is in the background (null: never).
	StreamPlayer(bool noLoop, const std::string &channelName, FileSystem &fileSystem, Rendezvous *pausePoint);
	~StreamPlayer();
	StreamPlayer(const StreamPlayer &) = delete;
	StreamPlayer &operator=(const StreamPlayer &) = delete;

	// Opens `path` through the game file system. A missing file throws (the player is then Closed);
	// a file no decoder accepts logs one line and leaves the player Stopped without a source.
	void open(const std::string &path);
	void close();
	// Starts a stopped player `offset` seconds in, or resumes a paused one.
	void play(float offset);
	void pause();
	void stop();
	void setPitch(float pitch);
	void setGain(float gain);
	// Seconds into the file of what is heard now; 0 when closed or without a source.
	float offset();
	State currentState();

	bool hasSource() const { return source != nullptr; }
	bool looped() const { return loops; }
	ALuint alSourceName() const { return alSource; }

private:
	struct Queued
	{
		ALuint buffer;
		uint64_t startFrame;
		uint64_t frames;
	};

	void openSource(const std::string &path);
	void deleteSource();
	void start(float offset);
	void stopThread();
	void refreshState();
	void pauseSource();
	void resumeSource();

	static int threadEntry(void *self);
	void streamLoop();
	// Queues a freshly decoded buffer and records where its data lies in the file; returns the
	// frame that the data after it begins at.
	uint64_t queueBuffer(ALuint buffer, uint64_t startFrame, bool wraps);
	void unqueueOne(ALuint &buffer);

	const bool loops;
	std::atomic<int> state{Closed};
	ALDataSource *source = nullptr;
	SDL_Thread *thread = nullptr;
	const std::string threadName;
	FileSystem &fileSystem;
	Rendezvous *pausePoint;

	std::mutex mutex; // pausePending with the start or pause of the OpenAL source
	bool pausePending = false;
	std::atomic<bool> started{false};
	std::atomic<bool> exhausted{false};
	std::atomic<bool> stopRequest{false};
	std::atomic<bool> rewindNeeded{false};
	float startOffset = 0;

	ALuint alSource = 0;
	ALuint alBuffers[BufferCount] = {0, 0, 0};

	// The buffers in the OpenAL queue, oldest first, each with the frame its data begins at, so
	// the position stays true across loop wraps. Guarded by positionLock together with the
	// unqueueing of buffers, which shifts the source's sample offset.
	std::mutex positionLock;
	std::deque<Queued> queued;
	uint64_t positionBase = 0; // the frame the next start begins at, while nothing is queued

	SDL_RWops stream{}; // the record the source reads
};
