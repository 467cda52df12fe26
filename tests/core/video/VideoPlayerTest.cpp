#include "core/video/VideoPlayer.h"
#include "support/TempDir.h"
#include "support/VideoFixtures.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

using uvpx::VideoFrame;
using uvpx::VideoPlayer;

namespace
{

// The label names the test, the clip's file and the key it is looked up by, so it must be unique
// and use only letters, digits and underscores.
struct ClipCase
{
	const char *label;
	WebmClip clip;
};

// The 63 by 47 clips make the chroma planes round up to 32 by 24. The other pixel formats must
// come out in the same layout as plain 4:2:0.
const ClipCase clipCases[] = {
    {"vp8_vorbis", {"libvpx", 64, 48, 30, 1, true}},
    {"vp9_silent", {"libvpx-vp9", 64, 48, 30, 1, false}},
    {"vp8_odd", {"libvpx", 63, 47, 30, 1, false}},
    {"vp9_odd", {"libvpx-vp9", 63, 47, 25, 1, false}},
    {"vp9_444", {"libvpx-vp9", 63, 47, 30, 1, false, "yuv444p"}},
    {"vp9_422", {"libvpx-vp9", 64, 48, 30, 1, false, "yuv422p"}},
    {"vp9_10bit", {"libvpx-vp9", 64, 48, 30, 1, false, "yuv420p10le"}},
    {"streamed", {"libvpx-vp9", 64, 48, 30, 1, false, "yuv420p", true}},
    {"late_start", {"libvpx-vp9", 64, 48, 30, 1, false, "yuv420p", true, 500}},
};

class VideoClips : public ::testing::Test
{
public:
	static void TearDownTestSuite()
	{
		delete dir;
		dir = nullptr;
		made.clear();
	}
	// The clip's bytes, made on first use (ctest runs every test in a process of its own); empty
	// when ffmpeg failed.
	static std::string bytesOf(const std::string &label)
	{
		if (!dir)
			dir = new TempDir("zeph-video");
		const std::string path = (dir->path() / (label + ".webm")).string();
		// Each clip is tried once per process. A failure is remembered as false, so later calls
		// return empty without running ffmpeg again.
		if (!made.count(label))
			for (const ClipCase &c : clipCases)
				if (label == c.label)
					made[label] = makeWebm(c.clip, path);
		if (!made[label])
			return {};
		std::ifstream in(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), {});
	}

	static TempDir *dir;
	static std::map<std::string, bool> made;
};

TempDir *VideoClips::dir = nullptr;
std::map<std::string, bool> VideoClips::made;

#define CLIP(var, label) \
	const std::string var = bytesOf(label); \
	ASSERT_FALSE(var.empty()) << "ffmpeg could not make " << label

// SDL reads from data without copying it, so data is declared first and lives as long as ops. For
// empty bytes SDL returns no stream, hence the check before closing.
struct Stream
{
	explicit Stream(const std::string &bytes) : data(bytes), ops(SDL_RWFromConstMem(data.data(), int(data.size()))) {}
	~Stream()
	{
		if (ops)
			SDL_RWclose(ops);
	}
	std::string data;
	SDL_RWops *ops;
};

