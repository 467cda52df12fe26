// Sound effects over OpenAL's null device: voice reuse, the decoded-size cache, clamps and the
// files that cannot be played.
#include "AudioTestSupport.h"

#include "audio/EffectPlayer.h"
#include "core/base/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace audiotest;

namespace
{
class Effects : public testing::Test
{
protected:
	void SetUp() override
	{
		if (!haveTool("sox"))
			GTEST_SKIP() << "sox is needed";
		ASSERT_TRUE(al.ok());
	}

	ALTestContext al;
	GameFolder game;
};

int countLines(const std::string &text, const std::string &what)
{
	int n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
		++n;
	return n;
}
} // namespace

TEST_F(Effects, EveryVoiceBusyReusesItsOwnLatest)
{
	ASSERT_TRUE(game.tone("Audio/SE/long.wav", 3.0, 440, "-r 22050 -c 1 -b 16"));
	ASSERT_TRUE(game.tone("Audio/SE/other.wav", 3.0, 880, "-r 22050 -c 1 -b 16"));
	game.mount();
	EffectPlayer player(game.fs());
	std::vector<int> used;
	for (int i = 0; i < EffectPlayer::SourceCount; ++i)
	{
		player.play("Audio/SE/long", 100, 100);
		used.push_back(player.lastSource());
	}
	std::vector<int> sorted = used;
	std::sort(sorted.begin(), sorted.end());
	EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end())) << "32 starts use 32 voices";
	ASSERT_TRUE(waitFor([&] { return sourceState(player.sourceName(used.back())) == AL_PLAYING; }));

	// The 33rd start cuts off its own most recent instance.
	player.play("Audio/SE/long", 100, 100);
	EXPECT_EQ(used.back(), player.lastSource());
	// Another sound takes the voice started longest ago.
	player.play("Audio/SE/other", 100, 100);
	EXPECT_EQ(used.front(), player.lastSource());

	// Once stopped, voices are free again, and the cached sound plays without a new decode.
	player.stopAll();
	EXPECT_TRUE(player.isCached("Audio/SE/long"));
	player.play("Audio/SE/long", 100, 100);
	EXPECT_EQ(AL_PLAYING, sourceState(player.sourceName(player.lastSource())));
}

TEST_F(Effects, VolumeAndPitchClamp)
{
	ASSERT_TRUE(game.tone("Audio/SE/blip.wav", 0.2, 440, "-r 22050 -c 1 -b 16"));
	game.mount();
	EffectPlayer player(game.fs());
	struct Case
	{
		int volume, pitch;
		float gain, alPitch;
	} cases[] = {{150, 10, 0.8f, 0.5f}, {-5, 200, 0.0f, 1.5f}, {50, 120, 0.4f, 1.2f}};
	for (const Case &c : cases)
	{
		player.play("Audio/SE/blip", c.volume, c.pitch);
		const ALuint source = player.sourceName(player.lastSource());
		EXPECT_FLOAT_EQ(c.gain, sourceGain(source)) << c.volume;
		EXPECT_FLOAT_EQ(c.alPitch, sourcePitch(source)) << c.pitch;
	}
}

// The least recently played names go first; one played again meanwhile stays. A sound larger than
// the whole budget plays without being kept.
TEST_F(Effects, CacheEvictsLeastRecentlyPlayed)
{
	// 3 MiB each: 18 s of 44100 Hz stereo.
	for (const char *name : {"a", "b", "c", "d"})
		ASSERT_TRUE(game.tone(std::string("Audio/SE/") + name + ".wav", 18.0, 440, "-r 44100 -c 2 -b 16"));
	ASSERT_TRUE(game.tone("Audio/SE/huge.wav", 60.0, 440, "-r 48000 -c 2 -b 16"));
	game.mount();
	EffectPlayer player(game.fs());
	for (const char *name : {"Audio/SE/a", "Audio/SE/b", "Audio/SE/c", "Audio/SE/a"})
		player.play(name, 100, 100);
	EXPECT_EQ(3u * 18 * 44100 * 4, player.cachedBytes());
	player.play("Audio/SE/d", 100, 100);
	EXPECT_TRUE(player.isCached("Audio/SE/a"));
	EXPECT_FALSE(player.isCached("Audio/SE/b"));
	EXPECT_TRUE(player.isCached("Audio/SE/c"));
	EXPECT_TRUE(player.isCached("Audio/SE/d"));
	EXPECT_EQ(3u * 18 * 44100 * 4, player.cachedBytes());

	player.play("Audio/SE/huge", 100, 100);
	EXPECT_EQ(AL_PLAYING, sourceState(player.sourceName(player.lastSource())));
	EXPECT_FALSE(player.isCached("Audio/SE/huge"));
	EXPECT_TRUE(player.isCached("Audio/SE/a"));
	EXPECT_EQ(3u * 18 * 44100 * 4, player.cachedBytes());
}

