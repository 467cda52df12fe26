#pragma once
// One opened entry of a KVP archive: a PHYSFS_Io that decrypts and inflates as it reads. Seeking
// backwards in a deflated or encrypted entry reads again from the entry's start. A read that cannot
// give all it asks for below the entry's stated size fails: the entry holds less than it claims.
#include "filesystem/archive/KvpArchive.h"

#include <physfs.h>
#include <zlib.h>

#include <cstdint>
#include <string>

class KvpEntryStream
{
public:
	// The entry must be a file whose data offset is known. Null with the PhysFS error set when
	// the password is missing or wrong, the method unsupported or memory short.
	static PHYSFS_Io *open(PHYSFS_Io *archiveIo, const KvpEntry &entry, const std::string &password);

	~KvpEntryStream();

private:
	struct Ops;
	static constexpr size_t BufferSize = 16384;
	static constexpr uint64_t HeaderSize = 12; // of an encrypted entry

	struct Keys
	{
		uint32_t k0 = 305419896u, k1 = 591751049u, k2 = 878082192u;
		void update(uint8_t plain);
		uint8_t decrypt(uint8_t c);
	};

	const KvpEntry *entry = nullptr;
	PHYSFS_Io *io = nullptr;
	Keys startKeys, keys; // after the encryption header
	z_stream z{};
	bool inflating = false;
	uint64_t consumed = 0; // compressed bytes taken from the archive, after the header
	uint64_t position = 0;
	unsigned char buffer[BufferSize];

	uint64_t dataStart() const { return entry->dataOffset + (entry->encrypted() ? HeaderSize : 0); }
	uint64_t storedLength() const { return entry->compressedSize - (entry->encrypted() ? HeaderSize : 0); }
	bool rewind();
	PHYSFS_sint64 readRaw(uint8_t *out, uint64_t length);
	PHYSFS_sint64 read(uint8_t *out, uint64_t length);
	bool seek(uint64_t target);
};
