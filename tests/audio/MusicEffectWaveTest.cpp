// What is heard while a music effect plays, measured in the output of OpenAL's wave backend: the
// music (440 Hz) falls silent, stays silent, then comes back from where it paused over about a
// second, while the background sound (1000 Hz) plays on untouched.
//
// OpenAL reads its backend choice once per process, so the test runs its body in a child process
// of this binary with the wave backend configured.
#include "AudioTestSupport.h"

#include "audio/Audio.h"
#include "audio/MusicChannel.h"

#include <gtest/gtest.h>

#include <SDL_timer.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

using namespace audiotest;

namespace
{
constexpr int Rate = 44100;
constexpr int WindowMs = 20;

// Reads 16-bit stereo PCM of a WAV file into mono samples (a file still being written has no
// final sizes: the data runs to the end).
std::vector<float> readWaveMono(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(in)), {});
	const size_t data = bytes.find("data");
	std::vector<float> mono;
	if (data == std::string::npos)
		return mono;
	const size_t start = data + 8;
	for (size_t i = start; i + 4 <= bytes.size(); i += 4)
	{
		int16_t l, r;
		std::memcpy(&l, &bytes[i], 2);
		std::memcpy(&r, &bytes[i + 2], 2);
		mono.push_back((float(l) + float(r)) / 65536.0f);
	}
	return mono;
}

// Amplitude of one frequency in a window (Goertzel).
float amplitude(const std::vector<float> &s, size_t from, size_t count, double hz)
{
	const double k = 2 * std::cos(2 * M_PI * hz / Rate);
	double s1 = 0, s2 = 0;
	for (size_t i = from; i < from + count && i < s.size(); ++i)
	{
		const double v = s[i] + k * s1 - s2;
		s2 = s1;
		s1 = v;
	}
	const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
	return float(2 * std::sqrt(std::max(0.0, power)) / double(count));
}

struct Levels
{
	const std::vector<float> &samples;
	// Milliseconds on the output's own clock.
	float at(double ms, double hz) const
	{
		const size_t from = size_t(std::max(0.0, ms) * Rate / 1000);
		return amplitude(samples, from, Rate * WindowMs / 1000, hz);
	}
};

std::string selfPath()
{
	char path[PATH_MAX];
	const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
	return n > 0 ? std::string(path, size_t(n)) : std::string();
}

void childBody()
{
	const std::string out = std::getenv("ZEPH_WAVE_OUT");
	GameFolder game;
	ASSERT_TRUE(game.ogg("Audio/BGM/music.ogg", 8.0, 440));
	ASSERT_TRUE(game.tone("Audio/BGS/wind.wav", 8.0, 1000, "-r 44100 -c 2 -b 16"));
	game.dir().mkdir("Audio/ME");
	ASSERT_TRUE(run("sox -q -n -r 44100 -c 2 -b 16 '" + game.path("Audio/ME/quiet.wav") + "' trim 0 1.5"));
	game.mount();

	uint32_t t0, tMe = 0, tPaused = 0, tEnded = 0, tBack = 0;
	float posPaused = 0, posResumed = 0;
	{
		ALTestContext al;
		ASSERT_TRUE(al.ok());
		t0 = SDL_GetTicks();
		Audio audio(game.fs(), nullptr);
		audio.bgmPlay("Audio/BGM/music", 100, 100, 0);
		audio.bgsPlay("Audio/BGS/wind", 100, 100, 0);
		SDL_Delay(1200);
		audio.mePlay("Audio/ME/quiet", 100, 100);
		tMe = SDL_GetTicks() - t0;
		ASSERT_TRUE(waitFor([&] { return audio.watcherState() == 2; }, 2));
		tPaused = SDL_GetTicks() - t0;
		posPaused = audio.bgmPos();
		ASSERT_TRUE(waitFor([&] { return audio.watcherState() == 3; }, 3));
		tEnded = SDL_GetTicks() - t0;
		posResumed = audio.bgmPos();
		ASSERT_TRUE(waitFor([&] { return audio.watcherState() == 0; }, 3));
		tBack = SDL_GetTicks() - t0;
		SDL_Delay(600);
		EXPECT_FLOAT_EQ(1.0f, audio.bgm().factor(MusicChannel::ExternalFactor));
	}

	// Nominally 0.2 s and 1 s; the margins are for a loaded machine, whose sleeps run long.
	EXPECT_LT(tPaused - tMe, 500u) << "the music gives way within about 0.2 s";
	EXPECT_GT(tBack - tEnded, 800u) << "and comes back over about a second";
	EXPECT_LT(tBack - tEnded, 2500u);
	EXPECT_NEAR(posPaused, posResumed, 0.1f) << "from where it paused";
	EXPECT_GT(posPaused, 1.0f);

	const std::vector<float> samples = readWaveMono(out);
	ASSERT_GT(samples.size(), size_t(Rate) * (tBack + 500) / 1000);
	const Levels levels{samples};
	// The output runs up to a few periods behind the calls: allow for that at every edge.
	const double lag = 250;
	const float music = levels.at(tMe - 300, 440);
	const float wind = levels.at(tMe - 300, 1000);
	ASSERT_GT(music, 0.1f);
	ASSERT_GT(wind, 0.1f);
	for (double ms = tPaused + lag; ms < tEnded - 50; ms += WindowMs)
		EXPECT_LT(levels.at(ms, 440), music * 0.03f) << "music heard at " << ms << " ms";
	const double mid = tEnded + lag + 400;
	EXPECT_GT(levels.at(mid, 440), music * 0.15f) << "rising at " << mid;
	EXPECT_LT(levels.at(mid, 440), music * 0.85f) << "rising at " << mid;
	EXPECT_NEAR(music, levels.at(tBack + lag + 100, 440), music * 0.1f);
	for (double ms = 500; ms < tBack + 400; ms += WindowMs)
		EXPECT_NEAR(wind, levels.at(ms, 1000), wind * 0.1f) << "background sound changed at " << ms << " ms";
}
} // namespace

TEST(MusicEffectWave, MusicGivesWayAndComesBack)
{
	if (std::getenv("ZEPH_WAVE_CHILD"))
	{
		childBody();
		return;
	}
	REQUIRE_TOOLS("sox", "oggenc");
	TempDir dir("zeph-wave");
	const std::string wave = dir.str() + "/out.wav";
	dir.write("alsoft.conf", "[general]\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
	                         "[wave]\nfile = " +
	                             wave + "\n");
	const std::string command = "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + dir.str() +
	                            "/alsoft.conf' ZEPH_WAVE_CHILD=1 "
	                            "ZEPH_WAVE_OUT='" +
	                            wave + "' '" + selfPath() +
	                            "' --gtest_filter=MusicEffectWave.MusicGivesWayAndComesBack";
	EXPECT_TRUE(run(command)) << "the child's report is above";
}
