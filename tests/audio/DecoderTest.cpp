// The sound decoder layer and the stream open handler over files made at test time.
#include "AudioTestSupport.h"

#include "audio/ALStreamOpenHandler.h"
#include "audio/SDLSoundSource.h"
#include "audio/VorbisSource.h"
#include "audio/decoder/SoundDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

using namespace audiotest;

namespace
{
// Gives null when the file cannot be opened or the decoder refuses it. Without an extension the
// decoder has only the bytes to go by.
std::unique_ptr<SoundSample> openFile(const std::string &path, const char *ext = nullptr)
{
	SDL_RWops *ops = SDL_RWFromFile(path.c_str(), "rb");
	return ops ? SoundSample::open(ops, ext, 32768) : nullptr;
}

std::string readBytes(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

struct FormatCase
{
	// Doubles as the suffix of the test's name, so it must be unique and hold only letters, digits
	// and underscores.
	const char *label;
	const char *file;
	const char *soxOptions;
	// Has to agree with the -c value in soxOptions.
	int channels;
};

// GoogleTest finds this by argument type; without it a failing case would be shown as the raw
// bytes of the struct.
void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.label; }

class DecoderFormats : public testing::TestWithParam<FormatCase>
{
};
} // namespace

// Whatever a file stores, the samples come out as signed 16-bit around zero at the tone's level.
TEST_P(DecoderFormats, DecodesToSigned16)
{
	REQUIRE_TOOLS("sox");
	const FormatCase &c = GetParam();
	GameFolder game;
	ASSERT_TRUE(game.tone(c.file, 1.0, 441, c.soxOptions));
	auto sample = openFile(game.path(c.file));
	ASSERT_TRUE(sample) << soundDecoderError();
	EXPECT_EQ(c.channels, sample->channels());
	EXPECT_EQ(44100, sample->rate());
	const uint32_t bytes = sample->decodeAll();
	EXPECT_TRUE(sample->flags() & SoundSample::Eof);
	const size_t frames = bytes / sample->frameBytes();
	// MP3 adds encoder padding; the others are exact.
	EXPECT_NEAR(44100.0, double(frames), 44100 * 0.05);
	double sum = 0;
	int peak = 0;
	for (size_t i = 0; i < bytes / 2; ++i)
	{
		sum += sample->data()[i];
		peak = std::max(peak, std::abs(int(sample->data()[i])));
	}
	EXPECT_NEAR(0.0, sum / (bytes / 2), 400.0) << "a DC offset: unsigned data read as signed";
	EXPECT_NEAR(16384, peak, 2500) << "wrong scale: float, 8-bit or byte order misread";
}

INSTANTIATE_TEST_SUITE_P(Formats, DecoderFormats,
                         testing::Values(FormatCase{"wav8mono", "a.wav", "-r 44100 -c 1 -b 8", 1},
                                         FormatCase{"wav8stereo", "a.wav", "-r 44100 -c 2 -b 8", 2},
                                         FormatCase{"wav16mono", "a.wav", "-r 44100 -c 1 -b 16", 1},
                                         FormatCase{"wav16stereo", "a.wav", "-r 44100 -c 2 -b 16", 2},
                                         FormatCase{"wavfloat", "a.wav", "-r 44100 -c 2 -e floating-point -b 32", 2},
                                         FormatCase{"aiff16be", "a.aiff", "-r 44100 -c 1 -b 16", 1},
                                         FormatCase{"mp3", "a.mp3", "-r 44100 -c 2", 2},
                                         FormatCase{"ogg", "a.ogg", "-r 44100 -c 2", 2}),
                         [](const auto &info) { return info.param.label; });

