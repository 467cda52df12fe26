// Music channels over OpenAL's null device: the play rules, volume, pitch, start positions with
// their fade-in, fade-outs, and the player's ends.
#include "AudioTestSupport.h"

#include "audio/MusicChannel.h"
#include "core/base/Exception.h"

#include <gtest/gtest.h>

#include <SDL_timer.h>

using namespace audiotest;

namespace
{
class Channel : public AudioTest
{
protected:
	void SetUp() override
	{
		AudioTest::SetUp();
		if (!ready())
			return;
		ASSERT_TRUE(game.ogg("Audio/BGM/song.ogg", 4.0, 440));
		ASSERT_TRUE(game.ogg("Audio/BGM/short_loop.ogg", 2.0, 440, {"LOOPSTART=44100", "LOOPLENGTH=11025"}));
		ASSERT_TRUE(game.tone("Audio/ME/jingle.wav", 0.3, 660, "-r 22050 -c 1 -b 16"));
		game.emptyWav("Audio/BGS/empty.wav");
		game.mount();
	}

	std::unique_ptr<MusicChannel> channel(bool noLoop = false)
	{
		return std::make_unique<MusicChannel>("bgm", noLoop, game.fs(), nullptr);
	}

	static bool playing(MusicChannel &c) { return c.playerState() == StreamPlayer::Playing; }
	static bool heard(MusicChannel &c) { return sourceState(c.alSourceName()) == AL_PLAYING; }

	GameFolder game;
};
} // namespace

TEST_F(Channel, SameFileVolumeAndPitchDoesNotRestart)
{
	auto c = channel();
	c->play("Audio/BGM/song", 100, 100, 0);
	ASSERT_TRUE(waitFor([&] { return c->playPos() > 0.4f; }));
	EXPECT_FLOAT_EQ(0.8f, sourceGain(c->alSourceName()));
	const float before = c->playPos();
	c->play("Audio/BGM/song", 100, 100, 0);
	EXPECT_GE(c->playPos(), before);
	EXPECT_TRUE(heard(*c));

	// A new volume alone changes the gain at once and keeps the place.
	c->play("Audio/BGM/song", 50, 100, 0);
	EXPECT_FLOAT_EQ(0.4f, sourceGain(c->alSourceName()));
	EXPECT_GE(c->playPos(), before);
	EXPECT_FLOAT_EQ(0.5f, c->currentVolume());

	// A new pitch restarts from the position given.
	c->play("Audio/BGM/song", 50, 120, 0);
	EXPECT_LT(c->playPos(), before);
	EXPECT_FLOAT_EQ(1.2f, sourcePitch(c->alSourceName()));
	ASSERT_TRUE(waitFor([&] { return heard(*c); }));
}

TEST_F(Channel, VolumeAndPitchClamp)
{
	auto c = channel();
	c->play("Audio/BGM/song", 150, 10, 0);
	EXPECT_FLOAT_EQ(0.8f, sourceGain(c->alSourceName()));
	EXPECT_FLOAT_EQ(0.5f, sourcePitch(c->alSourceName()));
	c->setVolume(-5);
	EXPECT_FLOAT_EQ(0.0f, sourceGain(c->alSourceName()));
	c->setVolume(50);
	EXPECT_FLOAT_EQ(0.4f, sourceGain(c->alSourceName()));
	c->setPitch(200);
	EXPECT_FLOAT_EQ(1.5f, sourcePitch(c->alSourceName()));
}

TEST_F(Channel, StartPositionFadesIn)
{
	auto c = channel();
	const Uint32 start = SDL_GetTicks();
	c->play("Audio/BGM/song", 100, 100, 2.5f);
	EXPECT_NEAR(2.5f, c->playPos(), 0.05f);
	EXPECT_LT(sourceGain(c->alSourceName()), 0.4f);
	ASSERT_TRUE(waitFor([&] { return sourceGain(c->alSourceName()) == 0.8f; }, 5));
	EXPECT_GE(SDL_GetTicks() - start, 900u) << "the fade-in lasts one second";
	EXPECT_GT(c->playPos(), 2.5f);
	// Negative and NaN positions start at the beginning, without a fade.
	c->play("Audio/BGM/short_loop", 100, 100, -4.0f);
	EXPECT_LT(c->playPos(), 0.1f);
	EXPECT_FLOAT_EQ(0.8f, sourceGain(c->alSourceName()));
	c->play("Audio/BGM/song", 100, 100, NAN);
	EXPECT_LT(c->playPos(), 0.1f);
}

TEST_F(Channel, FadeOutEndsStopped)
{
	auto c = channel();
	c->play("Audio/BGM/song", 100, 100, 0);
	ASSERT_TRUE(waitFor([&] { return heard(*c); }));
	c->fadeOut(1500);
	c->fadeOut(60000); // ignored while the first fade runs
	ASSERT_TRUE(waitFor([&] { return sourceGain(c->alSourceName()) < 0.6f; }, 2));
	EXPECT_TRUE(playing(*c));
	ASSERT_TRUE(waitFor([&] { return c->playerState() == StreamPlayer::Stopped; }, 5));
	EXPECT_TRUE(c->stoppedByScript);
	EXPECT_FLOAT_EQ(0.8f, sourceGain(c->alSourceName())) << "the fade factor is back at 1";

	// No time to fade: at once.
	for (int ms : {0, -100})
	{
		c->play("Audio/BGM/song", 100, 100, 0);
		c->fadeOut(ms);
		EXPECT_EQ(StreamPlayer::Stopped, c->playerState()) << ms;
	}

	// play during a fade cancels it and starts the new music at full volume.
	c->play("Audio/BGM/song", 100, 100, 0);
	c->fadeOut(2000);
	ASSERT_TRUE(waitFor([&] { return sourceGain(c->alSourceName()) < 0.75f; }, 2));
	c->play("Audio/BGM/short_loop", 100, 100, 0);
	EXPECT_FLOAT_EQ(0.8f, sourceGain(c->alSourceName()));
	SDL_Delay(100);
	EXPECT_TRUE(playing(*c));
	EXPECT_FLOAT_EQ(0.8f, sourceGain(c->alSourceName()));
}