// Decoding runs ahead on the player's thread, so a frame that is due may still be on its way.
const VideoFrame *waitForFrame(VideoPlayer &player, std::chrono::milliseconds patience)
{
	const auto until = std::chrono::steady_clock::now() + patience;
	while (true)
	{
		// The frame is returned locked, so the caller has to call unlockFrame. The lock is tried
		// before the time is checked, which gives at least one attempt.
		if (const VideoFrame *f = player.lockFrame())
			return f;
		if (std::chrono::steady_clock::now() > until)
			return nullptr;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
}

struct SeenFrame
{
	double time;
	int y, right, u, v;
	int width, height, yPitch, uvPitch;
};

struct Playback
{
	std::vector<SeenFrame> frames;
	bool finished = false;
	double endTime = 0;
	size_t samples = 0;
};

// The player's callbacks are plain functions, so the Playback to fill travels through the user
// pointer.
void onFinished(void *user) { static_cast<Playback *>(user)->finished = true; }
void onAudio(void *user, const float *, size_t count) { static_cast<Playback *>(user)->samples += count; }

// Plays in steps of one frame, collecting every frame handed out, until the player reports the
// end (or far past where it should have).
Playback play(VideoPlayer &player, int fps, int maxSteps)
{
	Playback run;
	player.setOnVideoFinished(onFinished, &run);
	player.setOnAudioData(onAudio, &run);
	player.play();
	for (int step = 0; step < maxSteps && !run.finished; ++step)
	{
		if (step > 0)
			player.update(1.0f / float(fps));
		if (run.finished)
			break;
		if (const VideoFrame *f = waitForFrame(player, std::chrono::milliseconds(1500)))
		{
			const int cx = f->width / 4, cy = f->height / 2;
			// The last chroma sample is read too, so a wrong stride shows under the sanitizer.
			const int lastU = f->u[(f->height + 1) / 2 * f->uvPitch - 1];
			(void)lastU;
			run.frames.push_back({f->time, f->y[cy * f->yPitch + cx], f->y[(f->height - 1) * f->yPitch + f->width - 1],
			                      f->u[cy / 2 * f->uvPitch + cx / 2], f->v[cy / 2 * f->uvPitch + cx / 2], f->width,
			                      f->height, f->yPitch, f->uvPitch});
			player.unlockFrame();
		}
	}
	run.endTime = player.playTime();
	return run;
}

// GoogleTest finds this by name and prints the label instead of the struct's raw bytes.
void PrintTo(const ClipCase &c, std::ostream *os) { *os << c.label; }

class ClipDecoding : public VideoClips, public ::testing::WithParamInterface<ClipCase>
{
};

TEST_P(ClipDecoding, Frames)
{
	const ClipCase &c = GetParam();
	CLIP(bytes, c.label);
	Stream stream(bytes);
	VideoPlayer player;
	ASSERT_EQ(player.load(stream.ops, 0, false), 0);
	const uvpx::VideoInfo info = player.videoInfo();
	EXPECT_EQ(info.width, c.clip.width);
	EXPECT_EQ(info.height, c.clip.height);
	EXPECT_EQ(info.hasAudio, c.clip.sound);
	if (c.clip.sound)
	{
		EXPECT_EQ(info.frequency, 44100);
		EXPECT_EQ(info.channels, 1);
	}
	// A streamed clip need not know its length up front. It is checked for all clips after
	// playback, further down.
	if (!c.clip.streamed)
	{
		EXPECT_NEAR(player.duration(), c.clip.seconds, 0.05);
	}
	EXPECT_TRUE(player.isStopped());

	// 30 frames for one second at 30 fps. play may take three times as many steps, so a player
	// that never ends still stops the test.
	const int expected = int(std::lround(c.clip.fps * c.clip.seconds));
	Playback run = play(player, c.clip.fps, expected * 3);
	EXPECT_TRUE(run.finished);
	ASSERT_EQ(int(run.frames.size()), expected);
	for (int i = 0; i < expected; ++i)
	{
		const SeenFrame &f = run.frames[size_t(i)];
		SCOPED_TRACE(i);
		// Timecodes are whole milliseconds, shifted a little by the sound's start.
		EXPECT_NEAR(f.time, double(i) / c.clip.fps, 0.005);
		EXPECT_NEAR(f.y, clipLuma(i), 4);
		EXPECT_NEAR(f.right, ClipRightLuma, 4);
		EXPECT_NEAR(f.u, ClipCb, 4);
		EXPECT_NEAR(f.v, ClipCr, 4);
		EXPECT_EQ(f.width, c.clip.width);
		EXPECT_EQ(f.height, c.clip.height);
		// Width 63 gives a chroma pitch of 32 and a luma pitch of 64, one byte more than the
		// picture is wide.
		EXPECT_EQ(f.uvPitch, (c.clip.width + 1) / 2);
		EXPECT_EQ(f.yPitch, f.uvPitch * 2);
	}
	EXPECT_NEAR(run.endTime, c.clip.seconds, 0.05);
	EXPECT_NEAR(player.duration(), c.clip.seconds, 0.05);
	if (c.clip.sound)
	{
		// One second of mono sound is 44100 samples, give or take a tenth.
		EXPECT_NEAR(double(run.samples), 44100 * c.clip.seconds, 44100 * 0.1);
	}
	else
	{
		EXPECT_EQ(run.samples, 0u);
	}
}

INSTANTIATE_TEST_SUITE_P(Webm, ClipDecoding, ::testing::ValuesIn(clipCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(VideoClips, TruncatedFileEndsAtItsLastWholeFrame)
{
	CLIP(whole, "vp8_vorbis");
	// The sound track's headers fill the first half; the frames follow.
	Stream stream(whole.substr(0, whole.size() * 3 / 4));
	VideoPlayer player;
	ASSERT_EQ(player.load(stream.ops, 0, false), 0);
	Playback run = play(player, 30, 90);
	EXPECT_TRUE(run.finished);
	EXPECT_GT(run.frames.size(), 0u);
	EXPECT_LT(run.frames.size(), 30u);
	EXPECT_LT(run.endTime, 0.9);
}

TEST_F(VideoClips, DamagedFramesEndPlayback)
{
	CLIP(clip, "vp9_silent");
	// A copy, since the macro's variable is const.
	std::string bytes = clip;
	// Scribble over the second half, where the clusters are: the headers still read.
	for (size_t i = bytes.size() / 2; i < bytes.size(); i += 7)
		bytes[i] = char(bytes[i] ^ 0x5a);
	Stream stream(bytes);
	VideoPlayer player;
	ASSERT_EQ(player.load(stream.ops, 0, false), 0);
	Playback run = play(player, 30, 90);
	EXPECT_TRUE(run.finished);
	EXPECT_LT(run.frames.size(), 30u);
}

// Plays `bytes` at 30 frames a second as play() does, with what the player logs in `log`.
Playback playLogged(const std::string &bytes, std::string &log)
{
	Stream stream(bytes);
	VideoPlayer player;
	EXPECT_EQ(player.load(stream.ops, 0, false), 0);
	testing::internal::CaptureStdout();
	Playback run = play(player, 30, 90);
	log = testing::internal::GetCapturedStdout();
	return run;
}

// A key frame that claims another size than the track's (the decoder would allocate for the
// claim) ends the video before it is decoded, with one log line and no frame.
TEST_F(VideoClips, KeyFrameOfAnotherSizeEndsPlayback)
{
	CLIP(clip, "vp8_vorbis");
	// The VP8 start code of the first key frame; its width and height follow, 14 bits each.
	const size_t code = clip.find("\x9d\x01\x2a");
	ASSERT_NE(code, std::string::npos);
	const struct
	{
		const char *label;
		int width, height;
	} cases[] = {{"huge", 16383, 16383}, {"smaller", 32, 24}, {"wider", 65, 48}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.label);
		std::string bytes = clip;
		bytes[code + 3] = char(c.width & 0xff);
		bytes[code + 4] = char(c.width >> 8);
		bytes[code + 5] = char(c.height & 0xff);
		bytes[code + 6] = char(c.height >> 8);
		std::string log;
		const Playback run = playLogged(bytes, log);
		EXPECT_TRUE(run.finished);
		EXPECT_TRUE(run.frames.empty());
		EXPECT_LT(run.endTime, 0.1);
		const std::string line = "[Video] Playback ends early: VP8 frame at 0.000000 s is " + std::to_string(c.width) +
		                         "x" + std::to_string(c.height) + ", the track 64x48 \n";
		EXPECT_EQ(log, line);
	}
}

// A VP9 stream that goes on at another size (two files joined): the frames of the track's size
// play, the first key frame of the other size ends the video.
TEST_F(VideoClips, Vp9StreamThatChangesSizeEndsThere)
{
	WebmClip first, second;
	first.codec = second.codec = "libvpx-vp9";
	first.seconds = second.seconds = 0.5;
	second.width = 32;
	second.height = 24;
	TempDir dir("zeph-video-join");
	const std::string a = (dir.path() / "a.webm").string(), b = (dir.path() / "b.webm").string();
	const std::string list = (dir.path() / "list.txt").string(), joined = (dir.path() / "joined.webm").string();
	ASSERT_TRUE(makeWebm(first, a) && makeWebm(second, b));
	std::ofstream(list) << "file '" << a << "'\nfile '" << b << "'\n";
	const std::string join = "ffmpeg -nostdin -v error -y -f concat -safe 0 -i '" + list + "' -c copy '" + joined + "'";
	ASSERT_EQ(std::system(join.c_str()), 0) << join;
	std::ifstream in(joined, std::ios::binary);
	std::string log;
	const Playback run = playLogged(std::string(std::istreambuf_iterator<char>(in), {}), log);
	EXPECT_TRUE(run.finished);
	EXPECT_EQ(run.frames.size(), 15u);
	EXPECT_EQ(log.rfind("[Video] Playback ends early: VP9 frame at 0.5", 0), 0u) << log;
	EXPECT_NE(log.find(" s is 32x24, the track 64x48"), std::string::npos) << log;
	EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(VideoClips, FilesThatAreNotWebMDoNotLoad)
{
	CLIP(whole, "vp8_vorbis");
	// The PNG header is given with its length of 16, because it contains zero bytes that would end
	// a plain string early.
	const struct
	{
		const char *label;
		std::string bytes;
	} cases[] = {
	    {"empty", ""},
	    {"text", "this is not a video at all, only some text"},
	    {"cut header", whole.substr(0, 60)},
	    {"png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.label);
		Stream stream(c.bytes);
		VideoPlayer player;
		EXPECT_NE(player.load(stream.ops, 0, false), 0);
		// After a failed load the player must still take these calls and simply have no frame.
		player.play();
		player.update(0.5f);
		EXPECT_EQ(player.lockFrame(), nullptr);
	}
}

TEST_F(VideoClips, PauseHoldsAndStopRewinds)
{
	CLIP(bytes, "vp9_silent");
	Stream stream(bytes);
	VideoPlayer player;
	ASSERT_EQ(player.load(stream.ops, 0, false), 0);
	player.play();
	EXPECT_TRUE(player.isPlaying());
	for (int i = 0; i < 10; ++i)
		player.update(1.0f / 30);
	// Frames decoded late come out one by one until the one due now.
	const VideoFrame *f;
	// Ten steps put the clock at 10 / 30 s. Earlier frames are let go until the one due then
	// arrives, with 5 ms allowed for rounded timecodes, and the loop leaves that frame locked.
	while ((f = waitForFrame(player, std::chrono::milliseconds(1500))) && f->time < 10.0 / 30 - 0.005)
		player.unlockFrame();
	ASSERT_NE(f, nullptr);
	EXPECT_NEAR(f->y[0], clipLuma(10), 4);
	player.unlockFrame();

	player.pause();
	EXPECT_TRUE(player.isPaused());
	player.update(0.5f);
	// The half second passed to update while paused must not count, or the time would be about
	// 0.83.
	EXPECT_NEAR(player.playTime(), 10.0 / 30, 0.001);
	EXPECT_EQ(player.lockFrame(), nullptr);

	player.stop();
	EXPECT_TRUE(player.isStopped());
	EXPECT_EQ(player.playTime(), 0);
	player.play();
	f = waitForFrame(player, std::chrono::milliseconds(1500));
	// After stop, play begins again with frame 0, so nothing decoded before it may come through.
	ASSERT_NE(f, nullptr);
	EXPECT_NEAR(f->y[0], clipLuma(0), 4);
	EXPECT_NEAR(f->time, 0, 1e-9);
	player.unlockFrame();
}

} // namespace
