// The Audio module's play functions read a start position from version 3 on only; before that a
// fourth argument is ignored and the music starts from the beginning.
#include "RubyTestEnvironment.h"

#include "audio/Audio.h"
#include "core/EngineState.h"
#include "filesystem/FileSystem.h"
#include "support/TempDir.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// Four seconds of a 440 Hz tone, 8000 Hz mono 16-bit.
std::string toneWav()
{
	const uint32_t frames = 4 * 8000;
	const uint32_t dataBytes = frames * 2;
	std::string wav = "RIFF";
	// The bytes go in as the host stores them, which matches the little-endian WAV layout only on
	// a little-endian machine.
	auto u32 = [&](uint32_t v) { wav.append(reinterpret_cast<const char *>(&v), 4); };
	auto u16 = [&](uint16_t v) { wav.append(reinterpret_cast<const char *>(&v), 2); };
	// 36 counts the header bytes after this field: 4 for WAVE, 24 for the format chunk and 8 for
	// the head of the data chunk. With 32000 frames of 2 bytes the field holds 36 + 64000 = 64036.
	u32(36 + dataBytes);
	wav += "WAVEfmt ";
	u32(16);
	u16(1);
	u16(1);
	u32(8000);
	u32(16000);
	u16(2);
	u16(16);
	wav += "data";
	u32(dataBytes);
	for (uint32_t i = 0; i < frames; ++i)
		u16(uint16_t(int16_t(8000 * std::sin(i * 2 * M_PI * 440 / 8000))));
	return wav;
}

class ScriptAudio : public ::testing::TestWithParam<int>
{
protected:
	void SetUp() override
	{
		device = alcOpenDevice(nullptr);
		ASSERT_TRUE(device);
		context = alcCreateContext(device, nullptr);
		ASSERT_TRUE(context);
		alcMakeContextCurrent(context);
		dir.write("Audio/BGM/tone.wav", toneWav());
		fs.init("zeph", true, false);
		fs.addPath(dir.str().c_str());
		fs.createPathCache();
		audio = std::make_unique<Audio>(fs, nullptr);
		savedState = g_state;
		savedVersion = g_apiVersion;
		state.parts.fileSystem = &fs;
		state.parts.audio = audio.get();
		g_state = &state;
	}
	void TearDown() override
	{
		g_state = savedState;
		g_apiVersion = savedVersion;
		audio.reset();
		if (context)
		{
			alcMakeContextCurrent(nullptr);
			alcDestroyContext(context);
		}
		if (device)
			alcCloseDevice(device);
	}

	ALCdevice *device = nullptr;
	ALCcontext *context = nullptr;
	TempDir dir{"zeph-audio-binding"};
	FileSystem fs;
	std::unique_ptr<Audio> audio;
	EngineState state;
	EngineState *savedState = nullptr;
	int savedVersion = 0;
};
} // namespace

TEST_P(ScriptAudio, PositionFromVersionThree)
{
	g_apiVersion = GetParam();
	const float expected = GetParam() >= 3 ? 2.5f : 0.0f;
	for (const char *call : {"bgm", "bgs"})
	{
		const std::string code = std::string("Audio.") + call + "_play('Audio/BGM/tone', 100, 100, 2.5)";
		EXPECT_EQ("nil", evalRuby(code)) << code;
		const float pos = std::string(call) == "bgm" ? audio->bgmPos() : audio->bgsPos();
		EXPECT_NEAR(expected, pos, 0.05f) << code;
	}
	// Extra arguments are ignored everywhere.
	EXPECT_EQ("nil", evalRuby("Audio.me_play('Audio/BGM/tone', 100, 100, 3.0, 4)"));
	EXPECT_EQ("nil", evalRuby("Audio.__reset__"));
	EXPECT_EQ(0.0f, audio->bgmPos());
	EXPECT_EQ("Errno::ENOENT: No such file or directory - Audio/BGM/none",
	          evalRuby("Audio.bgm_play('Audio/BGM/none')"));
}

// The generated names end in v1, v2 and v3, so a failure shows its version.
INSTANTIATE_TEST_SUITE_P(Versions, ScriptAudio, testing::Values(1, 2, 3),
                         [](const auto &info) { return "v" + std::to_string(info.param); });