TEST_F(Channel, PausedFadeStopsAtOnce)
{
	auto c = channel();
	c->play("Audio/BGM/song", 100, 100, 0);
	c->pause();
	EXPECT_EQ(StreamPlayer::Paused, c->playerState());
	c->fadeOut(1000);
	EXPECT_EQ(StreamPlayer::Stopped, c->playerState());
}

// A pause that comes before the stream thread has started the source keeps it from starting.
TEST_F(Channel, PauseBeforeStartHolds)
{
	auto c = channel();
	c->play("Audio/BGM/song", 100, 100, 0);
	c->pause();
	SDL_Delay(200);
	EXPECT_NE(AL_PLAYING, sourceState(c->alSourceName()));
	const float at = c->playPos();
	c->resume();
	ASSERT_TRUE(waitFor([&] { return heard(*c) && c->playPos() > at + 0.1f; }));
}

TEST_F(Channel, MissingFileForgetsTheOldName)
{
	auto c = channel();
	c->play("Audio/BGM/song", 100, 100, 0);
	EXPECT_THROW(c->play("Audio/BGM/nothing", 100, 100, 0), Exception);
	EXPECT_EQ(StreamPlayer::Closed, c->playerState());
	c->play("Audio/BGM/song", 100, 100, 0);
	EXPECT_TRUE(playing(*c));
	ASSERT_TRUE(waitFor([&] { return heard(*c); }));
}

TEST_F(Channel, MusicEffectEndsStopped)
{
	auto c = channel(true);
	c->play("Audio/ME/jingle", 100, 100, 0);
	EXPECT_TRUE(playing(*c));
	ASSERT_TRUE(waitFor([&] { return c->playerState() == StreamPlayer::Stopped; }, 3));
	// resume starts a stopped stream again from the beginning.
	c->resume();
	EXPECT_TRUE(playing(*c));
}

// An empty file must end as stopped rather than "playing" for ever in silence.
TEST_F(Channel, EmptyFileEndsStopped)
{
	for (bool noLoop : {false, true})
	{
		auto c = channel(noLoop);
		c->play("Audio/BGS/empty", 100, 100, 0);
		EXPECT_TRUE(waitFor([&] { return c->playerState() == StreamPlayer::Stopped; }, 3)) << noLoop;
	}
}

// After wraps at the loop tags the position stays inside the file: a 0.25 s loop from second 1.
TEST_F(Channel, PositionAfterWrapIsTrue)
{
	auto c = channel();
	c->play("Audio/BGM/short_loop", 100, 100, 0);
	ASSERT_TRUE(waitFor([&] { return SDL_GetTicks() > 0 && c->playPos() > 1.0f; }));
	SDL_Delay(1200);
	for (int i = 0; i < 20; ++i)
	{
		const float pos = c->playPos();
		EXPECT_GE(pos, 0.99f);
		EXPECT_LE(pos, 1.26f);
		SDL_Delay(20);
	}
}

TEST_F(Channel, UndecodableFileLogsOnceAndStaysStopped)
{
	game.dir().write("Audio/BGM/noise.mp3", std::string(4000, '\x33'));
	game.mount();
	auto c = channel();
	testing::internal::CaptureStdout();
	EXPECT_NO_THROW(c->play("Audio/BGM/noise", 100, 100, 0));
	EXPECT_NO_THROW(c->play("Audio/BGM/noise", 100, 100, 0));
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, out.find("Failed to decode audio data: Audio/BGM/noise")) << out;
	EXPECT_EQ(out.find("Failed to decode"), out.rfind("Failed to decode")) << "logged once: " << out;
	EXPECT_EQ(StreamPlayer::Stopped, c->playerState());
	// Another file plays.
	c->play("Audio/BGM/song", 100, 100, 0);
	EXPECT_TRUE(playing(*c));
}

// Streams made in the same millisecond share a name (and their threads' names), nothing else.
TEST_F(Channel, SameNamedChannelsPlayApart)
{
	MusicChannel first("1234", false, game.fs(), nullptr);
	MusicChannel second("1234", false, game.fs(), nullptr);
	first.play("Audio/BGM/song", 100, 100, 0);
	second.play("Audio/BGM/short_loop", 50, 100, 0);
	ASSERT_TRUE(waitFor([&] { return heard(first) && heard(second); }));
	first.stop();
	SDL_Delay(100);
	EXPECT_TRUE(heard(second));
	EXPECT_FLOAT_EQ(0.4f, sourceGain(second.alSourceName()));
	EXPECT_EQ(StreamPlayer::Stopped, first.playerState());
}
