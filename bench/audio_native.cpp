// Sound benchmarks, on the engine's own audio classes:
//  - decode speed of 60 s of Ogg Vorbis and of MP3 music, as multiples of real time;
//  - the latency from a sound-effect start to its first non-silent sample in the output of
//    OpenAL's wave backend, on the device's own clock (the mixer's latency, without the sound
//    card's buffer).
// Run: cmake --build build --target bench_audio_native   (needs sox, oggenc and ffmpeg)
#include "audio/ALStreamOpenHandler.h"
#include "audio/ALDataSource.h"
#include "audio/EffectPlayer.h"
#include "filesystem/FileSystem.h"
#include "support/TempDir.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL_timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int Rate = 44100;

bool run(const std::string &command) { return std::system(command.c_str()) == 0; }

// Returns the wall time in seconds to decode the whole file, or -1 when the handler produced no
// source. The source is opened without looping, so it reaches an end, and a status other than
// Delivered finishes the loop.
double decodeSeconds(FileSystem &fs, const char *name)
{
	// Declared before the source, so it is destroyed after it: the source reads through this
	// stream for as long as it lives.
	SDL_RWops storage;
	ALStreamOpenHandler handler(&storage, false);
	fs.openWithHandler(handler, name);
	std::unique_ptr<ALDataSource> source(handler.result);
	if (!source)
		return -1;
	// One buffer is refilled for every piece. It is never attached to a source, so no playback
	// holds it and nothing but decoding and the upload is timed.
	ALuint buffer = 0;
	alGenBuffers(1, &buffer);
	const auto start = std::chrono::steady_clock::now();
	while (source->decodeInto(buffer) == ALDataSource::Delivered) {
	}
	const auto end = std::chrono::steady_clock::now();
	alDeleteBuffers(1, &buffer);
	return std::chrono::duration<double>(end - start).count();
}

// Mono 16-bit samples of the wave file (summed channels), by frame.
std::vector<int> readFrames(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(in)), {});
	std::vector<int> frames;
	const size_t data = bytes.find("data");
	if (data == std::string::npos)
		return frames;
	// The 8 skips the four-byte tag and the four-byte chunk size after it. A step is one stereo
	// frame of two 16-bit samples, and the bound drops an incomplete frame at the end.
	for (size_t i = data + 8; i + 4 <= bytes.size(); i += 4) {
		int16_t l, r;
		std::memcpy(&l, &bytes[i], 2);
		std::memcpy(&r, &bytes[i + 2], 2);
		// Absolute values keep opposite channels from cancelling: -100 and 100 give 200, not 0.
		frames.push_back(std::abs(int(l)) + std::abs(int(r)));
	}
	return frames;
}
} // namespace

