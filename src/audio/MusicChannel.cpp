#include "audio/MusicChannel.h"

#include <SDL_timer.h>

#include <algorithm>
#include <set>

namespace
{
float clampedVolume(int volume) { return static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f; }
float clampedPitch(int pitch) { return static_cast<float>(std::clamp(pitch, 50, 150)) / 100.0f; }

// Full volume with no fade plays at this gain, leaving headroom for effects on top of music.
constexpr float MasterGain = 0.8f;

// Every channel that exists, for closeAll.
std::mutex registryLock;
std::set<MusicChannel *> registry;

void joinThread(SDL_Thread *&thread)
{
	if (thread)
	{
		SDL_WaitThread(thread, nullptr);
		thread = nullptr;
	}
}
} // namespace

MusicChannel::MusicChannel(const std::string &name, bool noLoop, FileSystem &fileSystem, Rendezvous *pausePoint)
    : player(noLoop, name, fileSystem, pausePoint)
{
	fadeOutState.threadName = "audio_fadeout (" + name + ")";
	fadeInState.threadName = "audio_fadein (" + name + ")";
	std::lock_guard<std::mutex> guard(registryLock);
	registry.insert(this);
}

MusicChannel::~MusicChannel()
{
	{
		// Leaves the registry first: closeAll either finishes with this channel before the erase
		// or never sees it.
		std::lock_guard<std::mutex> guard(registryLock);
		registry.erase(this);
	}
	shutDown();
}

void MusicChannel::closeAll()
{
	std::lock_guard<std::mutex> guard(registryLock);
	for (MusicChannel *channel : registry)
		channel->shutDown();
}

void MusicChannel::shutDown()
{
	// The loops check quit at the top of a step, so they end within about one delay. The mutex is
	// taken only after the joins, because a thread in mid-step needs it to finish.
	fadeOutState.quit = true;
	joinThread(fadeOutState.thread);
	fadeInState.quit = true;
	joinThread(fadeInState.thread);
	std::lock_guard<std::mutex> guard(mutex);
	player.stop();
	player.close();
}

void MusicChannel::setFactor(int index, float value)
{
	factors[index] = value;
	// Volume 50 with the other factors at 1 gives 0.8 * 0.5 = 0.4.
	player.setGain(MasterGain * factors[0].load() * factors[1].load() * factors[2].load() * factors[3].load());
}

void MusicChannel::endFades()
{
	if (fadeOutState.thread)
	{
		fadeOutState.cancel = true;
		joinThread(fadeOutState.thread);
	}
	if (fadeInState.thread)
	{
		fadeInState.finish = true;
		joinThread(fadeInState.thread);
	}
}

void MusicChannel::play(const std::string &file, int volumeIn, int pitchIn, float position)
{
	endFades();
	std::unique_lock<std::mutex> guard(mutex);
	const float v = clampedVolume(volumeIn);
	const float p = clampedPitch(pitchIn);
	position = position > 0 ? position : 0.0f; // NaN too
	const StreamPlayer::State s = player.currentState();
	const bool running = s == StreamPlayer::Playing || s == StreamPlayer::Paused;
	const bool sameFile = file == fileName;
	if (sameFile && v == volume && p == pitch && running)
		return;
	if (sameFile && p == pitch && running)
	{
		setFactor(BaseFactor, v);
		volume = v;
		return;
	}

	if (running)
		player.stop();
	if (!sameFile)
	{
		if (s != StreamPlayer::Closed)
			player.close();
		// Forgotten first: when the new file is missing (open throws), the old name must not count
		// as playing, or playing it again would do nothing.
		fileName.clear();
		player.open(file);
	}

	setFactor(FadeOutFactor, 1.0f);
	setFactor(BaseFactor, v);
	player.setPitch(p);
	if (position > 0)
	{
		setFactor(FadeInFactor, 0.0f);
		startFadeIn();
	}
	fileName = file;
	volume = v;
	pitch = p;
	if (held)
	{
		stoppedByScript = false;
		heldPosition = position;
	}
	else
		player.play(position);
}

