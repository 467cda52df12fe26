// Loop comments of Ogg Vorbis music: exact frames to the first wrap and per loop, and the tags
// that are refused in favour of looping the whole file.
#include "AudioTestSupport.h"

#include "audio/ALStreamOpenHandler.h"
#include "audio/VorbisSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

using namespace audiotest;

namespace
{
class VorbisLoop : public AudioTest
{
protected:
	void SetUp() override
	{
		AudioTest::SetUp();
		if (!ready())
			return;
		alGenBuffers(1, &buffer);
	}
	void TearDown() override
	{
		if (buffer)
			alDeleteBuffers(1, &buffer);
	}

	// A 4-second stereo file at 44100 Hz with the comments, opened through the handler.
	std::unique_ptr<VorbisSource> open(const std::vector<std::string> &comments, bool looped)
	{
		game = std::make_unique<GameFolder>();
		EXPECT_TRUE(game->ogg("m.ogg", 4.0, 440, comments));
		game->mount();
		SDL_RWops *storage = &records.emplace_back();
		ALStreamOpenHandler handler(storage, looped);
		game->fs().openWithHandler(handler, "m");
		return std::unique_ptr<VorbisSource>(dynamic_cast<VorbisSource *>(handler.result));
	}

	// Decodes until a call returns other than Delivered; the frames of all calls up to it.
	uint64_t framesUntilStatus(VorbisSource &source, ALDataSource::Status &status)
	{
		uint64_t frames = 0;
		for (int i = 0; i < 10000; ++i)
		{
			status = source.decodeInto(buffer);
			ALint size = 0;
			alGetBufferi(buffer, AL_SIZE, &size);
			frames += static_cast<uint64_t>(size) / 4;
			if (status != ALDataSource::Delivered)
				break;
		}
		return frames;
	}

	ALuint buffer = 0;
	std::unique_ptr<GameFolder> game;
	std::deque<SDL_RWops> records;
};
} // namespace

TEST_F(VorbisLoop, WrapsAtTheTags)
{
	auto source = open({"LOOPSTART=44100", "LOOPLENGTH=88200"}, true);
	ASSERT_TRUE(source);
	EXPECT_TRUE(source->loopsAtTags());
	EXPECT_EQ(44100u, source->loopStartFrame());
	ALDataSource::Status status;
	EXPECT_EQ(132300u, framesUntilStatus(*source, status));
	EXPECT_EQ(ALDataSource::WrapDelivered, status);
	for (int loop = 0; loop < 2; ++loop)
	{
		EXPECT_EQ(88200u, framesUntilStatus(*source, status)) << loop;
		EXPECT_EQ(ALDataSource::WrapDelivered, status);
	}
	// A seek beyond the loop end lands at the loop start.
	EXPECT_EQ(44100u, source->seekTo(10.0f));
	EXPECT_EQ(0u, source->seekTo(-3.0f));
	EXPECT_EQ(0u, source->seekTo(NAN));
	EXPECT_EQ(22050u, source->seekTo(0.5f));
	EXPECT_EQ(132300u - 22050u, framesUntilStatus(*source, status));
}

TEST_F(VorbisLoop, NotLoopedIgnoresTagsAndEnds)
{
	auto source = open({"LOOPSTART=44100", "LOOPLENGTH=88200"}, false);
	ASSERT_TRUE(source);
	EXPECT_FALSE(source->loopsAtTags());
	ALDataSource::Status status;
	EXPECT_EQ(176400u, framesUntilStatus(*source, status));
	EXPECT_EQ(ALDataSource::Ended, status);
	// Ended for good.
	EXPECT_EQ(ALDataSource::Failed, source->decodeInto(buffer));
}

// Tags that do not describe a loop inside the file: the whole file loops, wrapping to frame 0.
TEST_F(VorbisLoop, RefusedTagsLoopTheWholeFile)
{
	const std::vector<std::vector<std::string>> cases = {
	    {"LOOPSTART=0", "LOOPLENGTH=1000"},
	    {"loopstart=44100", "LOOPLENGTH=88200"},
	    {"LOOPSTART=44100", "LOOPLENGTH=176400"}, // ends past the file
	    {"LOOPSTART=-5", "LOOPLENGTH=88200"},
	    {"LOOPSTART=44100", "LOOPLENGTH=-88200"},
	    {"LOOPSTART=4294967296", "LOOPLENGTH=4294967296"}, // beyond 32 bits
	    {"LOOPSTART=44100", "LOOPLENGTH=9223372036854775807"},
	    {"LOOPSTART=", "LOOPLENGTH=88200"},
	};
	for (const auto &tags : cases)
	{
		auto source = open(tags, true);
		ASSERT_TRUE(source);
		EXPECT_FALSE(source->loopsAtTags()) << tags[0] << " " << tags[1];
		EXPECT_EQ(0u, source->loopStartFrame());
		ALDataSource::Status status;
		EXPECT_EQ(176400u, framesUntilStatus(*source, status)) << tags[0] << " " << tags[1];
		EXPECT_EQ(ALDataSource::WrapDelivered, status);
		EXPECT_EQ(176400u, framesUntilStatus(*source, status));
	}
}

TEST_F(VorbisLoop, LaterTagOfTheSameNameWins)
{
	auto source = open({"LOOPSTART=1000", "LOOPLENGTH=88200", "LOOPSTART=44100"}, true);
	ASSERT_TRUE(source);
	EXPECT_EQ(44100u, source->loopStartFrame());
	EXPECT_EQ(132300, source->loopEndFrame());
}