TEST_F(Effects, OddSizedStereoPlaysWholeFrames)
{
	// 16-bit stereo whose data chunk ends two bytes into a frame.
	std::string wav = std::string("RIFF") + std::string("\x2e\0\0\0", 4) + "WAVEfmt " + std::string("\x10\0\0\0", 4) +
	                  std::string("\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0", 16) + "data" +
	                  std::string("\x0a\0\0\0", 4) + std::string("\x10\x20\x30\x40\x50\x60\x70\x01\x02\x03", 10);
	game.dir().write("Audio/SE/odd.wav", wav);
	game.mount();
	EffectPlayer player(game.fs());
	player.play("Audio/SE/odd", 100, 100);
	ASSERT_GE(player.lastSource(), 0);
	ALint buffer = 0, size = -1;
	alGetSourcei(player.sourceName(player.lastSource()), AL_BUFFER, &buffer);
	alGetBufferi(ALuint(buffer), AL_SIZE, &size);
	EXPECT_EQ(8, size);
}

TEST_F(Effects, UndecodableLogsOneLineAndMissingThrows)
{
	game.dir().write("Audio/SE/bad.wav", std::string(3000, '\x42'));
	game.mount();
	EffectPlayer player(game.fs());
	testing::internal::CaptureStdout();
	EXPECT_NO_THROW(player.play("Audio/SE/bad", 100, 100));
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(1, countLines(out, "Unable to decode sound: Audio/SE/bad: ")) << out;
	EXPECT_EQ(-1, player.lastSource());
	EXPECT_FALSE(player.isCached("Audio/SE/bad"));
	try
	{
		player.play("Audio/SE/none", 100, 100);
		ADD_FAILURE() << "no exception";
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(Exception::FileNotFound, e.kind);
	}
}

// The longest sound an effect may be plays, once however often it is started while it plays; one
// frame more is refused with a line naming it, and the next sound plays.
TEST_F(Effects, LongestSoundPlaysOneFrameMoreIsRefused)
{
	ASSERT_TRUE(game.tone("Audio/SE/blip.wav", 0.2, 440, "-r 22050 -c 1 -b 16"));
	const uint64_t frames = EffectPlayer::MaxSoundBytes / 4;
	for (uint64_t n : {frames, frames + 1})
		ASSERT_TRUE(run("sox -q -n -r 48000 -c 2 -b 16 '" + game.path("Audio/SE/" + std::to_string(n) + ".flac") +
		                "' trim 0 " + std::to_string(n) + "s"));
	game.mount();
	EffectPlayer player(game.fs());
	const std::string longest = "Audio/SE/" + std::to_string(frames);

	player.play(longest, 100, 100);
	ASSERT_GE(player.lastSource(), 0);
	const ALuint source = player.sourceName(player.lastSource());
	EXPECT_EQ(AL_PLAYING, sourceState(source));
	ALint buffer = 0, size = 0;
	alGetSourcei(source, AL_BUFFER, &buffer);
	alGetBufferi(ALuint(buffer), AL_SIZE, &size);
	EXPECT_EQ(int64_t(EffectPlayer::MaxSoundBytes), size);
	player.play(longest, 100, 100);
	ALint again = 0;
	alGetSourcei(player.sourceName(player.lastSource()), AL_BUFFER, &again);
	EXPECT_EQ(buffer, again) << "a second start shares the decoded sound";

	testing::internal::CaptureStdout();
	const int before = player.lastSource();
	player.play("Audio/SE/" + std::to_string(frames + 1), 100, 100);
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(1, countLines(out, "Unable to decode sound: Audio/SE/" + std::to_string(frames + 1) +
	                                 ": the sound decodes to " + std::to_string(EffectPlayer::MaxSoundBytes + 4) +
	                                 " bytes, more than"))
	    << out;
	EXPECT_EQ(before, player.lastSource());
	player.play("Audio/SE/blip", 100, 100);
	EXPECT_EQ(AL_PLAYING, sourceState(player.sourceName(player.lastSource())));
}
