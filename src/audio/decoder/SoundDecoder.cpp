#include "audio/decoder/SoundDecoder.h"

#include "audio/decoder/OggOpen.h"

#include <SDL_endian.h>
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

namespace
{
// Each thread that decodes (the render thread, every music stream) has its own last error.
thread_local std::string lastError;

// One kind of file: reads whole frames of 16-bit native PCM and seeks by frame.
struct Reader
{
	virtual ~Reader() = default;
	// Frames read (0 at the end), or -1 on an error with lastError set.
	virtual int64_t read(int16_t *out, size_t frames) = 0;
	virtual bool seekFrame(int64_t frame) = 0;
	int channels = 0;
	int rate = 0;
	// The file's length; 0 means unknown, and the clamps against it are then skipped.
	int64_t frames = 0;
};

// -- everything but Ogg: libsndfile ---------------------------------------------------------------

sf_count_t vioLength(void *user)
{
	const Sint64 size = SDL_RWsize(static_cast<SDL_RWops *>(user));
	return size < 0 ? 0 : size;
}

sf_count_t vioSeek(sf_count_t offset, int whence, void *user)
{
	const int sdlWhence = whence == SEEK_CUR ? RW_SEEK_CUR : whence == SEEK_END ? RW_SEEK_END : RW_SEEK_SET;
	return SDL_RWseek(static_cast<SDL_RWops *>(user), offset, sdlWhence);
}

sf_count_t vioRead(void *ptr, sf_count_t count, void *user)
{
	if (count <= 0)
		return 0;
	// Items of one byte, so that the count returned is in bytes.
	return static_cast<sf_count_t>(SDL_RWread(static_cast<SDL_RWops *>(user), ptr, 1, static_cast<size_t>(count)));
}

sf_count_t vioWrite(const void *, sf_count_t, void *) { return 0; }

sf_count_t vioTell(void *user) { return SDL_RWtell(static_cast<SDL_RWops *>(user)); }

SF_VIRTUAL_IO virtualIo = {vioLength, vioSeek, vioRead, vioWrite, vioTell};

// Headerless MPEG audio is the one common kind that cannot be told by its content alone.
bool hintsMpeg(const char *extension) { return extension && strcasecmp(extension, "mp3") == 0; }

// Whether content that starts with an ID3 tag holds an Ogg page near its start. libsndfile skips
// such tags in front of any content, searches on for a page, and its Ogg reader loses what it set
// up for a Vorbis stream whose headers it then refuses; Ogg streams are the Vorbis reader's, and
// are read from their first byte only. The search looks as far as libsndfile's guess could reach.
bool oggBehindId3Tag(SDL_RWops *stream)
{
	char tag[3];
	if (SDL_RWseek(stream, 0, RW_SEEK_SET) != 0 || SDL_RWread(stream, tag, 1, 3) != 3 ||
	    std::memcmp(tag, "ID3", 3) != 0 || SDL_RWseek(stream, 0, RW_SEEK_SET) != 0)
		return false;
	std::vector<char> head(65536);
	head.resize(SDL_RWread(stream, head.data(), 1, head.size()));
	const std::string_view bytes(head.data(), head.size());
	return bytes.starts_with("ID3") && bytes.find("OggS") != std::string_view::npos;
}

struct SndfileReader : Reader
{
	SNDFILE *file = nullptr;
	std::vector<float> floats;

	~SndfileReader() override
	{
		if (file)
			sf_close(file);
	}

