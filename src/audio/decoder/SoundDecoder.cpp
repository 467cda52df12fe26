#include "audio/decoder/SoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// Each thread that decodes (the render thread, every music stream) has its own last error.
thread_local std::string lastError;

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
	return static_cast<sf_count_t>(SDL_RWread(static_cast<SDL_RWops *>(user), ptr, 1, static_cast<size_t>(count)));
}

sf_count_t vioWrite(const void *, sf_count_t, void *) { return 0; }

sf_count_t vioTell(void *user) { return SDL_RWtell(static_cast<SDL_RWops *>(user)); }

SF_VIRTUAL_IO virtualIo = {vioLength, vioSeek, vioRead, vioWrite, vioTell};

SNDFILE *openVirtual(SDL_RWops *stream, SF_INFO &info, int format)
{
	SDL_RWseek(stream, 0, RW_SEEK_SET);
	std::memset(&info, 0, sizeof(info));
	info.format = format;
	return sf_open_virtual(&virtualIo, SFM_READ, &info, stream);
}

// Every format is read as float in -1..1 (libsndfile scales integer data into that range) and
// turned into 16-bit here: libsndfile's own float-to-short path would truncate float files to
// almost nothing, or scale them by their peak.
sf_count_t readFrames(SNDFILE *file, std::vector<float> &floats, int16_t *out, size_t frames, size_t channels)
{
	floats.resize(frames * channels);
	const sf_count_t got = sf_readf_float(file, floats.data(), static_cast<sf_count_t>(frames));
	for (size_t i = 0; got > 0 && i < static_cast<size_t>(got) * channels; ++i) {
		const float v = floats[i] * 32768.0f;
		out[i] = static_cast<int16_t>(v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : std::lrint(v));
	}
	return got;
}

// Headerless MPEG audio is the one common kind that cannot be told by its content alone.
bool hintsMpeg(const char *extension) { return extension && strcasecmp(extension, "mp3") == 0; }
} // namespace

struct SoundSamplePrivate
{
	SDL_RWops *stream = nullptr;
	SNDFILE *file = nullptr;
	SF_INFO info{};
	std::vector<int16_t> buffer;
	std::vector<float> floats;
	size_t bufferFrames = 0;
	unsigned flags = 0;
};

std::unique_ptr<SoundSample> SoundSample::open(SDL_RWops *stream, const char *extension, uint32_t bufferSize)
{
	if (!stream) {
		lastError = "no stream to read";
		return nullptr;
	}
	SF_INFO info;
	SNDFILE *file = openVirtual(stream, info, 0);
	if (!file && hintsMpeg(extension))
		file = openVirtual(stream, info, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
	if (!file) {
		lastError = sf_strerror(nullptr);
		SDL_RWclose(stream);
		return nullptr;
	}
	if (info.channels <= 0 || info.samplerate <= 0) {
		lastError = "the sound has no channels or no sample rate";
		sf_close(file);
		SDL_RWclose(stream);
		return nullptr;
	}

	auto *p = new SoundSamplePrivate;
	p->stream = stream;
	p->file = file;
	p->info = info;
	p->bufferFrames = std::max<size_t>(1, bufferSize / (static_cast<size_t>(info.channels) * 2));
	return std::unique_ptr<SoundSample>(new SoundSample(p));
}

SoundSample::SoundSample(SoundSamplePrivate *p) : p(p) {}

SoundSample::~SoundSample()
{
	sf_close(p->file);
	SDL_RWclose(p->stream);
	delete p;
}

uint32_t SoundSample::decode()
{
	const size_t channels = static_cast<size_t>(p->info.channels);
	p->buffer.resize(p->bufferFrames * channels);
	p->flags = 0;
	const sf_count_t got = readFrames(p->file, p->floats, p->buffer.data(), p->bufferFrames, channels);
	if (got < 0 || sf_error(p->file) != SF_ERR_NO_ERROR) {
		lastError = sf_strerror(p->file);
		p->flags = Error;
		return 0;
	}
	if (static_cast<size_t>(got) < p->bufferFrames)
		p->flags |= Eof;
	return static_cast<uint32_t>(static_cast<size_t>(got) * channels * 2);
}

uint32_t SoundSample::decodeAll()
{
	const size_t channels = static_cast<size_t>(p->info.channels);
	const size_t chunkFrames = 65536;
	const uint64_t limitFrames = UINT32_MAX / (channels * 2);
	p->buffer.clear();
	p->flags = 0;
	uint64_t frames = 0;
	for (;;) {
		p->buffer.resize((static_cast<size_t>(frames) + chunkFrames) * channels);
		const sf_count_t got = readFrames(p->file, p->floats, p->buffer.data() + frames * channels, chunkFrames, channels);
		if (got < 0 || sf_error(p->file) != SF_ERR_NO_ERROR) {
			lastError = sf_strerror(p->file);
			p->flags = Error;
			p->buffer.clear();
			return 0;
		}
		frames += static_cast<uint64_t>(got);
		if (frames > limitFrames) {
			lastError = "the decoded sound is too large";
			p->flags = Error;
			p->buffer.clear();
			return 0;
		}
		if (static_cast<size_t>(got) < chunkFrames)
			break;
	}
	p->flags = Eof;
	p->buffer.resize(static_cast<size_t>(frames) * channels);
	return static_cast<uint32_t>(frames * channels * 2);
}

bool SoundSample::rewind()
{
	p->flags = 0;
	if (sf_seek(p->file, 0, SEEK_SET) < 0) {
		lastError = sf_strerror(p->file);
		return false;
	}
	return true;
}

bool SoundSample::seek(uint32_t ms)
{
	p->flags = 0;
	int64_t frame = static_cast<int64_t>(ms) * p->info.samplerate / 1000;
	if (p->info.frames > 0)
		frame = std::min<int64_t>(frame, p->info.frames);
	if (sf_seek(p->file, frame, SEEK_SET) < 0) {
		lastError = sf_strerror(p->file);
		return false;
	}
	return true;
}

const int16_t *SoundSample::data() const { return p->buffer.data(); }
unsigned SoundSample::flags() const { return p->flags; }
int SoundSample::channels() const { return p->info.channels; }
int SoundSample::rate() const { return p->info.samplerate; }
int64_t SoundSample::frames() const { return p->info.frames; }

bool initSoundDecoder()
{
	// libsndfile keeps no global state; asking for its version proves the library is usable.
	const char *version = sf_version_string();
	if (!version) {
		lastError = "the sound decoder library is not usable";
		return false;
	}
	lastError.clear();
	return true;
}

void quitSoundDecoder() {}

const char *soundDecoderError() { return lastError.c_str(); }