int main()
{
	TempDir dir("zeph-audio-bench");
	const std::string wave = dir.str() + "/out.wav";
	// These settings must agree with the rest of the program: readFrames expects 16-bit stereo,
	// and Rate must equal the output frequency for a clock time to become a frame index.
	dir.write("alsoft.conf", "[general]\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
	                         "[wave]\nfile = " + wave + "\n");
	// Before the first OpenAL call: the library reads its configuration once.
	setenv("ALSOFT_DRIVERS", "wave", 1);
	setenv("ALSOFT_CONF", (dir.str() + "/alsoft.conf").c_str(), 1);

	const std::string src = dir.str() + "/src.wav";
	if (!run("sox -q -n -r 44100 -c 2 -b 16 '" + src + "' synth 60 sine 220-880 vol 0.5") ||
	    !run("oggenc -Q -q 4 -o '" + dir.str() + "/music.ogg' '" + src + "'") ||
	    !run("ffmpeg -loglevel error -y -i '" + src + "' -b:a 192k '" + dir.str() + "/music.mp3'") ||
	    !run("sox -q -n -r 44100 -c 1 -b 16 '" + dir.str() + "/blip.wav' synth 0.05 square 880 vol 0.5")) {
		std::fprintf(stderr, "sox, oggenc and ffmpeg are needed\n");
		return 1;
	}
	std::remove(src.c_str());

	ALCdevice *device = alcOpenDevice(nullptr);
	// A missing device also leaves the context null, so the one check below covers both failures.
	ALCcontext *context = device ? alcCreateContext(device, nullptr) : nullptr;
	if (!context) {
		std::fprintf(stderr, "no wave device\n");
		return 1;
	}
	// The decoding and the effect player make OpenAL calls, which need a current context.
	alcMakeContextCurrent(context);
	FileSystem fs;
	fs.init("zeph", true, false);
	fs.addPath(dir.str().c_str());
	fs.createPathCache();

	for (const char *name : {"music.ogg", "music.mp3"}) {
		const double s = decodeSeconds(fs, name);
		// The guard covers the -1 of a failed open as well as a zero time. A decode of 0.5 s
		// prints as 120 x real time.
		std::printf("decode 60 s %s: %.3f s, %.0f x real time\n", name, s, s > 0 ? 60.0 / s : 0.0);
	}

	auto getInteger64 = reinterpret_cast<void (*)(ALCdevice *, ALCenum, ALsizei, ALCint64SOFT *)>(
	    alcGetProcAddress(device, "alcGetInteger64vSOFT"));
	if (!getInteger64 || !alcIsExtensionPresent(device, "ALC_SOFT_device_clock")) {
		std::printf("se latency: the device has no clock to measure it by\n");
	} else {
		std::vector<int64_t> startFrames;
		std::vector<double> taken;
		{
			// The inner scope destroys the player, and with it its sources and buffers, while the
			// context still exists.
			EffectPlayer effects(fs);
			effects.play("blip", 100, 100); // decoded and cached before the measured starts
			// The blip lasts 50 ms, so it is over and the output silent again before the first
			// measured start.
			SDL_Delay(300);
			for (int i = 0; i < 10; ++i) {
				ALCint64SOFT clock = 0;
				// Read before play is called, so the latency includes the time spent in that call.
				getInteger64(device, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
				const auto called = std::chrono::steady_clock::now();
				effects.play("blip", 100, 100);
				// The clock counts nanoseconds from the opening of the device; 500,000,000 ns
				// become frame 22050 of the output.
				startFrames.push_back(clock * Rate / 1000000000);
				// Wall time until the mixer has taken the sound's first samples.
				const ALuint source = effects.sourceName(effects.lastSource());
				ALint offset = 0;
				// The offset stays 0 until the mixer advances the source. The one-second limit
				// ends the wait if that never happens.
				while (offset == 0 && std::chrono::steady_clock::now() - called < std::chrono::seconds(1)) {
					alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
					std::this_thread::sleep_for(std::chrono::microseconds(200));
				}
				taken.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - called).count());
				// Leaves silence between the blips, or the search for one start would hit the tail
				// of the blip before it.
				SDL_Delay(250);
			}
		}
		// The device is closed before the file is read, so that the wave backend has finished
		// writing it.
		alcMakeContextCurrent(nullptr);
		alcDestroyContext(context);
		alcCloseDevice(device);
		// Keeps the cleanup at the end of main from destroying the context a second time.
		context = nullptr;
		const std::vector<int> frames = readFrames(wave);
		std::vector<double> latencies;
		// Searches forward from each start to the first frame that reaches 64; anything below
		// counts as silence. A start at 22050 with sound at 22491 is 441 frames late, which is 10
		// ms. A start with no sound after it adds no entry.
		for (int64_t start : startFrames) {
			size_t i = size_t(std::max<int64_t>(0, start));
			while (i < frames.size() && frames[i] < 64)
				++i;
			if (i < frames.size())
				latencies.push_back(double(int64_t(i) - start) * 1000.0 / Rate);
		}
		// Sorting puts the median in the middle and the maximum last. With ten entries the median
		// is taken at index 5, the upper of the two middle ones.
		std::sort(latencies.begin(), latencies.end());
		if (latencies.empty())
			std::printf("se latency: no sound found in the output\n");
		else
			std::printf("se_play to the first non-silent sample on the device clock: median %.1f ms, max %.1f ms "
			            "(%zu starts)\n", latencies[latencies.size() / 2], latencies.back(), latencies.size());
		std::sort(taken.begin(), taken.end());
		if (!taken.empty())
			std::printf("se_play until the mixer takes the first samples (wall clock): median %.1f ms, max %.1f ms\n",
			            taken[taken.size() / 2], taken.back());
	}
	// Still set only when the device had no clock and the latency part was skipped.
	if (context) {
		alcMakeContextCurrent(nullptr);
		alcDestroyContext(context);
		alcCloseDevice(device);
	}
	return 0;
}
