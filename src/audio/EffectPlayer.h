#pragma once
// Sound effects: each sound is decoded whole into one OpenAL buffer, kept in a cache by name under
// a budget of decoded bytes, and played on a fixed set of 32 sources so that effects overlap. A
// sound that decodes to more than MaxSoundBytes is refused with a line in the log, before more than
// that is decoded. Render thread only.
#include "audio/decoder/SoundDecoder.h"

#include <AL/al.h>

#include <cstdint>
#include <map>
#include <string>

class FileSystem;

class EffectPlayer
{
public:
	static constexpr int SourceCount = 32;
	static constexpr uint32_t CacheBudget = 0xA00000;
	// Enough for a voice line of several minutes (see SoundSample::WholeLimit), little enough that
	// decoding it stays well under a second and a few hundred megabytes.
	static constexpr uint32_t MaxSoundBytes = SoundSample::WholeLimit;

	explicit EffectPlayer(FileSystem &fileSystem);
	~EffectPlayer();
	EffectPlayer(const EffectPlayer &) = delete;
	EffectPlayer &operator=(const EffectPlayer &) = delete;

	// Plays `name` (volume 0..100, pitch 50..150). A missing file throws Exception; a file that
	// cannot be decoded logs one line and plays nothing.
	void play(const std::string &name, int volume, int pitch);
	void stopAll();

	// For tests: the cache and the voices.
	bool isCached(const std::string &name) const { return cache.count(name) != 0; }
	uint32_t cachedBytes() const { return cachedTotal; }
	ALuint sourceName(int index) const { return sources[index]; }
	// The source that the last play started, -1 before any.
	int lastSource() const { return lastStarted; }

	struct Buffer;

private:
	Buffer *bufferFor(const std::string &name);
	void unlink(Buffer *b);
	void pushFront(Buffer *b);
	int chooseSource(const Buffer *b);

	FileSystem &fileSystem;
	Buffer *head = nullptr; // most recently used first, circular
	std::map<std::string, Buffer *> cache;
	uint32_t cachedTotal = 0;
	ALuint sources[SourceCount] = {};
	Buffer *sourceBuffer[SourceCount] = {};
	int playOrder[SourceCount] = {};
	int lastStarted = -1;
};
