// The audio object's music-effect watcher over OpenAL's null device: what the script does to the
// music while an effect holds it, a second effect during the fade-in, and the reset.
#include "AudioTestSupport.h"

#include "audio/Audio.h"
#include "audio/EffectPlayer.h"
#include "audio/MusicChannel.h"

#include <gtest/gtest.h>

#include <SDL_timer.h>

using namespace audiotest;

namespace
{
enum
{
	Idle = 0,
	FadingOut = 1,
	HeldPaused = 2,
	FadingIn = 3,
};

class Watcher : public AudioTest
{
protected:
	void SetUp() override
	{
		AudioTest::SetUp();
		if (!ready())
			return;
		ASSERT_TRUE(game.ogg("Audio/BGM/a.ogg", 3.0, 440));
		ASSERT_TRUE(game.ogg("Audio/BGM/b.ogg", 3.0, 550));
		ASSERT_TRUE(game.tone("Audio/ME/short.wav", 0.5, 660, "-r 22050 -c 1 -b 16"));
		ASSERT_TRUE(game.tone("Audio/ME/long.wav", 1.5, 660, "-r 22050 -c 1 -b 16"));
		game.mount();
		audio = std::make_unique<Audio>(game.fs(), nullptr);
	}

	bool stateBecomes(int state, double seconds = 3)
	{
		return waitFor([&] { return audio->watcherState() == state; }, seconds);
	}
	ALint bgmHeard() { return sourceState(audio->bgm().alSourceName()); }

	GameFolder game;
	std::unique_ptr<Audio> audio;
};
} // namespace

// A new bgm while the effect plays is prepared, not heard; it starts when the effect ends, at the
// position it was asked for.
TEST_F(Watcher, NewMusicWaitsForTheEffect)
{
	audio->bgmPlay("Audio/BGM/a", 100, 100, 0);
	audio->mePlay("Audio/ME/long", 100, 100);
	ASSERT_TRUE(stateBecomes(HeldPaused));
	audio->bgmPlay("Audio/BGM/b", 100, 100, 1.0f);
	SDL_Delay(100);
	EXPECT_NE(AL_PLAYING, bgmHeard());
	ASSERT_TRUE(stateBecomes(Idle));
	EXPECT_EQ("Audio/BGM/b", audio->bgm().currentFile());
	EXPECT_FLOAT_EQ(1.0f, audio->bgm().factor(MusicChannel::ExternalFactor));
	ASSERT_TRUE(waitFor([&] { return bgmHeard() == AL_PLAYING; }));
	EXPECT_GE(audio->bgmPos(), 0.99f);
}

TEST_F(Watcher, StoppedMusicStaysStoppedAfterTheEffect)
{
	audio->bgmPlay("Audio/BGM/a", 100, 100, 0);
	audio->mePlay("Audio/ME/long", 100, 100);
	ASSERT_TRUE(stateBecomes(HeldPaused));
	audio->bgmStop();
	ASSERT_TRUE(stateBecomes(Idle));
	SDL_Delay(100);
	EXPECT_EQ(StreamPlayer::Stopped, audio->bgm().playerState());
	EXPECT_FLOAT_EQ(1.0f, audio->bgm().factor(MusicChannel::ExternalFactor));
}

// A second effect during the fade-in sends the music back to fading out from where it was.
TEST_F(Watcher, SecondEffectDuringFadeIn)
{
	audio->bgmPlay("Audio/BGM/a", 100, 100, 0);
	audio->mePlay("Audio/ME/short", 100, 100);
	ASSERT_TRUE(stateBecomes(FadingIn));
	SDL_Delay(300);
	const float risen = audio->bgm().factor(MusicChannel::ExternalFactor);
	EXPECT_GT(risen, 0.05f);
	EXPECT_LT(risen, 0.9f);
	audio->mePlay("Audio/ME/short", 100, 100);
	// From the present factor, the fade-out takes at most a fifth of a second.
	ASSERT_TRUE(stateBecomes(HeldPaused, 1));
	EXPECT_EQ(StreamPlayer::Paused, audio->bgm().playerState());
	ASSERT_TRUE(stateBecomes(Idle));
	EXPECT_EQ(StreamPlayer::Playing, audio->bgm().playerState());
}

TEST_F(Watcher, ResetStopsEverythingAndStartsAfresh)
{
	ASSERT_TRUE(game.tone("Audio/SE/tick.wav", 2.0, 990, "-r 22050 -c 1 -b 16"));
	game.mount();
	audio = std::make_unique<Audio>(game.fs(), nullptr);
	audio->bgmPlay("Audio/BGM/a", 100, 100, 0);
	audio->bgsPlay("Audio/BGM/b", 100, 100, 0);
	audio->sePlay("Audio/SE/tick", 100, 100);
	audio->mePlay("Audio/ME/short", 100, 100);
	ASSERT_TRUE(stateBecomes(HeldPaused));
	const ALuint effect = audio->effects().sourceName(audio->effects().lastSource());
	audio->reset();
	EXPECT_NE(AL_PLAYING, sourceState(effect)) << "the old voices are gone";
	EXPECT_EQ(Idle, audio->watcherState());
	for (MusicChannel *c : {&audio->bgm(), &audio->bgs(), &audio->me()})
	{
		EXPECT_EQ(StreamPlayer::Closed, c->playerState());
		for (int f = 0; f < 4; ++f)
			EXPECT_FLOAT_EQ(1.0f, c->factor(f));
	}
	EXPECT_EQ(0.0f, audio->bgmPos());
	// The fresh watcher works.
	audio->bgmPlay("Audio/BGM/a", 100, 100, 0);
	audio->mePlay("Audio/ME/short", 100, 100);
	EXPECT_TRUE(stateBecomes(HeldPaused));
}

// An effect that ends while the music is still fading out must release the music: music played
// meanwhile starts, and later music plays at once.
TEST_F(Watcher, EffectEndingDuringTheFadeOutReleasesTheMusic)
{
	audio->bgmPlay("Audio/BGM/a", 100, 100, 0);
	audio->mePlay("Audio/ME/short", 100, 100);
	ASSERT_TRUE(stateBecomes(FadingOut));
	audio->bgmPlay("Audio/BGM/b", 100, 100, 0); // held: prepared, not started
	audio->meStop();
	ASSERT_TRUE(stateBecomes(Idle));
	EXPECT_FALSE(audio->bgm().held);
	ASSERT_TRUE(waitFor([&] { return bgmHeard() == AL_PLAYING; }));
	EXPECT_EQ("Audio/BGM/b", audio->bgm().currentFile());

	audio->mePlay("Audio/ME/short", 100, 100);
	ASSERT_TRUE(stateBecomes(FadingOut));
	audio->meStop();
	ASSERT_TRUE(waitFor([&] { return !audio->bgm().held; }));
	audio->bgmStop();
	audio->bgmPlay("Audio/BGM/a", 100, 100, 1.0f);
	EXPECT_EQ(StreamPlayer::Playing, audio->bgm().playerState());
	EXPECT_GE(audio->bgmPos(), 0.99f);
	ASSERT_TRUE(waitFor([&] { return bgmHeard() == AL_PLAYING; }));
}
