#include "filesystem/archive/ArchiveEntryStream.h"

#include "filesystem/archive/ArchiveFormat.h"
#include "filesystem/archive/ArchiveIo.h"

#include <bit>
#include <cstring>
#include <new>

namespace
{
// The key as the bytes of a little-endian word, in this machine's order.
inline uint32_t toLittleEndian(uint32_t key)
{
	if constexpr (std::endian::native == std::endian::little)
		return key;
	return __builtin_bswap32(key);
}

// Runs of 32 words at a time: 32 keys side by side in four vectors of eight, each key stepping
// 32 words ahead at once. A step waits for the multiplication before it, so one chain of keys
// would leave the XOR idle; four chains keep it at memory speed. Returns the bytes done and leaves
// `key` at the next word's key.
typedef uint32_t KeyLanes __attribute__((vector_size(32)));
constexpr int Lanes = 8, Chains = 4;

// XORs one vector of words with one of keys, key bytes in little-endian order.
inline void xorKeys(KeyLanes &words, const KeyLanes &keys)
{
	if constexpr (std::endian::native == std::endian::little)
		words ^= keys;
	else
		for (int l = 0; l < Lanes; ++l)
			words[l] ^= __builtin_bswap32(keys[l]);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
uint64_t
unscrambleBlocks(uint8_t *data, uint64_t length, uint32_t &key)
{
	constexpr uint64_t Block = Chains * sizeof(KeyLanes);
	if (length < Block)
		return 0;
	constexpr ArchiveKeyMap ahead = archiveStepMap(Chains * Lanes);
	KeyLanes k0, k1, k2, k3; // named, not an array: they stay in registers
	uint32_t k = key;
	for (KeyLanes *chain : {&k0, &k1, &k2, &k3})
		for (int l = 0; l < Lanes; ++l, k = archiveStep(k))
			(*chain)[l] = k;
	uint64_t done = 0;
	for (; length - done >= Block; done += Block)
	{
		KeyLanes w0, w1, w2, w3;
		uint8_t *at = data + done;
		memcpy(&w0, at, 32);
		memcpy(&w1, at + 32, 32);
		memcpy(&w2, at + 64, 32);
		memcpy(&w3, at + 96, 32);
		xorKeys(w0, k0);
		xorKeys(w1, k1);
		xorKeys(w2, k2);
		xorKeys(w3, k3);
		memcpy(at, &w0, 32);
		memcpy(at + 32, &w1, 32);
		memcpy(at + 64, &w2, 32);
		memcpy(at + 96, &w3, 32);
		k0 = k0 * ahead.mul + ahead.add;
		k1 = k1 * ahead.mul + ahead.add;
		k2 = k2 * ahead.mul + ahead.add;
		k3 = k3 * ahead.mul + ahead.add;
	}
	key = k0[0];
	return done;
}
} // namespace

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
	i += unscrambleBlocks(data + i, length - i, key);
	for (; length - i >= 4; i += 4)
	{
		uint32_t word;
		memcpy(&word, data + i, 4);
		word ^= toLittleEndian(key);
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
		// The io is this stream's own: after a read it already stands where the next one begins.
		const uint64_t at = s->offset + s->position;
		if (at != s->ioPosition && !s->io->seek(s->io, at))
			return -1;
		uint8_t *out = static_cast<uint8_t *>(buffer);
		uint64_t done = 0;
		PHYSFS_sint64 got = 0;
		while (done < want && (got = s->io->read(s->io, out + done, want - done)) > 0)
			done += uint64_t(got);
		// After a failed read nobody knows where the io stands.
		s->ioPosition = got < 0 ? UINT64_MAX : at + done;
		if (done < want)
		{
			// The archive ends inside the entry (a damaged file, or one cut since it was
			// mounted): a short count would pass for the entry's end, so the read fails whole.
			PHYSFS_setErrorCode(got < 0 ? PHYSFS_ERR_IO : PHYSFS_ERR_CORRUPT);
			return -1;
		}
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