// The same for libsndfile's files and for Ogg Vorbis, which has its own reader.
TEST(Decoder, SeekAndRewind)
{
	REQUIRE_TOOLS("sox", "oggenc");
	GameFolder game;
	ASSERT_TRUE(game.tone("a.wav", 2.0, 441, "-r 44100 -c 1 -b 16"));
	ASSERT_TRUE(game.ogg("a.ogg", 2.0, 441, {}, 1));
	for (const char *file : {"a.wav", "a.ogg"})
	{
		SCOPED_TRACE(file);
		auto sample = openFile(game.path(file));
		ASSERT_TRUE(sample);
		ASSERT_TRUE(sample->seek(1500));
		EXPECT_EQ(44100u / 2 * 2, sample->decodeAll());
		ASSERT_TRUE(sample->rewind());
		EXPECT_EQ(88200u * 2, sample->decodeAll());
		// A seek past the end lands at the end.
		ASSERT_TRUE(sample->seek(60000));
		EXPECT_EQ(0u, sample->decodeAll());
	}
}

namespace
{
// The file with its header's frame count (36 bits of the stream info block) set to 0, "unknown":
// nothing tells the decoder the length before it reads the data.
std::string flacOfUnknownLength(std::string flac)
{
	flac[21] = static_cast<char>(flac[21] & 0xf0);
	for (int i = 22; i < 26; ++i)
		flac[i] = 0;
	return flac;
}
} // namespace

// A sound decoded whole stops at the limit it is given: one whose header states a longer length is
// refused before any decoding, one whose length is unknown as soon as the decoded data passes it;
// a sound of exactly the limit is whole.
TEST(Decoder, DecodeAllStopsAtItsLimit)
{
	REQUIRE_TOOLS("sox");
	GameFolder game;
	ASSERT_TRUE(game.tone("told.flac", 0.5, 441, "-r 8000 -c 1 -b 16"));
	const std::string flac = readBytes(game.path("told.flac"));
	ASSERT_EQ("fLaC", flac.substr(0, 4));
	game.dir().write("untold.flac", flacOfUnknownLength(flac));
	const uint32_t whole = 4000 * 2;
	struct Case
	{
		const char *file;
		uint32_t limit;
		const char *reason; // null: decoded whole
	} cases[] = {
	    {"told.flac", whole, nullptr},
	    {"told.flac", whole - 2, "the sound decodes to 8000 bytes, more than the 7998 "},
	    {"untold.flac", whole, nullptr},
	    {"untold.flac", whole - 2, "the sound decodes to more than the 7998 bytes "},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.file) + " limit " + std::to_string(c.limit));
		auto sample = openFile(game.path(c.file));
		ASSERT_TRUE(sample) << soundDecoderError();
		EXPECT_EQ(std::string(c.file) == "told.flac" ? 4000 : 0, sample->frames());
		const uint32_t bytes = sample->decodeAll(c.limit);
		if (!c.reason)
		{
			EXPECT_EQ(whole, bytes);
			EXPECT_EQ(SoundSample::Eof, sample->flags());
		}
		else
		{
			EXPECT_EQ(0u, bytes);
			EXPECT_EQ(SoundSample::Error, sample->flags());
			EXPECT_EQ(0, std::string(soundDecoderError()).rfind(c.reason, 0)) << soundDecoderError();
		}
	}
}

// An Ogg stream behind ID3 tags (right behind or further on) is refused before the library that reads other formats looks at
// it: its Ogg reader loses memory on every such stream whose headers are damaged (the leak check of
// the sanitizer build reports it), and reads the others.
// Ogg pages cut short behind ID3 tags: refused, and (in the sanitizer build) without the memory
// libsndfile's Ogg reader would lose on them. Whole streams behind tags play: OggBehindId3Tags.
TEST(Decoder, RefusesCutOggBehindId3Tags)
{
	REQUIRE_TOOLS("sox", "oggenc");
	GameFolder game;
	ASSERT_TRUE(game.ogg("tone.ogg", 0.2, 440));
	const std::string ogg = readBytes(game.path("tone.ogg"));
	// A tag of three bytes (its size in 7-bit groups), and an empty one.
	const std::string tag("ID3\x04\0\0\0\0\0\x03"
	                      "abc",
	                      13),
	    emptyTag("ID3\x03\0\0\0\0\0\0", 10);
	const struct
	{
		const char *label;
		std::string bytes;
	} cases[] = {
	    {"first_page", tag + ogg.substr(0, 58)},
	    {"two_tags", emptyTag + tag + ogg.substr(0, 58)},
	    {"bytes_between", tag + std::string("\0\2", 2) + ogg.substr(0, 58)},
	};
	for (const auto &c : cases)
	{
		game.dir().write(c.label, c.bytes);
		EXPECT_FALSE(openFile(game.path(c.label))) << c.label;
		EXPECT_STRNE("", soundDecoderError()) << c.label;
	}
	// The stream alone is read.
	EXPECT_TRUE(openFile(game.path("tone.ogg")));
}

