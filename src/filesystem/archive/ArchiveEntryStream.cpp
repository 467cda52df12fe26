#include "filesystem/archive/ArchiveEntryStream.h"

#include "filesystem/archive/ArchiveFormat.h"
#include "filesystem/archive/ArchiveIo.h"

#include <cstring>
#include <new>

uint32_t ArchiveEntryStream::unscramble(uint8_t *data, uint64_t length, uint64_t position, uint32_t key)
{
	uint64_t i = 0;
	// The rest of a word the read starts inside.
	for (; i < length && (position & 3); ++i, ++position)
	{
		data[i] ^= uint8_t(key >> (8 * (position & 3)));
		if ((position & 3) == 3)
			key = archiveStep(key);
	}
	// Whole words, each a little-endian u32 XORed with one key.
	for (; length - i >= 4; i += 4)
	{
		const uint8_t k[4] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
		uint32_t word, mask;
		memcpy(&word, data + i, 4);
		memcpy(&mask, k, 4);
		word ^= mask;
		memcpy(data + i, &word, 4);
		key = archiveStep(key);
	}
	// The start of a word the read ends inside: its key is not used up yet.
	for (uint64_t b = 0; i < length; ++i, ++b)
		data[i] ^= uint8_t(key >> (8 * b));
	return key;
}

struct ArchiveEntryStream::Ops
{
	static ArchiveEntryStream *of(PHYSFS_Io *io) { return static_cast<ArchiveEntryStream *>(io->opaque); }

	static PHYSFS_sint64 read(PHYSFS_Io *self, void *buffer, PHYSFS_uint64 length)
	{
		ArchiveEntryStream *s = of(self);
		const uint64_t want = length < s->size - s->position ? length : s->size - s->position;
		if (want == 0)
			return 0;
		if (!s->io->seek(s->io, s->offset + s->position))
			return -1;
		uint8_t *out = static_cast<uint8_t *>(buffer);
		uint64_t done = 0;
		while (done < want)
		{
			const PHYSFS_sint64 got = s->io->read(s->io, out + done, want - done);
			if (got < 0 && done == 0)
				return -1;
			if (got <= 0)
				break;
			done += uint64_t(got);
		}
		// Only the bytes really read are unscrambled, counted and handed out.
		s->key = unscramble(out, done, s->position, s->key);
		s->position += done;
		return PHYSFS_sint64(done);
	}

	static int seek(PHYSFS_Io *self, PHYSFS_uint64 target)
	{
		ArchiveEntryStream *s = of(self);
		if (target > s->size)
		{
			PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
			return 0;
		}
		if (target < s->position)
			s->key = archiveAdvance(s->startKey, target / 4);
		else
			s->key = archiveAdvance(s->key, target / 4 - s->position / 4);
		s->position = target;
		return 1;
	}

	static PHYSFS_sint64 tell(PHYSFS_Io *self) { return PHYSFS_sint64(of(self)->position); }
	static PHYSFS_sint64 length(PHYSFS_Io *self) { return PHYSFS_sint64(of(self)->size); }

	static PHYSFS_Io *duplicate(PHYSFS_Io *self)
	{
		ArchiveEntryStream *s = of(self);
		PHYSFS_Io *copy = ArchiveEntryStream::open(s->io, ArchiveEntry{s->offset, s->size, s->startKey});
		if (copy)
		{
			of(copy)->key = s->key;
			of(copy)->position = s->position;
		}
		return copy;
	}

	static void destroy(PHYSFS_Io *self)
	{
		ArchiveEntryStream *s = of(self);
		s->io->destroy(s->io);
		delete s;
		PHYSFS_getAllocator()->Free(self);
	}
};

PHYSFS_Io *ArchiveEntryStream::open(PHYSFS_Io *archiveIo, const ArchiveEntry &entry)
{
	PHYSFS_Io *own = archiveIo->duplicate(archiveIo);
	if (!own)
		return nullptr;
	auto *s = new (std::nothrow) ArchiveEntryStream;
	PHYSFS_Io *io = s ? archiveio::makeIo<Ops>(s) : nullptr;
	if (!io)
	{
		delete s;
		own->destroy(own);
		PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
		return nullptr;
	}
	s->offset = entry.offset;
	s->size = entry.size;
	s->startKey = s->key = entry.key;
	s->io = own;
	return io;
}
