#include "AudioTestSupport.h"

#include <SDL_timer.h>

#include <cstdlib>
#include <vector>

namespace audiotest
{
ALTestContext::ALTestContext()
{
	device = alcOpenDevice(nullptr);
	if (!device)
		return;
	// A failure here leaves the context null for ok() to report, while the destructor still closes
	// the device.
	context = alcCreateContext(device, nullptr);
	if (context)
		alcMakeContextCurrent(context);
}

ALTestContext::~ALTestContext()
{
	if (context)
	{
		alcMakeContextCurrent(nullptr);
		alcDestroyContext(context);
	}
	if (device)
		alcCloseDevice(device);
}

bool haveTool(const char *name) { return run(std::string("command -v ") + name + " >/dev/null 2>&1"); }

bool run(const std::string &command) { return std::system(command.c_str()) == 0; }

GameFolder::GameFolder() : temp("zeph-audio") {}

GameFolder::~GameFolder() = default;

bool GameFolder::tone(const std::string &relative, double seconds, int hz, const std::string &options)
{
	temp.mkdir(std::filesystem::path(relative).parent_path().string());
	// Half volume puts the peak near 16384 in 16-bit samples, the level DecodesToSigned16 expects.
	return run("sox -q -n " + options + " '" + path(relative) + "' synth " + std::to_string(seconds) + " sine " +
	           std::to_string(hz) + " vol 0.5");
}

bool GameFolder::ogg(const std::string &relative, double seconds, int hz, const std::vector<std::string> &comments,
                     int channels)
{
	temp.mkdir(std::filesystem::path(relative).parent_path().string());
	// The intermediate file sits beside the result: a.ogg is made from a.ogg.src.wav.
	const std::string wav = path(relative + ".src.wav");
	if (!run("sox -q -n -r 44100 -c " + std::to_string(channels) + " -b 16 '" + wav + "' synth " +
	         std::to_string(seconds) + " sine " + std::to_string(hz) + " vol 0.5"))
		return false;
	std::string command = "oggenc -Q -q 0";
	for (const std::string &c : comments)
		command += " -c '" + c + "'";
	command += " -o '" + path(relative) + "' '" + wav + "'";
	// The result is kept so that the intermediate file goes away whether or not oggenc succeeded.
	const bool made = run(command);
	std::filesystem::remove(wav);
	return made;
}

void GameFolder::emptyWav(const std::string &relative)
{
	// RIFF header of 16-bit mono at 22050 Hz with an empty data chunk, 16 bytes a line.
	// clang-format off
	const unsigned char header[44] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
	                                  16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xac, 0, 0,
	                                  2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
	// clang-format on
	temp.write(relative, std::string(reinterpret_cast<const char *>(header), sizeof(header)));
}

void GameFolder::mount()
{
	// Calling this again replaces the file system, which ends references taken from fs() earlier.
	fileSystem = std::make_unique<FileSystem>();
	fileSystem->init("zeph", true, false);
	fileSystem->addPath(temp.str().c_str());
	fileSystem->createPathCache();
}

bool waitFor(const std::function<bool()> &done, double seconds)
{
	const Uint32 start = SDL_GetTicks();
	while (!done())
	{
		if (SDL_GetTicks() - start > seconds * 1000)
			return false;
		SDL_Delay(5);
	}
	return true;
}

float sourceGain(ALuint source)
{
	// No gain is negative, so a failed query shows up as -1.
	float v = -1;
	alGetSourcef(source, AL_GAIN, &v);
	return v;
}

float sourcePitch(ALuint source)
{
	float v = -1;
	alGetSourcef(source, AL_PITCH, &v);
	return v;
}

ALint sourceState(ALuint source)
{
	ALint v = 0;
	alGetSourcei(source, AL_SOURCE_STATE, &v);
	return v;
}
} // namespace audiotest
