#include "filesystem/archive/KvpEntryStream.h"

#include "filesystem/archive/ArchiveIo.h"

#include <algorithm>
#include <new>

namespace
{
// One table step of CRC-32, without the inversions that zlib's crc32() makes before and after,
// which the key update must not have.
uint32_t crcByte(uint32_t crc, uint8_t b)
{
	static const z_crc_t *table = get_crc_table();
	return table[(crc ^ b) & 0xFF] ^ (crc >> 8);
}
} // namespace

// The order matters: k1 takes in the new k0, and k2 the top byte of the new k1.
void KvpEntryStream::Keys::update(uint8_t plain)
{
	k0 = crcByte(k0, plain);
	k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
	k2 = crcByte(k2, uint8_t(k1 >> 24));
}

// The plain byte feeds the keys for the next one, so bytes must pass exactly once and in order.
// With k2 at 0x34567890, t is 0x7892 and t * (t ^ 1) is 952740822, whose second lowest byte, 0xAB,
// is XORed with c.
uint8_t KvpEntryStream::Keys::decrypt(uint8_t c)
{
	const uint32_t t = (k2 | 2) & 0xFFFF; // 32 bits: the product overflows an int
	const uint8_t plain = c ^ uint8_t((t * (t ^ 1)) >> 8);
	update(plain);
	return plain;
}

KvpEntryStream::~KvpEntryStream()
{
	// The flag is set only once inflateInit2 has succeeded, so a half-built stream can be deleted
	// too.
	if (inflating)
		inflateEnd(&z);
	if (io)
		io->destroy(io);
}

bool KvpEntryStream::rewind()
{
	// startKeys already account for the encryption header, which is not read again. Leftover input
	// is dropped below because it belongs to the old position.
	keys = startKeys;
	consumed = 0;
	position = 0;
	z.avail_in = 0;
	return !inflating || inflateReset(&z) == Z_OK;
}

// The entry's stored bytes from `consumed` on, decrypted: all of them up to the end of the stored
// data, or a failure.
PHYSFS_sint64 KvpEntryStream::readRaw(uint8_t *out, uint64_t length)
{
	length = std::min(length, storedLength() - consumed);
	if (length == 0)
		return 0;
	if (!io->seek(io, dataStart() + consumed))
		return -1;
	uint64_t done = 0;
	PHYSFS_sint64 got = 0;
	while (done < length && (got = io->read(io, out + done, length - done)) > 0)
		done += uint64_t(got);
	if (done < length)
	{
		// The archive ends inside the entry (a damaged file, or one cut since it was mounted): a
		// short count would pass for the entry's end, so the read fails whole.
		PHYSFS_setErrorCode(got < 0 ? PHYSFS_ERR_IO : PHYSFS_ERR_CORRUPT);
		return -1;
	}
	if (entry->encrypted())
		for (uint64_t i = 0; i < done; ++i)
			out[i] = keys.decrypt(out[i]);
	consumed += done;
	return PHYSFS_sint64(done);
}

PHYSFS_sint64 KvpEntryStream::read(uint8_t *out, uint64_t length)
{
	length = std::min(length, entry->size - position);
	if (length == 0)
		return 0;
	if (!inflating)
	{
		const PHYSFS_sint64 got = readRaw(out, length);
		if (got > 0)
			position += uint64_t(got);
		return got;
	}

	z.next_out = out;
	z.avail_out = uInt(std::min<uint64_t>(length, 1u << 30));
	const uInt wanted = z.avail_out;
	bool readFailed = false;
	while (z.avail_out)
	{
		if (z.avail_in == 0)
		{
			const PHYSFS_sint64 got = readRaw(buffer, BufferSize);
			readFailed = got < 0;
			if (got <= 0)
				break;
			z.next_in = buffer;
			z.avail_in = uInt(got);
		}
		const int r = inflate(&z, Z_SYNC_FLUSH);
		if (r == Z_STREAM_END || (r != Z_OK && r != Z_BUF_ERROR))
			break;
	}
	const uint64_t done = wanted - z.avail_out;
	// The inflater has moved on by what it gave out, whether or not the read succeeds.
	position += done;
	if (done < wanted)
	{
		// The stream ends, breaks off or goes bad before the entry's stated size: the entry holds
		// less than it claims, and a short count would pass for its end.
		if (!readFailed)
			PHYSFS_setErrorCode(PHYSFS_ERR_CORRUPT);
		return -1;
	}
	return PHYSFS_sint64(done);
}