	bool open(SDL_RWops *stream, const char *extension)
	{
		if (oggBehindId3Tag(stream))
		{
			lastError = "an Ogg stream behind an ID3 tag is not read";
			return false;
		}
		SF_INFO info;
		for (int format : {0, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III})
		{
			if (format && !hintsMpeg(extension))
				break;
			SDL_RWseek(stream, 0, RW_SEEK_SET);
			std::memset(&info, 0, sizeof(info));
			info.format = format;
			file = sf_open_virtual(&virtualIo, SFM_READ, &info, stream);
			if (file)
				break;
		}
		if (!file)
		{
			lastError = sf_strerror(nullptr);
			return false;
		}
		// Ogg data is the Vorbis reader's alone (see VorbisReader); should libsndfile have found
		// some behind a header the check before it does not know, it is refused, not read.
		if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG)
		{
			lastError = "the sound holds Ogg data behind a header that is not skipped";
			return false;
		}
		channels = info.channels;
		rate = info.samplerate;
		// A stream of unknown length says so with the largest count.
		frames = info.frames > 0 && info.frames < SF_COUNT_MAX ? info.frames : 0;
		return true;
	}

	// Every format is read as float in -1..1 (libsndfile scales integer data into that range) and
	// turned into 16-bit here: libsndfile's own float-to-short path would truncate float files to
	// almost nothing.
	int64_t read(int16_t *out, size_t count) override
	{
		const size_t n = static_cast<size_t>(channels);
		floats.resize(count * n);
		const sf_count_t got = sf_readf_float(file, floats.data(), static_cast<sf_count_t>(count));
		if (got < 0 || sf_error(file) != SF_ERR_NO_ERROR)
		{
			lastError = sf_strerror(file);
			return -1;
		}
		for (size_t i = 0; i < static_cast<size_t>(got) * n; ++i)
		{
			const float v = floats[i] * 32768.0f;
			out[i] = static_cast<int16_t>(v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : std::lrint(v));
		}
		return got;
	}

	bool seekFrame(int64_t frame) override
	{
		if (sf_seek(file, frame, SEEK_SET) < 0)
		{
			lastError = sf_strerror(file);
			return false;
		}
		return true;
	}
};

// -- ID3v2 tags in front of the audio data ---------------------------------------------------------

// Tag editors put ID3v2 tags in front of files of any format, Ogg files among them. libsndfile skips
// them and reads whatever follows, its own Ogg reader included; a file with more tags than this is
// refused instead.
constexpr int MostId3Tags = 16;

bool hasFooterAt(SDL_RWops *stream, int64_t at)
{
	char footer[3];
	return SDL_RWseek(stream, at, RW_SEEK_SET) >= 0 &&
	       SDL_RWread(stream, footer, 1, sizeof(footer)) == sizeof(footer) && std::memcmp(footer, "3DI", 3) == 0;
}

// Where the audio data begins after the ID3v2 tags at the start of `stream`: 0 when there are none,
// -1 when there are more than MostId3Tags. A tag whose size runs past the end of the stream ends
// the search: nothing follows it.
int64_t pastId3Tags(SDL_RWops *stream)
{
	const Sint64 size = SDL_RWsize(stream);
	int64_t at = 0;
	for (int tags = 0;; ++tags)
	{
		uint8_t header[10];
		if (SDL_RWseek(stream, at, RW_SEEK_SET) < 0 ||
		    SDL_RWread(stream, header, 1, sizeof(header)) != sizeof(header) || std::memcmp(header, "ID3", 3) != 0)
			return at;
		if (tags == MostId3Tags)
			return -1;
		// The size is syncsafe, seven bits a byte, and leaves out the header and the footer.
		int64_t length = 10;
		for (int i = 6; i < 10; ++i)
			length += static_cast<int64_t>(header[i] & 0x7f) << (7 * (9 - i));
		// The footer is skipped where it is: libsndfile leaves out the one the flag announces and
		// reads what follows the tag's frames, so data right there must be seen here too.
		if ((header[5] & 0x10) && hasFooterAt(stream, at + length))
			length += 10;
		if (size >= 0 && at + length > size)
			return at;
		at += length;
	}
}

