#include "audio/Audio.h"

#include "audio/EffectPlayer.h"
#include "audio/MusicChannel.h"
#include "core/base/Rendezvous.h"

#include <SDL_thread.h>
#include <SDL_timer.h>

#include <atomic>

namespace
{
// The watcher's steps, every 10 ms: the music fades out in about 20 of them and back in over 100.
constexpr float FadeOutStep = 0.05f;
constexpr float FadeInStep = 0.01f;

enum WatcherState
{
	Idle = 0,
	FadingOut = 1,
	HeldPaused = 2,
	FadingIn = 3,
};
} // namespace

struct AudioPrivate
{
	MusicChannel bgm;
	MusicChannel bgs;
	MusicChannel me;
	EffectPlayer effects;
	Rendezvous *pausePoint;
	SDL_Thread *watcherThread = nullptr;
	std::atomic<bool> watcherStop{false};
	std::atomic<int> watcherState{Idle};

	AudioPrivate(FileSystem &fs, Rendezvous *pausePoint)
	    : bgm("bgm", false, fs, pausePoint), bgs("bgs", false, fs, pausePoint), me("me", true, fs, pausePoint),
	      effects(fs), pausePoint(pausePoint)
	{
		watcherThread = SDL_CreateThread(watcherEntry, "audio_mewatch", this);
	}

	~AudioPrivate()
	{
		watcherStop = true;
		if (watcherThread)
			SDL_WaitThread(watcherThread, nullptr);
	}

	static int watcherEntry(void *self)
	{
		static_cast<AudioPrivate *>(self)->meWatchLoop();
		return 0;
	}

	void meWatchLoop()
	{
		while (!watcherStop)
		{
			if (pausePoint)
				pausePoint->waitIfAudioPaused();
			if (watcherStop)
				break;
			step();
			SDL_Delay(10);
		}
	}

	bool mePlaying() { return me.playerState() == StreamPlayer::Playing; }

	// The effect is over and the script changed the music meanwhile: the new music starts at full
	// volume, unless the script stopped it. Under the bgm lock.
	void releaseChangedMusic()
	{
		bgm.setFactor(MusicChannel::ExternalFactor, 1);
		if (!bgm.stoppedByScript)
			bgm.playPlayer();
		watcherState = Idle;
	}

	void step()
	{
		switch (watcherState.load())
		{
		case Idle:
			me.lock();
			if (mePlaying())
			{
				bgm.held = true;
				watcherState = FadingOut;
			}
			me.unlock();
			break;
		case FadingOut:
			me.lock();
			if (mePlaying())
			{
				bgm.lock();
				const float f = bgm.factor(MusicChannel::ExternalFactor) - FadeOutStep;
				if (f < 0 || bgm.playerState() != StreamPlayer::Playing)
				{
					bgm.setFactor(MusicChannel::ExternalFactor, 0);
					bgm.pausePlayer();
					watcherState = HeldPaused;
				}
				else
				{
					bgm.setFactor(MusicChannel::ExternalFactor, f);
				}
				bgm.unlock();
			}
			else
			{
				// The effect ended before the music was paused: the music is no longer held, or a
				// bgm played meanwhile would never start.
				bgm.lock();
				bgm.held = false;
				if (bgm.playerState() == StreamPlayer::Playing)
					watcherState = FadingIn;
				else
					releaseChangedMusic();
				bgm.unlock();
			}
			me.unlock();
			break;
		case HeldPaused:
			me.lock();
			if (!mePlaying())
			{
				bgm.lock();
				bgm.held = false;
				if (bgm.playerState() == StreamPlayer::Paused)
				{
					bgm.playPlayer();
					watcherState = FadingIn;
				}
				else
				{
					releaseChangedMusic();
				}
				bgm.unlock();
			}
			me.unlock();
			break;
		case FadingIn:
			// Both locks in the order of the other states: me, then bgm.
			me.lock();
			bgm.lock();
			if (bgm.playerState() == StreamPlayer::Stopped)
			{
				bgm.setFactor(MusicChannel::ExternalFactor, 1);
				watcherState = Idle;
			}
			else if (mePlaying())
			{
				bgm.held = true;
				watcherState = FadingOut;
			}
			else
			{
				float f = bgm.factor(MusicChannel::ExternalFactor) + FadeInStep;
				if (f >= 1)
				{
					f = 1;
					watcherState = Idle;
				}
				bgm.setFactor(MusicChannel::ExternalFactor, f);
			}
			bgm.unlock();
			me.unlock();
			break;
		}
	}
};

Audio::Audio(FileSystem &fileSystem, Rendezvous *pausePoint)
    : fileSystem(fileSystem), pausePoint(pausePoint), p(std::make_unique<AudioPrivate>(fileSystem, pausePoint))
{
}

Audio::~Audio()
{
	p.reset();
	// Streams of script objects still alive at the end would go on reading files that are about
	// to close.
	MusicChannel::closeAll();
}

void Audio::bgmPlay(const std::string &file, int volume, int pitch, float position)
{
	p->bgm.play(file, volume, pitch, position);
}
void Audio::bgmStop() { p->bgm.stop(); }
void Audio::bgmFade(int ms) { p->bgm.fadeOut(ms); }
float Audio::bgmPos() { return p->bgm.playPos(); }

void Audio::bgsPlay(const std::string &file, int volume, int pitch, float position)
{
	p->bgs.play(file, volume, pitch, position);
}
void Audio::bgsStop() { p->bgs.stop(); }
void Audio::bgsFade(int ms) { p->bgs.fadeOut(ms); }
float Audio::bgsPos() { return p->bgs.playPos(); }

void Audio::mePlay(const std::string &file, int volume, int pitch) { p->me.play(file, volume, pitch, 0); }
void Audio::meStop() { p->me.stop(); }
void Audio::meFade(int ms) { p->me.fadeOut(ms); }

void Audio::sePlay(const std::string &file, int volume, int pitch) { p->effects.play(file, volume, pitch); }
void Audio::seStop() { p->effects.stopAll(); }

void Audio::reset()
{
	p->bgm.stop();
	p->bgs.stop();
	p->me.stop();
	p->effects.stopAll();
	// Joins the watcher, then every channel's threads, before the new object exists.
	p.reset();
	p = std::make_unique<AudioPrivate>(fileSystem, pausePoint);
}

MusicChannel &Audio::bgm() { return p->bgm; }
MusicChannel &Audio::bgs() { return p->bgs; }
MusicChannel &Audio::me() { return p->me; }
EffectPlayer &Audio::effects() { return p->effects; }
int Audio::watcherState() const { return p->watcherState.load(); }