void MusicChannel::startFadeIn()
{
	// Render thread, under the lock: an earlier fade-in was joined by endFades.
	fadeInState.finish = false;
	fadeInState.quit = false;
	fadeInState.startTicks = SDL_GetTicks();
	fadeInState.thread = SDL_CreateThread(fadeInEntry, fadeInState.threadName.c_str(), this);
	// With no thread to raise the factor from 0, the music would stay silent.
	if (!fadeInState.thread)
		setFactor(FadeInFactor, 1.0f);
}

void MusicChannel::fadeOut(int ms)
{
	std::lock_guard<std::mutex> guard(mutex);
	const StreamPlayer::State s = player.currentState();
	stoppedByScript = true;
	if (fadeOutState.running)
		return;
	if (s == StreamPlayer::Paused)
	{
		player.stop();
	}
	else if (s == StreamPlayer::Playing)
	{
		if (ms <= 0)
		{
			// No time to fade in: the music ends now.
			player.stop();
			return;
		}
		if (fadeOutState.thread)
		{
			fadeOutState.cancel = true;
			joinThread(fadeOutState.thread);
		}
		fadeOutState.running = true;
		fadeOutState.rate = 1.0f / static_cast<float>(ms);
		fadeOutState.cancel = false;
		fadeOutState.quit = false;
		fadeOutState.startTicks = SDL_GetTicks();
		fadeOutState.thread = SDL_CreateThread(fadeOutEntry, fadeOutState.threadName.c_str(), this);
		if (!fadeOutState.thread)
		{
			fadeOutState.running = false;
			player.stop();
		}
	}
}

void MusicChannel::stop()
{
	endFades();
	std::lock_guard<std::mutex> guard(mutex);
	stoppedByScript = true;
	player.stop();
}

void MusicChannel::pause()
{
	std::lock_guard<std::mutex> guard(mutex);
	player.pause();
}

void MusicChannel::resume()
{
	std::lock_guard<std::mutex> guard(mutex);
	player.play(0);
}

void MusicChannel::setVolume(int v)
{
	std::lock_guard<std::mutex> guard(mutex);
	volume = clampedVolume(v);
	setFactor(BaseFactor, volume);
}

void MusicChannel::setPitch(int p)
{
	std::lock_guard<std::mutex> guard(mutex);
	pitch = clampedPitch(p);
	player.setPitch(pitch);
}

float MusicChannel::playPos() { return player.offset(); }

int MusicChannel::fadeOutEntry(void *self)
{
	static_cast<MusicChannel *>(self)->fadeOutLoop();
	return 0;
}

int MusicChannel::fadeInEntry(void *self)
{
	static_cast<MusicChannel *>(self)->fadeInLoop();
	return 0;
}

void MusicChannel::fadeOutLoop()
{
	for (;;)
	{
		if (fadeOutState.quit)
		{
			fadeOutState.running = false;
			return;
		}
		mutex.lock();
		const Uint32 elapsed = SDL_GetTicks() - fadeOutState.startTicks;
		const StreamPlayer::State s = player.currentState();
		if (s == StreamPlayer::Playing)
		{
			const float x = 1.0f - static_cast<float>(elapsed) * fadeOutState.rate;
			if (x >= 0 && !fadeOutState.cancel)
			{
				setFactor(FadeOutFactor, x);
				mutex.unlock();
				SDL_Delay(10);
				continue;
			}
			player.stop();
		}
		else if (s != StreamPlayer::Paused)
		{
			player.stop();
		}
		break;
	}
	setFactor(FadeOutFactor, 1.0f);
	mutex.unlock();
	fadeOutState.running = false;
}

void MusicChannel::fadeInLoop()
{
	for (;;)
	{
		if (fadeInState.quit)
			return;
		mutex.lock();
		const float t = static_cast<float>(SDL_GetTicks() - fadeInState.startTicks) / 1000.0f;
		if (player.currentState() != StreamPlayer::Playing || t >= 1.0f || fadeInState.finish)
			break;
		setFactor(FadeInFactor, t * t);
		mutex.unlock();
		SDL_Delay(10);
	}
	setFactor(FadeInFactor, 1.0f);
	mutex.unlock();
}