// The first four bytes choose the source, never the name; every refusal carries its reason.
TEST(StreamOpenHandler, RoutesByContent)
{
	REQUIRE_TOOLS("sox", "oggenc");
	GameFolder game;
	ASSERT_TRUE(game.ogg("ogg_named.wav", 0.5, 440));
	ASSERT_TRUE(game.tone("wav_named.ogg", 0.5, 440, "-t wav -r 22050 -c 1 -b 16"));
	game.dir().write("tiny", "Og");
	game.dir().write("garbage.mp3", std::string(5000, '\x5a'));
	game.dir().write("fakeogg.ogg", "OggS" + std::string(3000, '\x11'));
	const std::string wav = readBytes(game.path("wav_named.ogg"));
	game.dir().write("cut.wav", wav.substr(0, 100));
	const std::string ogg = readBytes(game.path("ogg_named.wav"));
	game.dir().write("cut.ogg", ogg.substr(0, ogg.size() / 2));
	game.mount();

	struct Case
	{
		const char *name;
		bool accepted;
		bool vorbis;
		const char *errorStart;
	} cases[] = {
	    {"ogg_named", true, true, ""},
	    {"wav_named", true, false, ""},
	    {"tiny", false, false, "Sound: "},
	    {"garbage", false, false, "Sound: "},
	    {"fakeogg", false, false, "Vorbisfile: Cannot read ogg file"},
	    {"cut", true, false, ""}, // the first candidate, cut.ogg: half a file still opens
	};
	for (const Case &c : cases)
	{
		SDL_RWops storage;
		ALStreamOpenHandler handler(&storage, true);
		game.fs().openWithHandler(handler, c.name);
		std::unique_ptr<ALDataSource> source(handler.result);
		EXPECT_EQ(c.accepted, source != nullptr) << c.name << ": " << handler.error;
		if (source)
			EXPECT_EQ(c.vorbis, dynamic_cast<VorbisSource *>(source.get()) != nullptr) << c.name;
		else
			EXPECT_EQ(0, std::string(handler.error).rfind(c.errorStart, 0)) << c.name << ": " << handler.error;
	}
}

// Damaged data never crashes and always ends: a truncated WAV header, a truncated Ogg stream.
TEST(StreamOpenHandler, TruncatedFilesEnd)
{
	REQUIRE_TOOLS("sox", "oggenc");
	ALTestContext al;
	ASSERT_TRUE(al.ok());
	GameFolder game;
	ASSERT_TRUE(game.ogg("full.ogg", 1.0, 440));
	ASSERT_TRUE(game.tone("full.wav", 1.0, 440, "-r 44100 -c 2 -b 16"));
	const std::string ogg = readBytes(game.path("full.ogg"));
	const std::string wav = readBytes(game.path("full.wav"));
	game.dir().write("half.ogg", ogg.substr(0, ogg.size() / 2));
	game.dir().write("half.wav", wav.substr(0, wav.size() / 2));
	game.mount();
	ALuint buffer = 0;
	alGenBuffers(1, &buffer);
	for (const char *name : {"half.ogg", "half.wav"})
	{
		SDL_RWops storage;
		ALStreamOpenHandler handler(&storage, false);
		game.fs().openWithHandler(handler, name);
		std::unique_ptr<ALDataSource> source(handler.result);
		if (!source)
			continue; // refusing is fine too
		int calls = 0;
		ALDataSource::Status status = ALDataSource::Delivered;
		while (status == ALDataSource::Delivered && calls < 1000)
		{
			status = source->decodeInto(buffer);
			++calls;
		}
		EXPECT_LT(calls, 1000) << name;
		EXPECT_NE(ALDataSource::Delivered, status) << name;
	}
	alDeleteBuffers(1, &buffer);
}