// Where Ogg data begins when the audio data (after any tags) at `audio` is Ogg, else -1. Right
// there when there are no tags. Behind tags, libsndfile does not always read on where a tag says it
// ends (it reads its first bytes whole before it skips a tag shorter than they are, and may count
// a footer that is not there), so Ogg data a few bytes further on counts too.
int64_t oggStart(SDL_RWops *stream, int64_t audio)
{
	constexpr size_t Slack = 16;
	char bytes[Slack + 4];
	const size_t got =
	    SDL_RWseek(stream, audio, RW_SEEK_SET) < 0 ? 0 : SDL_RWread(stream, bytes, 1, audio > 0 ? sizeof(bytes) : 4);
	for (size_t i = 0; i + 4 <= got; ++i)
		if (std::memcmp(bytes + i, "OggS", 4) == 0)
			return audio + static_cast<int64_t>(i);
	return -1;
}

// The part of a stream from `start` on, as a stream of its own that begins there. Closing it
// leaves the whole stream open.
struct StreamTail
{
	SDL_RWops ops{};
	SDL_RWops *whole = nullptr;
	int64_t start = 0;

	StreamTail(SDL_RWops *whole, int64_t start) : whole(whole), start(start)
	{
		ops.type = SDL_RWOPS_UNKNOWN;
		ops.hidden.unknown.data1 = this;
		ops.size = size;
		ops.seek = seek;
		ops.read = read;
		ops.write = write;
		ops.close = close;
	}

	static StreamTail &of(SDL_RWops *ops) { return *static_cast<StreamTail *>(ops->hidden.unknown.data1); }

	static Sint64 size(SDL_RWops *ops)
	{
		const StreamTail &t = of(ops);
		const Sint64 whole = SDL_RWsize(t.whole);
		return whole < t.start ? -1 : whole - t.start;
	}

	static Sint64 seek(SDL_RWops *ops, Sint64 offset, int whence)
	{
		const StreamTail &t = of(ops);
		Sint64 base = t.start;
		if (whence == RW_SEEK_CUR)
			base = SDL_RWtell(t.whole);
		else if (whence == RW_SEEK_END)
			base = SDL_RWsize(t.whole);
		if (base < 0 || (offset > 0 && base > INT64_MAX - offset) || base + offset < t.start)
			return SDL_SetError("seek outside the stream");
		const Sint64 at = SDL_RWseek(t.whole, base + offset, RW_SEEK_SET);
		return at < 0 ? at : at - t.start;
	}

	static size_t read(SDL_RWops *ops, void *ptr, size_t size, size_t count)
	{
		return SDL_RWread(of(ops).whole, ptr, size, count);
	}

	static size_t write(SDL_RWops *, const void *, size_t, size_t) { return 0; }
	static int close(SDL_RWops *) { return 0; }
};

// -- Ogg Vorbis: libvorbisfile --------------------------------------------------------------------

constexpr int bigEndianOutput = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;

// Ogg data goes to libvorbisfile like the music streams' own Ogg source: one reader of the format
// for effects and music alike, and libsndfile's Ogg reader loses memory on damaged files.
struct VorbisReader : Reader
{
	OggVorbis_File file{};
	bool opened = false;
	StreamTail tail;

	// The Ogg data begins at `start` (after tags) of `stream`.
	VorbisReader(SDL_RWops *stream, int64_t start) : tail(stream, start) {}

	~VorbisReader() override
	{
		if (opened)
			ov_clear(&file);
	}

	bool open()
	{
		if (tail.seek(&tail.ops, 0, RW_SEEK_SET) < 0 || openOggVorbis(&tail.ops, &file) != 0)
		{
			lastError = "Vorbisfile: Cannot read ogg file";
			return false;
		}
		opened = true;
		const vorbis_info *info = ov_info(&file, -1);
		if (!info)
		{
			lastError = "Vorbisfile: Cannot read ogg file";
			return false;
		}
		channels = info->channels;
		rate = static_cast<int>(info->rate);
		const ogg_int64_t total = ov_pcm_total(&file, -1);
		frames = total > 0 ? total : 0;
		return true;
	}

