#include "audio/EffectPlayer.h"

#include "audio/SDLSoundSource.h"
#include "audio/decoder/SoundDecoder.h"
#include "core/base/LogLine.h"
#include "filesystem/FileSystem.h"

#include <algorithm>
#include <cstdio>

// One decoded sound, shared by the cache and the sources that play it.
struct EffectPlayer::Buffer
{
	std::string name;
	ALuint alBuffer = 0;
	Buffer *prev = nullptr, *next = nullptr; // recency list; null when not cached
	uint32_t size = 0;
	int refCount = 1;
};

namespace
{
void release(EffectPlayer::Buffer *b)
{
	if (!b || --b->refCount > 0)
		return;
	alDeleteBuffers(1, &b->alBuffer);
	delete b;
}

// Finds a sound and decodes all of it, always as 16-bit data.
struct SoundOpenHandler : FileSystem::OpenHandler
{
	EffectPlayer::Buffer *result = nullptr;
	char error[512] = "";

	bool acceptFile(SDL_RWops &ops, const char *ext) override
	{
		std::unique_ptr<SoundSample> sample = SoundSample::open(&ops, ext, 32768);
		if (!sample)
		{
			std::snprintf(error, sizeof(error), "%s", soundDecoderError());
			return false;
		}
		const ALenum format = pcm16Format(sample->channels());
		if (!format)
		{
			std::snprintf(error, sizeof(error), "Cannot handle audio with more than 2 channels");
			return false;
		}
		uint32_t bytes = sample->decodeAll(EffectPlayer::MaxSoundBytes);
		if (sample->flags() & SoundSample::Error)
		{
			std::snprintf(error, sizeof(error), "%s", soundDecoderError());
			return false;
		}
		// Whole frames only: OpenAL refuses a size that splits one.
		bytes -= bytes % static_cast<uint32_t>(sample->frameBytes());
		auto *b = new EffectPlayer::Buffer;
		alGenBuffers(1, &b->alBuffer);
		b->size = bytes;
		alBufferData(b->alBuffer, format, sample->data(), static_cast<ALsizei>(bytes), sample->rate());
		result = b;
		return true;
	}
};
} // namespace

EffectPlayer::EffectPlayer(FileSystem &fileSystem) : fileSystem(fileSystem)
{
	for (int i = 0; i < SourceCount; ++i)
	{
		alGenSources(1, &sources[i]);
		playOrder[i] = i;
	}
}

EffectPlayer::~EffectPlayer()
{
	for (int i = 0; i < SourceCount; ++i)
	{
		alSourceStop(sources[i]);
		alSourcei(sources[i], AL_BUFFER, 0);
		alDeleteSources(1, &sources[i]);
		release(sourceBuffer[i]);
	}
	for (auto &entry : cache)
		release(entry.second);
}

void EffectPlayer::unlink(Buffer *b)
{
	if (b->next == b)
	{
		head = nullptr;
	}
	else
	{
		b->prev->next = b->next;
		b->next->prev = b->prev;
		if (head == b)
			head = b->next;
	}
	b->prev = b->next = nullptr;
}

void EffectPlayer::pushFront(Buffer *b)
{
	if (!head)
	{
		b->prev = b->next = b;
	}
	else
	{
		b->next = head;
		b->prev = head->prev;
		head->prev->next = b;
		head->prev = b;
	}
	head = b;
}

// Returns the buffer with one reference for the caller.
EffectPlayer::Buffer *EffectPlayer::bufferFor(const std::string &name)
{
	const auto found = cache.find(name);
	if (found != cache.end())
	{
		Buffer *b = found->second;
		if (head != b)
		{
			unlink(b);
			pushFront(b);
		}
		++b->refCount;
		return b;
	}

	// A sound too large to be kept may still be on a voice: that copy serves, so replaying a long
	// sound neither decodes it again nor holds it once for every voice.
	for (Buffer *held : sourceBuffer)
		if (held && held->size > CacheBudget && held->name == name)
		{
			++held->refCount;
			return held;
		}

	SoundOpenHandler handler;
	fileSystem.openWithHandler(handler, name.c_str());
	Buffer *b = handler.result;
	if (!b)
	{
		char line[512];
		std::snprintf(line, sizeof(line), "Unable to decode sound: %s: %s", name.c_str(), handler.error);
		LogLine() << marked(line);
		return nullptr;
	}
	b->name = name;
	// A sound larger than the whole budget plays but is not kept: keeping it would empty the
	// cache of everything else for one sound.
	if (b->size > CacheBudget)
		return b;
	uint64_t total = static_cast<uint64_t>(b->size) + cachedTotal;
	while (total > CacheBudget && head)
	{
		Buffer *oldest = head->prev;
		unlink(oldest);
		cache.erase(oldest->name);
		total -= oldest->size;
		release(oldest);
	}
	cache[name] = b;
	pushFront(b);
	cachedTotal = static_cast<uint32_t>(total);
	++b->refCount;
	return b;
}

int EffectPlayer::chooseSource(const Buffer *b)
{
	for (int i = 0; i < SourceCount; ++i)
	{
		ALint state = 0;
		alGetSourcei(sources[playOrder[i]], AL_SOURCE_STATE, &state);
		if (state != AL_PLAYING)
			return i;
	}
	// Every voice busy: the sound cuts off its own most recent instance rather than another sound.
	for (int i = SourceCount - 1; i >= 0; --i)
		if (sourceBuffer[playOrder[i]] == b)
			return i;
	return 0;
}

void EffectPlayer::play(const std::string &name, int volume, int pitch)
{
	Buffer *b = bufferFor(name);
	if (!b)
		return;
	const int position = chooseSource(b);
	const int index = playOrder[position];
	std::rotate(playOrder + position, playOrder + position + 1, playOrder + SourceCount);

	const ALuint source = sources[index];
	Buffer *old = sourceBuffer[index];
	alSourceStop(source);
	if (old != b)
		alSourcei(source, AL_BUFFER, 0);
	release(old);
	// The caller's reference becomes the source's.
	sourceBuffer[index] = b;
	if (old != b)
		alSourcei(source, AL_BUFFER, static_cast<ALint>(b->alBuffer));
	alSourcef(source, AL_GAIN, static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f * 0.8f);
	alSourcef(source, AL_PITCH, static_cast<float>(std::clamp(pitch, 50, 150)) / 100.0f);
	alSourcePlay(source);
	lastStarted = index;
}

void EffectPlayer::stopAll()
{
	for (ALuint s : sources)
		alSourceStop(s);
}