TEST(StreamOpenHandler, RefusesMoreThanTwoChannels)
{
	REQUIRE_TOOLS("sox", "oggenc");
	GameFolder game;
	ASSERT_TRUE(game.ogg("surround.ogg", 0.3, 440, {}, 3));
	ASSERT_TRUE(game.tone("surround.wav", 0.3, 440, "-r 44100 -c 4 -b 16"));
	game.mount();
	for (const char *name : {"surround.ogg", "surround.wav"})
	{
		SDL_RWops storage;
		ALStreamOpenHandler handler(&storage, false);
		game.fs().openWithHandler(handler, name);
		EXPECT_EQ(nullptr, handler.result) << name;
		EXPECT_STREQ("Cannot handle audio with more than 2 channels", handler.error) << name;
		delete handler.result;
	}
}

// Files of several links: a good one opens with both of them counted; one whose second link is
// damaged is refused by the effect decoder and the music source alike (the sanitizer build
// catches what an open that failed inside the Vorbis library would lose).
TEST(StreamOpenHandler, ChainedOggFiles)
{
	REQUIRE_TOOLS("sox", "oggenc");
	GameFolder game;
	ASSERT_TRUE(game.ogg("a.ogg", 0.5, 440));
	ASSERT_TRUE(game.ogg("b.ogg", 0.5, 880));
	game.dir().write("chained.ogg", readBytes(game.path("a.ogg")) + readBytes(game.path("b.ogg")));
	const char *source = getenv("ZEPH_SOURCE_DIR");
	ASSERT_TRUE(source);
	game.dir().write("damaged.ogg",
	                 readBytes(std::string(source) + "/tests/games/audio_hostile/Audio/SE/open_fails.ogg"));
	game.mount();

	auto sample = openFile(game.path("chained.ogg"));
	ASSERT_TRUE(sample) << soundDecoderError();
	EXPECT_EQ(44100, sample->frames());
	EXPECT_GE(sample->decodeAll(), 22050u * 4);
	EXPECT_FALSE(openFile(game.path("damaged.ogg")));

	for (const char *name : {"chained", "damaged"})
	{
		SDL_RWops storage;
		ALStreamOpenHandler handler(&storage, false);
		game.fs().openWithHandler(handler, name);
		std::unique_ptr<ALDataSource> opened(handler.result);
		EXPECT_EQ(std::string(name) == "chained", opened != nullptr) << name << ": " << handler.error;
		if (!opened)
		{
			EXPECT_STREQ("Vorbisfile: Cannot read ogg file", handler.error);
		}
	}
}

namespace
{
long peakMemoryKb()
{
	std::ifstream status("/proc/self/status");
	for (std::string line; std::getline(status, line);)
		if (line.rfind("VmHWM:", 0) == 0)
			return std::stol(line.substr(6));
	return -1;
}
} // namespace

// The chunks a whole sound is decoded in are sized in bytes: a file of a thousand channels and a
// few frames costs no more than its frames.
TEST(Decoder, DecodeAllOfManyChannelsStaysSmall)
{
	REQUIRE_TOOLS("sox");
	GameFolder game;
	ASSERT_TRUE(game.tone("many.wav", 0.01, 440, "-r 8000 -c 1000 -b 16"));
	auto sample = openFile(game.path("many.wav"));
	ASSERT_TRUE(sample) << soundDecoderError();
	ASSERT_EQ(1000, sample->channels());
	const long before = peakMemoryKb();
	ASSERT_GT(before, 0);
	EXPECT_EQ(80u * 2000, sample->decodeAll());
	EXPECT_LT(peakMemoryKb() - before, 32 * 1024);
}

