#pragma once
// What the audio tests share: an OpenAL context on the device the environment chooses (the null
// backend under ctest), sound files made at test time with sox and oggenc, and a game file system
// over a scratch folder.
#include "filesystem/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace audiotest
{
class ALTestContext
{
public:
	ALTestContext();
	~ALTestContext();
	bool ok() const { return context != nullptr; }

private:
	ALCdevice *device = nullptr;
	ALCcontext *context = nullptr;
};

// Whether a program is on the PATH.
bool haveTool(const char *name);

// Runs a shell command; true when it ended with status 0.
bool run(const std::string &command);

// A scratch game folder with a file system over it. Make the files first, then mount().
class GameFolder
{
public:
	GameFolder();
	~GameFolder();
	const TempDir &dir() const { return temp; }
	std::string path(const std::string &relative) const { return (temp.path() / relative).string(); }
	// A tone of `seconds` at `hz` by sox: `options` are sox's output options (rate, channels,
	// bits, encoding); the file type follows the name's extension. False when sox failed.
	bool tone(const std::string &relative, double seconds, int hz, const std::string &options = "-r 44100 -c 2 -b 16");
	// An Ogg Vorbis file of a tone, with extra comments ("NAME=value").
	bool ogg(const std::string &relative, double seconds, int hz, const std::vector<std::string> &comments = {},
	         int channels = 2);
	// A valid WAV file without a single frame.
	void emptyWav(const std::string &relative);
	void mount();
	FileSystem &fs() { return *fileSystem; }

private:
	TempDir temp;
	std::unique_ptr<FileSystem> fileSystem;
};

// Polls `done` every 5 ms for up to `seconds`; true when it became true.
bool waitFor(const std::function<bool()> &done, double seconds = 5.0);

// A test that needs sox, oggenc and an OpenAL context; skipped without the tools. A fixture's own
// SetUp calls this one first and returns when `ready()` is false.
class AudioTest : public testing::Test
{
protected:
	void SetUp() override
	{
		if (!haveTool("sox") || !haveTool("oggenc"))
			GTEST_SKIP() << "sox and oggenc are needed";
		ASSERT_TRUE(al.ok());
	}
	bool ready() const { return !IsSkipped() && !HasFatalFailure(); }

	ALTestContext al;
};

float sourceGain(ALuint source);
float sourcePitch(ALuint source);
ALint sourceState(ALuint source);
} // namespace audiotest

// Skips the test when the tools or the device are missing, instead of failing on the machine.
#define REQUIRE_TOOLS(...) \
	for (const char *tool : {__VA_ARGS__}) \
		if (!audiotest::haveTool(tool)) \
			GTEST_SKIP() << tool << " is not installed";