bool KvpEntryStream::seek(uint64_t target)
{
	if (target > entry->size)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
		return false;
	}
	// Plain stored bytes map one to one to the contents, so both counters can jump.
	if (!inflating && !entry->encrypted())
	{
		position = consumed = target;
		return true;
	}
	if (target < position && !rewind())
		return false;
	// Decodes into a scratch buffer: going from 0 to 10000 takes reads of 4096, 4096 and 1808
	// bytes when none comes up short.
	while (position < target)
	{
		uint8_t skip[4096];
		if (read(skip, std::min<uint64_t>(sizeof skip, target - position)) <= 0)
			return false;
	}
	return true;
}

struct KvpEntryStream::Ops
{
	static KvpEntryStream *of(PHYSFS_Io *io) { return static_cast<KvpEntryStream *>(io->opaque); }
	static PHYSFS_sint64 read(PHYSFS_Io *self, void *buffer, PHYSFS_uint64 length)
	{
		return of(self)->read(static_cast<uint8_t *>(buffer), length);
	}
	static int seek(PHYSFS_Io *self, PHYSFS_uint64 target) { return of(self)->seek(target); }
	static PHYSFS_sint64 tell(PHYSFS_Io *self) { return PHYSFS_sint64(of(self)->position); }
	static PHYSFS_sint64 length(PHYSFS_Io *self) { return PHYSFS_sint64(of(self)->entry->size); }
	static PHYSFS_Io *duplicate(PHYSFS_Io *self);
	static void destroy(PHYSFS_Io *self)
	{
		delete of(self);
		PHYSFS_getAllocator()->Free(self);
	}
};

PHYSFS_Io *KvpEntryStream::open(PHYSFS_Io *archiveIo, const KvpEntry &entry, const std::string &password)
{
	if (entry.method != 0 && entry.method != 8)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_UNSUPPORTED);
		return nullptr;
	}
	if (entry.encrypted() && (password.empty() || entry.compressedSize < HeaderSize))
	{
		PHYSFS_setErrorCode(password.empty() ? PHYSFS_ERR_BAD_PASSWORD : PHYSFS_ERR_CORRUPT);
		return nullptr;
	}
	auto *s = new (std::nothrow) KvpEntryStream;
	if (!s)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
		return nullptr;
	}
	s->entry = &entry;
	s->io = archiveIo->duplicate(archiveIo);
	if (!s->io)
	{
		delete s;
		return nullptr;
	}

	if (entry.encrypted())
	{
		// The standard check: the 12th decrypted header byte is the top byte of the CRC, or of the
		// DOS time when the sizes follow in a data descriptor.
		for (char c : password)
			s->startKeys.update(uint8_t(c));
		uint8_t header[HeaderSize];
		if (!s->io->seek(s->io, entry.dataOffset) || !archiveio::readExact(s->io, header, HeaderSize))
		{
			delete s;
			PHYSFS_setErrorCode(PHYSFS_ERR_CORRUPT);
			return nullptr;
		}
		// Decrypting the header also moves startKeys past it, to the state where rewind and
		// duplicate begin.
		for (uint8_t &b : header)
			b = s->startKeys.decrypt(b);
		const uint8_t check = (entry.flags & 8) ? uint8_t(entry.dosTime >> 8) : uint8_t(entry.crc >> 24);
		if (header[HeaderSize - 1] != check)
		{
			delete s;
			PHYSFS_setErrorCode(PHYSFS_ERR_BAD_PASSWORD);
			return nullptr;
		}
	}
	s->keys = s->startKeys;

	if (entry.method == 8)
	{
		// Negative window bits select raw deflate data, as ZIP entries have no zlib header.
		if (inflateInit2(&s->z, -MAX_WBITS) != Z_OK)
		{
			delete s;
			PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
			return nullptr;
		}
		s->inflating = true;
	}

	PHYSFS_Io *io = archiveio::makeIo<Ops>(s);
	if (!io)
	{
		delete s;
		PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
	}
	return io;
}

PHYSFS_Io *KvpEntryStream::Ops::duplicate(PHYSFS_Io *self)
{
	KvpEntryStream *s = of(self);
	// A copy starts over with the same keys and catches up to this stream's position.
	auto *copy = new (std::nothrow) KvpEntryStream;
	if (!copy)
	{
		PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
		return nullptr;
	}
	copy->entry = s->entry;
	copy->startKeys = copy->keys = s->startKeys;
	copy->io = s->io->duplicate(s->io);
	if (!copy->io || (s->inflating && inflateInit2(&copy->z, -MAX_WBITS) != Z_OK))
	{
		delete copy;
		return nullptr;
	}
	copy->inflating = s->inflating;
	PHYSFS_Io *io = archiveio::makeIo<Ops>(copy);
	if (!io || !copy->seek(s->position))
	{
		// Only the record is freed here: its destroy would delete copy as well, and copy is
		// deleted below.
		if (io)
			PHYSFS_getAllocator()->Free(io);
		delete copy;
		return nullptr;
	}
	return io;
}