namespace
{
// An ID3v2.4 tag of `body` bytes of padding, with the footer that repeats its header when asked.
std::string id3Tag(uint32_t body, bool footer = false)
{
	std::string header = "ID3\x04";
	header += '\0';
	header += static_cast<char>(footer ? 0x10 : 0);
	for (int shift = 21; shift >= 0; shift -= 7)
		header += static_cast<char>((body >> shift) & 0x7f);
	std::string tag = header + std::string(body, '\0');
	if (footer)
		tag += "3DI" + header.substr(3);
	return tag;
}
} // namespace

// Tag editors put ID3 tags in front of Ogg files too: what follows the tags is read by the Vorbis
// reader, sample for sample as the file without them, and damaged Ogg data behind tags is refused
// by it as well (the sanitizer build catches what a failed open through another reader loses).
TEST(Decoder, OggBehindId3Tags)
{
	REQUIRE_TOOLS("sox", "oggenc");
	GameFolder game;
	ASSERT_TRUE(game.ogg("plain.ogg", 0.3, 440));
	ASSERT_TRUE(game.tone("plain.wav", 0.3, 440, "-r 22050 -c 1 -b 16"));
	const std::string ogg = readBytes(game.path("plain.ogg"));
	const char *source = getenv("ZEPH_SOURCE_DIR");
	ASSERT_TRUE(source);
	const std::string damaged =
	    readBytes(std::string(source) + "/tests/games/audio_hostile/Audio/SE/id3_open_fails.ogg");
	ASSERT_EQ("ID3", damaged.substr(0, 3));
	std::string manyTags;
	for (int i = 0; i < 17; ++i)
		manyTags += id3Tag(4);

	struct Case
	{
		const char *label;
		std::string bytes;
		const char *plain; // the file it decodes like, or null when refused
		const char *errorStart;
		// Whole: every frame of the plain file; else a start of them (libsndfile counts a tag in
		// front of a WAV file into the length of its data and leaves as many bytes out at the end).
		bool whole = true;
	} cases[] = {
	    {"tag", id3Tag(300) + ogg, "plain.ogg", nullptr},
	    {"footer", id3Tag(20, true) + ogg, "plain.ogg", nullptr},
	    {"two tags", id3Tag(0) + id3Tag(64, true) + ogg, "plain.ogg", nullptr},
	    // The flag for a footer that is not there.
	    {"no footer", id3Tag(20, true).substr(0, 30) + ogg, "plain.ogg", nullptr},
	    // Ogg data a little after a tag of no frames: libsndfile finds it there.
	    {"empty tag", id3Tag(0) + "\x99\x01" + ogg, "plain.ogg", nullptr},
	    {"wav", id3Tag(40) + readBytes(game.path("plain.wav")), "plain.wav", nullptr, false},
	    {"damaged", damaged, nullptr, "Vorbisfile: Cannot read ogg file"},
	    {"17 tags", manyTags + ogg, nullptr, "the sound starts with more than 16 ID3 tags"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.label);
		game.dir().write("tagged", c.bytes);
		auto sample = openFile(game.path("tagged"), "ogg");
		if (!c.plain)
		{
			EXPECT_FALSE(sample);
			EXPECT_EQ(0, std::string(soundDecoderError()).rfind(c.errorStart, 0)) << soundDecoderError();
			continue;
		}
		ASSERT_TRUE(sample) << soundDecoderError();
		auto plain = openFile(game.path(c.plain));
		ASSERT_TRUE(plain) << soundDecoderError();
		const uint32_t bytes = sample->decodeAll();
		const uint32_t plainBytes = plain->decodeAll();
		if (c.whole)
		{
			EXPECT_EQ(plain->frames(), sample->frames());
			ASSERT_EQ(plainBytes, bytes);
		}
		ASSERT_LE(bytes, plainBytes);
		ASSERT_GT(bytes, plainBytes / 2);
		EXPECT_EQ(0, std::memcmp(plain->data(), sample->data(), bytes));
		// Seeking counts from the start of the sound, not of the file.
		ASSERT_TRUE(sample->rewind());
		EXPECT_EQ(bytes, sample->decodeAll());
	}
}
