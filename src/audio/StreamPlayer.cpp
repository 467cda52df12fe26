#include "audio/StreamPlayer.h"

#include "audio/ALDataSource.h"
#include "audio/ALStreamOpenHandler.h"
#include "core/base/LogLine.h"
#include "core/base/Rendezvous.h"
#include "filesystem/FileSystem.h"

#include <SDL_timer.h>

#include <cmath>
#include <cstdio>

StreamPlayer::StreamPlayer(bool noLoop, const std::string &channelName, FileSystem &fileSystem, Rendezvous *pausePoint)
    : loops(!noLoop), threadName("al_stream (" + channelName + ")"), fileSystem(fileSystem), pausePoint(pausePoint)
{
	alGenSources(1, &alSource);
	alSourcef(alSource, AL_GAIN, 1.0f);
	alSourcef(alSource, AL_PITCH, 1.0f);
	alSourcei(alSource, AL_BUFFER, 0);
	for (ALuint &b : alBuffers)
		alGenBuffers(1, &b);
}

StreamPlayer::~StreamPlayer()
{
	// Closing joins the thread first, and the source lets go of its buffers before they are
	// deleted: OpenAL refuses to delete a buffer that is still attached.
	close();
	alSourcei(alSource, AL_BUFFER, 0);
	alDeleteSources(1, &alSource);
	alDeleteBuffers(BufferCount, alBuffers);
}

void StreamPlayer::deleteSource()
{
	delete source;
	source = nullptr;
}

void StreamPlayer::open(const std::string &path)
{
	refreshState();
	if (state == Playing || state == Paused)
		stopThread();
	deleteSource();
	// Closed before openSource, so that an exception from it leaves no state that promises a
	// source.
	state = Closed;
	openSource(path);
	state = Stopped;
}

void StreamPlayer::close()
{
	refreshState();
	if (state == Playing || state == Paused)
		stopThread();
	deleteSource();
	state = Closed;
}

void StreamPlayer::openSource(const std::string &path)
{
	ALStreamOpenHandler handler(&stream, loops);
	fileSystem.openWithHandler(handler, path.c_str());
	source = handler.result;
	rewindNeeded = false;
	if (!source)
	{
		char line[512];
		std::snprintf(line, sizeof(line), "Failed to decode audio data: %s", path.c_str());
		LogLine() << marked(line);
	}
}

void StreamPlayer::play(float offset)
{
	if (!source)
		return;
	refreshState();
	if (state == Stopped)
	{
		start(offset);
		state = Playing;
	}
	else if (state == Paused)
	{
		resumeSource();
		state = Playing;
	}
}

void StreamPlayer::pause()
{
	refreshState();
	if (state == Playing)
	{
		pauseSource();
		state = Paused;
	}
}

void StreamPlayer::stop()
{
	refreshState();
	if (state == Playing || state == Paused)
	{
		stopThread();
		state = Stopped;
	}
}

void StreamPlayer::setPitch(float pitch)
{
	if (source && source->applyPitch(pitch))
		pitch = 1.0f;
	alSourcef(alSource, AL_PITCH, pitch);
}

void StreamPlayer::setGain(float gain) { alSourcef(alSource, AL_GAIN, gain); }

float StreamPlayer::offset()
{
	if (state == Closed || !source)
		return 0;
	const int rate = source->frequency();
	if (rate <= 0)
		return 0;
	std::lock_guard<std::mutex> lock(positionLock);
	if (queued.empty())
		return static_cast<float>(static_cast<double>(positionBase) / rate);
	ALint sampleOffset = 0;
	alGetSourcei(alSource, AL_SAMPLE_OFFSET, &sampleOffset);
	uint64_t within = sampleOffset > 0 ? static_cast<uint64_t>(sampleOffset) : 0;
	// The offset counts from the oldest queued buffer; a wrap between buffers shows in their
	// recorded start frames.
	for (const Queued &q : queued)
	{
		if (within < q.frames)
			return static_cast<float>(static_cast<double>(q.startFrame + within) / rate);
		within -= q.frames;
	}
	const Queued &last = queued.back();
	return static_cast<float>(static_cast<double>(last.startFrame + last.frames) / rate);
}

StreamPlayer::State StreamPlayer::currentState()
{
	refreshState();
	return static_cast<State>(state.load());
}

void StreamPlayer::start(float offset)
{
	alSourcei(alSource, AL_BUFFER, 0);
	pausePending = false;
	started = false;
	exhausted = false;
	stopRequest = false;
	startOffset = clampedSeconds(offset);
	{
		std::lock_guard<std::mutex> lock(positionLock);
		queued.clear();
		positionBase = static_cast<uint64_t>(static_cast<double>(source->frequency()) * startOffset);
	}
	thread = SDL_CreateThread(threadEntry, threadName.c_str(), this);
	if (!thread)
	{
		// Reads as played out at the next state check.
		started = true;
		exhausted = true;
	}
}

void StreamPlayer::stopThread()
{
	stopRequest = true;
	if (thread)
	{
		SDL_WaitThread(thread, nullptr);
		thread = nullptr;
		rewindNeeded = true;
	}
	alSourceStop(alSource);
	alSourcei(alSource, AL_BUFFER, 0);
	std::lock_guard<std::mutex> lock(positionLock);
	queued.clear();
	positionBase = 0;
}

