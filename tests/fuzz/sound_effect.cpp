// Sound effects are decoded whole before they play, so a sound file is the one input whose
// decoded size the runtime holds at once. Each input is a game's sound effect file, played as
// Audio.se_play plays it: found through the file system, decoded by the effect player into one
// buffer and started. Whatever the bytes, that costs what a real effect may cost, never what a
// forged header or a run of tiny silent frames would unpack to (the run's memory limit catches it).
//
// The input: one byte that picks the file's extension (as a game would name it), then the file.
#include "audio/EffectPlayer.h"
#include "core/base/Exception.h"
#include "filesystem/FileSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace fsys = std::filesystem;

namespace
{
// No extension, then the names effects come with; the decoder finds the format by content, the
// extension is its hint for what has no header.
const char *const extensions[] = {"", ".wav", ".ogg", ".mp3", ".flac"};
constexpr size_t ExtensionCount = sizeof(extensions) / sizeof(extensions[0]);

fsys::path gameDir;
std::unique_ptr<FileSystem> files;

std::string effectName(size_t index) { return "Audio/SE/fuzz" + std::to_string(index); }

// A coverage feature for each power of two of the decoded size, in the section libFuzzer reads
// as extra counters. Decoding more of the same sound runs no new code, so without them the fuzzer
// would keep no input for decoding more than an earlier one; with them it keeps each input that
// reaches a new power of two, and so grows short sounds into long ones until one costs what no
// effect may.
__attribute__((used, section("__libfuzzer_extra_counters"))) uint8_t sizeClasses[33];

// The decoded size of what the player started last; 0 when it started nothing.
ALint startedBytes(const EffectPlayer &player)
{
	if (player.lastSource() < 0)
		return 0;
	ALint buffer = 0, bytes = 0;
	alGetSourcei(player.sourceName(player.lastSource()), AL_BUFFER, &buffer);
	if (buffer)
		alGetBufferi(ALuint(buffer), AL_SIZE, &bytes);
	return bytes;
}

void removeGameDir()
{
	std::error_code ec;
	fsys::remove_all(gameDir, ec);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	// The effect player logs a line for every sound it cannot decode.
	if (!freopen("/dev/null", "w", stdout))
		return 0;
	// The null backend (ALSOFT_DRIVERS=null): a context makes the buffers and sources real.
	if (ALCdevice *device = alcOpenDevice(nullptr))
		if (ALCcontext *context = alcCreateContext(device, nullptr))
			alcMakeContextCurrent(context);

	std::string pattern = (fsys::temp_directory_path() / "zeph-fuzz-se-XXXXXX").string();
	if (!mkdtemp(pattern.data()))
		std::abort();
	gameDir = pattern;
	std::atexit(removeGameDir);
	fsys::create_directories(gameDir / "Audio/SE");
	for (size_t i = 0; i < ExtensionCount; ++i)
		std::ofstream(gameDir / (effectName(i) + extensions[i]), std::ios::binary);
	files = std::make_unique<FileSystem>();
	files->init("zeph", true, false);
	files->addPath(gameDir.c_str());
	files->createPathCache();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	const size_t index = data[0] % ExtensionCount;
	std::ofstream(gameDir / (effectName(index) + extensions[index]), std::ios::binary | std::ios::trunc)
	    .write(reinterpret_cast<const char *>(data + 1), std::streamsize(size - 1));
	// A player of its own each time: the cache would otherwise answer the second play.
	EffectPlayer player(*files);
	try
	{
		player.play(effectName(index), 80, 100);
	}
	catch (const Exception &)
	{
		// The file is there; a refusal is a fine answer.
	}
	sizeClasses[std::bit_width(static_cast<uint32_t>(startedBytes(player)))] = 1;
	player.stopAll();
	return 0;
}
