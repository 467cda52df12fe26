#pragma once
// The engine's one audio object: the channels "bgm", "bgs" and "me", the sound effects, and the
// thread "audio_mewatch" that makes the background music give way to a music effect. It exists
// only when audio is enabled; the engine state's slot is null otherwise.
#include <memory>
#include <string>

class FileSystem;
class Rendezvous;
class MusicChannel;
class EffectPlayer;
struct AudioPrivate;

class Audio
{
public:
	// `pausePoint`: where the audio threads park while the game is in the background (may be null).
	Audio(FileSystem &fileSystem, Rendezvous *pausePoint);
	~Audio();
	Audio(const Audio &) = delete;
	Audio &operator=(const Audio &) = delete;

	void bgmPlay(const std::string &file, int volume, int pitch, float position);
	void bgmStop();
	void bgmFade(int ms);
	float bgmPos();
	void bgsPlay(const std::string &file, int volume, int pitch, float position);
	void bgsStop();
	void bgsFade(int ms);
	float bgsPos();
	void mePlay(const std::string &file, int volume, int pitch);
	void meStop();
	void meFade(int ms);
	void sePlay(const std::string &file, int volume, int pitch);
	void seStop();

	// Stops all sound and rebuilds everything, watcher included, afresh.
	void reset();

	// For tests.
	MusicChannel &bgm();
	MusicChannel &bgs();
	MusicChannel &me();
	EffectPlayer &effects();
	int watcherState() const;

private:
	FileSystem &fileSystem;
	Rendezvous *pausePoint;
	std::unique_ptr<AudioPrivate> p;
};