void StreamPlayer::refreshState()
{
	// OpenAL also reads as not playing before the first buffer or when the queue runs dry between
	// refills; only with both flags set does that mean the end.
	if (state != Playing || !started || !exhausted)
		return;
	ALint alState = 0;
	alGetSourcei(alSource, AL_SOURCE_STATE, &alState);
	if (alState == AL_PLAYING)
		return;
	stopThread();
	state = Stopped;
}

void StreamPlayer::pauseSource()
{
	// Before the first buffer is queued, or while the queue has run dry, there is nothing to
	// pause; the request is left for the thread, which then skips its next start of the source.
	std::lock_guard<std::mutex> lock(mutex);
	ALint alState = 0;
	alGetSourcei(alSource, AL_SOURCE_STATE, &alState);
	if (alState == AL_PLAYING)
		alSourcePause(alSource);
	else
		pausePending = true;
}

void StreamPlayer::resumeSource()
{
	std::lock_guard<std::mutex> lock(mutex);
	// Both play() and the thread's first start come through here. With a pause pending, either one
	// clears it and leaves the source silent: the thread's start is swallowed by the pause, or a
	// resume withdraws the pause and the thread starts the source later.
	if (pausePending)
		pausePending = false;
	else
		alSourcePlay(alSource);
}

int StreamPlayer::threadEntry(void *self)
{
	static_cast<StreamPlayer *>(self)->streamLoop();
	return 0;
}

uint64_t StreamPlayer::queueBuffer(ALuint buffer, uint64_t startFrame, bool wraps)
{
	ALint bits = 0, channels = 0, size = 0;
	alGetBufferi(buffer, AL_BITS, &bits);
	alGetBufferi(buffer, AL_CHANNELS, &channels);
	alGetBufferi(buffer, AL_SIZE, &size);
	uint64_t frames = 0;
	// 32768 bytes of 16-bit stereo are 32768 / 2 / 2 = 8192 frames.
	if (bits >= 8 && channels > 0 && size > 0)
		frames = static_cast<uint64_t>(size) / static_cast<uint64_t>(bits / 8) / static_cast<uint64_t>(channels);
	{
		std::lock_guard<std::mutex> lock(positionLock);
		queued.push_back({buffer, startFrame, frames});
	}
	alSourceQueueBuffers(alSource, 1, &buffer);
	return wraps ? source->loopStartFrame() : startFrame + frames;
}

void StreamPlayer::unqueueOne(ALuint &buffer)
{
	// Unqueueing shifts the sample offset that offset() reads, so the record goes under the same
	// lock; otherwise the position would jump by a buffer.
	std::lock_guard<std::mutex> lock(positionLock);
	buffer = 0;
	alSourceUnqueueBuffers(alSource, 1, &buffer);
	if (buffer != 0 && !queued.empty())
		queued.pop_front();
}

void StreamPlayer::streamLoop()
{
	if (!source || stopRequest)
		return;
	uint64_t nextFrame;
	{
		std::lock_guard<std::mutex> lock(positionLock);
		nextFrame = positionBase;
	}
	if (rewindNeeded || startOffset > 0)
	{
		nextFrame = source->seekTo(startOffset);
		std::lock_guard<std::mutex> lock(positionLock);
		positionBase = nextFrame;
	}
	rewindNeeded = true;

	// Prefill. A failure or an empty file here must still end as played out: left "playing", the
	// player would never report Stopped, and the music effect watcher would hold the music forever.
	bool ended = false;
	for (int i = 0; i < BufferCount && !ended; ++i)
	{
		if (stopRequest)
			return;
		const ALDataSource::Status status = source->decodeInto(alBuffers[i]);
		if (status == ALDataSource::Failed)
		{
			exhausted = true;
			started = true;
			return;
		}
		nextFrame = queueBuffer(alBuffers[i], nextFrame, status == ALDataSource::WrapDelivered);
		if (i == 0)
		{
			resumeSource();
			started = true;
		}
		if (stopRequest)
			return;
		if (status == ALDataSource::Ended)
		{
			exhausted = true;
			ended = true;
		}
	}

	while (!stopRequest)
	{
		if (pausePoint)
			pausePoint->waitIfAudioPaused();
		ALint processed = 0;
		alGetSourcei(alSource, AL_BUFFERS_PROCESSED, &processed);
		bool refilled = false;
		for (ALint i = 0; i < processed && !stopRequest; ++i)
		{
			ALuint buffer = 0;
			unqueueOne(buffer);
			if (buffer == 0)
				break;
			if (exhausted)
				continue;
			const ALDataSource::Status status = source->decodeInto(buffer);
			if (status == ALDataSource::Failed)
			{
				// What is queued plays out; then the player reads as stopped.
				exhausted = true;
				return;
			}
			nextFrame = queueBuffer(buffer, nextFrame, status == ALDataSource::WrapDelivered);
			refilled = true;
			if (status == ALDataSource::Ended)
				exhausted = true;
		}
		if (refilled)
		{
			// The queue ran dry before the refill: start again, unless a pause came meanwhile. That
			// pause is then taken as done, so that the resume after it starts the source.
			std::lock_guard<std::mutex> lock(mutex);
			ALint alState = 0;
			alGetSourcei(alSource, AL_SOURCE_STATE, &alState);
			if (alState == AL_STOPPED)
			{
				if (pausePending)
					pausePending = false;
				else
					alSourcePlay(alSource);
			}
		}
		if (stopRequest)
			break;
		SDL_Delay(10);
	}
}
