#include "audio/VorbisSource.h"

#include "audio/decoder/OggOpen.h"
#include "core/base/Exception.h"

#include <SDL_endian.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr int bigEndianOutput = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;

// A damaged file could report holes without end; this many in a row count as an error.
constexpr int MaxHolesInARow = 64;
} // namespace

VorbisSource::VorbisSource(SDL_RWops *stream, bool looped) : stream(stream), looped(looped)
{
	if (openOggVorbis(stream, &file) != 0)
	{
		SDL_RWclose(stream);
		throw Exception(Exception::ZEPHError, "Vorbisfile: Cannot read ogg file");
	}
	const vorbis_info *info = ov_info(&file, -1);
	if (!info || info->channels > 2 || info->channels < 1 || info->rate <= 0)
	{
		const bool tooMany = info && info->channels > 2;
		ov_clear(&file);
		SDL_RWclose(stream);
		if (tooMany)
			throw Exception(Exception::ZEPHError, "Cannot handle audio with more than 2 channels");
		throw Exception(Exception::ZEPHError, "Vorbisfile: Cannot read ogg file");
	}
	channels = info->channels;
	rate = static_cast<int>(info->rate);
	bytesPerFrame = channels * 2;
	alFormat = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
	buffer.resize(ChunkBytes);
	if (looped)
		readLoopTags();
}

VorbisSource::~VorbisSource()
{
	ov_clear(&file);
	SDL_RWclose(stream);
}

void VorbisSource::readLoopTags()
{
	const vorbis_comment *comment = ov_comment(&file, -1);
	if (!comment)
		return;
	for (int i = 0; i < comment->comments; ++i)
	{
		const char *text = comment->user_comments[i];
		const int length = comment->comment_lengths ? comment->comment_lengths[i] : 0;
		if (!text || length <= 0)
			continue;
		const std::string entry(text, static_cast<size_t>(length));
		const size_t eq = entry.find('=');
		if (eq == std::string::npos || eq + 1 >= entry.size())
			continue;
		const std::string name = entry.substr(0, eq);
		const long long value = std::strtoll(entry.c_str() + eq + 1, nullptr, 10);
		if (name == "LOOPSTART")
			loopStart = value;
		else if (name == "LOOPLENGTH")
			loopLength = value;
	}
	// Points outside the file would wrap from a frame that never comes, or to one that does not
	// exist: then the whole file loops instead.
	const ogg_int64_t total = ov_pcm_total(&file, -1);
	loopActive =
	    loopStart > 0 && loopLength > 0 && total > 0 && loopStart <= total - loopLength && loopStart <= INT32_MAX;
	if (loopActive)
		loopEnd = loopStart + loopLength;
	else
		loopStart = loopLength = loopEnd = 0;
}

ALDataSource::Status VorbisSource::decodeInto(ALuint alBuffer)
{
	int remaining = ChunkBytes;
	int total = 0;
	int holes = 0;
	Status status = Delivered;
	bool endSeen = false;
	while (remaining > 16)
	{
		int section = 0;
		const long n = ov_read(&file, buffer.data() + total, remaining, bigEndianOutput, 2, 1, &section);
		if (n == OV_HOLE)
		{
			// A gap in the data (a damaged page): what follows still plays.
			if (++holes > MaxHolesInARow)
				return Failed;
			continue;
		}
		holes = 0;
		if (n < 0)
			return Failed;
		if (n == 0)
		{
			if (!looped)
			{
				status = Ended;
			}
			else
			{
				seekTo(0);
				status = WrapDelivered;
			}
			if (total > 0)
				break;
			if (endSeen)
				return Failed;
			endSeen = true;
			continue;
		}
		total += static_cast<int>(n);
		currentFrame += static_cast<uint64_t>(n / bytesPerFrame);
		if (loopActive && currentFrame >= static_cast<uint64_t>(loopEnd))
		{
			// The data ends exactly at the loop end; the next call goes on at the loop start.
			total -= static_cast<int>((currentFrame - static_cast<uint64_t>(loopEnd)) * bytesPerFrame);
			currentFrame = static_cast<uint64_t>(loopStart);
			if (ov_pcm_seek(&file, loopStart) != 0)
				return Failed;
			status = WrapDelivered;
			break;
		}
		remaining -= static_cast<int>(n);
	}
	alBufferData(alBuffer, alFormat, buffer.data(), total, rate);
	return status;
}

uint64_t VorbisSource::seekTo(float seconds)
{
	seconds = clampedSeconds(seconds);
	if (seconds <= 0)
		ov_raw_seek(&file, 0);
	currentFrame = static_cast<uint64_t>(static_cast<double>(rate) * seconds);
	// At or past the loop end the next data would have to wrap at once.
	if (loopActive && currentFrame >= static_cast<uint64_t>(loopEnd))
		currentFrame = static_cast<uint64_t>(loopStart);
	if (ov_pcm_seek(&file, static_cast<ogg_int64_t>(currentFrame)) != 0)
	{
		ov_raw_seek(&file, 0);
		currentFrame = 0;
	}
	return currentFrame;
}