	int64_t read(int16_t *out, size_t count) override
	{
		const size_t frameBytes = static_cast<size_t>(channels) * 2;
		size_t done = 0;
		int holes = 0;
		while (done < count)
		{
			int section = 0;
			const size_t want = std::min<size_t>((count - done) * frameBytes, 1 << 16);
			const long n = ov_read(&file, reinterpret_cast<char *>(out) + done * frameBytes, static_cast<int>(want),
			                       bigEndianOutput, 2, 1, &section);
			if (n == OV_HOLE && ++holes <= 64)
				continue; // a gap in damaged data: what follows still plays
			if (n < 0)
			{
				lastError = "Vorbisfile: Cannot decode ogg data";
				return -1;
			}
			if (n == 0)
				break;
			done += static_cast<size_t>(n) / frameBytes;
		}
		return static_cast<int64_t>(done);
	}

	bool seekFrame(int64_t frame) override
	{
		if (ov_pcm_seek(&file, frame) != 0)
		{
			lastError = "Vorbisfile: Cannot seek";
			return false;
		}
		return true;
	}
};
} // namespace

struct SoundSamplePrivate
{
	SDL_RWops *stream = nullptr;
	std::unique_ptr<Reader> reader;
	std::vector<int16_t> buffer;
	size_t bufferFrames = 0;
	unsigned flags = 0;
};

std::unique_ptr<SoundSample> SoundSample::open(SDL_RWops *stream, const char *extension, uint32_t bufferSize)
{
	if (!stream)
	{
		lastError = "no stream to read";
		return nullptr;
	}
	// Ogg data goes to the Vorbis reader after any tags too: libsndfile would skip the tags and read
	// it with its own Ogg reader.
	const int64_t audio = pastId3Tags(stream);
	const int64_t ogg = audio < 0 ? -1 : oggStart(stream, audio);
	std::unique_ptr<Reader> reader;
	bool opened;
	if (audio < 0)
	{
		lastError = "the sound starts with more than " + std::to_string(MostId3Tags) + " ID3 tags";
		opened = false;
	}
	else if (ogg >= 0)
	{
		auto vorbis = std::make_unique<VorbisReader>(stream, ogg);
		opened = vorbis->open();
		reader = std::move(vorbis);
	}
	else
	{
		auto sndfile = std::make_unique<SndfileReader>();
		opened = sndfile->open(stream, extension);
		reader = std::move(sndfile);
	}
	if (opened && (reader->channels <= 0 || reader->rate <= 0))
	{
		lastError = "the sound has no channels or no sample rate";
		opened = false;
	}
	if (!opened)
	{
		reader.reset();
		SDL_RWclose(stream);
		return nullptr;
	}
	auto *p = new SoundSamplePrivate;
	p->stream = stream;
	p->bufferFrames = std::max<size_t>(1, bufferSize / (static_cast<size_t>(reader->channels) * 2));
	p->reader = std::move(reader);
	return std::unique_ptr<SoundSample>(new SoundSample(p));
}

SoundSample::SoundSample(SoundSamplePrivate *p) : p(p) {}

SoundSample::~SoundSample()
{
	// The reader's library handle refers to the stream, so it goes first.
	p->reader.reset();
	SDL_RWclose(p->stream);
	delete p;
}

uint32_t SoundSample::decode()
{
	const size_t channels = static_cast<size_t>(p->reader->channels);
	p->buffer.resize(p->bufferFrames * channels);
	p->flags = 0;
	const int64_t got = p->reader->read(p->buffer.data(), p->bufferFrames);
	if (got < 0)
	{
		p->flags = Error;
		return 0;
	}
	if (static_cast<size_t>(got) < p->bufferFrames)
		p->flags |= Eof;
	return static_cast<uint32_t>(static_cast<size_t>(got) * channels * 2);
}

uint32_t SoundSample::decodeAll(uint32_t maxBytes)
{
	const uint64_t channels = static_cast<uint64_t>(p->reader->channels);
	const uint64_t limitFrames = maxBytes / (channels * 2);
	p->buffer.clear();
	p->flags = 0;
	const uint64_t told = static_cast<uint64_t>(p->reader->frames);
	if (told > limitFrames)
	{
		// A stated length may be any 63-bit count: the bytes it means saturate in the message.
		const uint64_t bytes = told <= UINT64_MAX / (channels * 2) ? told * channels * 2 : UINT64_MAX;
		lastError = "the sound decodes to " + std::to_string(bytes) + " bytes, more than the " +
		            std::to_string(maxBytes) + " a sound decoded whole may take";
		p->flags = Error;
		return 0;
	}
	// Room for the whole sound from the start, as long as its header says or else the limit, so
	// that the buffer is never copied to grow: only what is decoded takes memory. A header that
	// says too little makes it grow once, to the limit.
	p->buffer.reserve(static_cast<size_t>((told > 0 ? told : limitFrames) * channels));
	// Chunks of 256 KiB whatever the channel count (a file may state a thousand channels).
	const uint64_t chunkFrames = std::max<uint64_t>(1, (256u << 10) / (channels * 2));
	std::vector<int16_t> chunk(static_cast<size_t>(chunkFrames * channels));
	uint64_t frames = 0;
	for (;;)
	{
		// One frame more than the limit is read to tell a sound that ends at the limit from a
		// longer one.
		const uint64_t want = std::min(chunkFrames, limitFrames + 1 - frames);
		const int64_t got = p->reader->read(chunk.data(), static_cast<size_t>(want));
		if (got < 0)
		{
			p->flags = Error;
			p->buffer = {};
			return 0;
		}
		if (frames + static_cast<uint64_t>(got) > limitFrames)
		{
			lastError = "the sound decodes to more than the " + std::to_string(maxBytes) +
			            " bytes a sound decoded whole may take";
			p->flags = Error;
			p->buffer = {};
			return 0;
		}
		frames += static_cast<uint64_t>(got);
		if (frames * channels > p->buffer.capacity())
			p->buffer.reserve(static_cast<size_t>(limitFrames * channels));
		p->buffer.insert(p->buffer.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got * channels));
		if (static_cast<uint64_t>(got) < want)
			break;
	}
	p->flags = Eof;
	return static_cast<uint32_t>(frames * channels * 2);
}

bool SoundSample::rewind()
{
	p->flags = 0;
	return p->reader->seekFrame(0);
}

bool SoundSample::seek(uint32_t ms)
{
	p->flags = 0;
	// The product needs 64 bits: 100000 ms at 44100 Hz is 4410000000 before the division gives
	// frame 4410000.
	int64_t frame = static_cast<int64_t>(ms) * p->reader->rate / 1000;
	if (p->reader->frames > 0)
		frame = std::min<int64_t>(frame, p->reader->frames);
	return p->reader->seekFrame(frame);
}

// Points into the sample's own buffer, whose contents last until the next decode.
const int16_t *SoundSample::data() const { return p->buffer.data(); }
unsigned SoundSample::flags() const { return p->flags; }
int SoundSample::channels() const { return p->reader->channels; }
int SoundSample::rate() const { return p->reader->rate; }
int64_t SoundSample::frames() const { return p->reader->frames; }

bool initSoundDecoder()
{
	// libsndfile keeps no global state; asking for its version proves the library is usable.
	const char *version = sf_version_string();
	if (!version)
	{
		lastError = "the sound decoder library is not usable";
		return false;
	}
	lastError.clear();
	return true;
}

void quitSoundDecoder() {}

// Points into the calling thread's string and holds until that string next changes.
const char *soundDecoderError() { return lastError.c_str(); }
