/*
 * Builds archives as byte strings in memory. `encrypted` masks names, sizes and contents with
 * stepped keys, either in one running stream or as a table followed by the contents. `kvp` writes
 * ZIP-style records: local headers with their data, then the central directory, then the end
 * records. `readFolder` supplies sorted input and `writeFile` puts the finished bytes on disk.
 */
#include "ArchiveWriter.h"

#include "filesystem/archive/ArchiveFormat.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace archivewriter
{
namespace
{
// Low byte first, whatever the host's byte order; bits above the sixteenth are dropped. The wider
// writers are built on this one, low half first.
void put16(std::string &out, uint32_t v)
{
	out += char(v & 0xFF);
	out += char((v >> 8) & 0xFF);
}

void put32(std::string &out, uint32_t v)
{
	put16(out, v & 0xFFFF);
	put16(out, v >> 16);
}

void put64(std::string &out, uint64_t v)
{
	put32(out, uint32_t(v));
	put32(out, uint32_t(v >> 32));
}

// Byte p of the contents is XORed with byte p % 4 of key word p / 4.
std::string scramble(std::string data, uint32_t key)
{
	for (size_t p = 0; p < data.size(); ++p)
	{
		data[p] = char(uint8_t(data[p]) ^ uint8_t(key >> (8 * (p % 4))));
		if (p % 4 == 3)
			key = archiveStep(key);
	}
	return data;
}

std::string header(uint8_t format)
{
	std::string out(kArchiveMagic, sizeof kArchiveMagic);
	out += char(format);
	return out;
}

std::string deflateRaw(const std::string &data)
{
	z_stream z{};
	// Negative window bits give a raw deflate stream without the zlib header and checksum, as ZIP
	// entries require.
	if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
		throw std::runtime_error("deflateInit2 failed");
	// Room for the worst case, so a single Z_FINISH call can complete the stream.
	std::string out(deflateBound(&z, uLong(data.size())), '\0');
	z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
	z.avail_in = uInt(data.size());
	z.next_out = reinterpret_cast<Bytef *>(out.data());
	z.avail_out = uInt(out.size());
	const int r = deflate(&z, Z_FINISH);
	out.resize(z.total_out);
	// Released before the result is checked, so the throw below does not leak the zlib state.
	deflateEnd(&z);
	if (r != Z_STREAM_END)
		throw std::runtime_error("deflate failed");
	return out;
}

// Traditional PKWARE encryption.
struct Keys
{
	uint32_t k[3] = {305419896u, 591751049u, 878082192u};
	static uint32_t crc(uint32_t c, uint8_t b) { return uint32_t(get_crc_table()[(c ^ b) & 0xFF] ^ (c >> 8)); }
	void update(uint8_t b)
	{
		k[0] = crc(k[0], b);
		k[1] = (k[1] + (k[0] & 0xFF)) * 134775813u + 1;
		k[2] = crc(k[2], uint8_t(k[1] >> 24));
	}
	char encrypt(char plain)
	{
		const uint32_t t = (k[2] | 2) & 0xFFFF; // 32 bits: the product overflows an int
		const char out = char(uint8_t(plain) ^ uint8_t((t * (t ^ 1)) >> 8));
		// The keys advance on the plain byte, after it is encrypted: a reader only has that byte
		// once it has decrypted it.
		update(uint8_t(plain));
		return out;
	}
};

std::string encrypt(const std::string &data, const std::string &password, uint32_t crc)
{
	Keys keys;
	for (char c : password)
		keys.update(uint8_t(c));
	// Eleven fixed bytes and the top byte of the CRC form the 12-byte encryption header. A reader
	// checks the last one to detect a wrong password. The stored size is therefore 12 more than
	// the data's.
	std::string plain = "\x5a\x3c\x96\x11\xe7\x42\x08\xd1\x6b\x2f\x90";
	plain += char(crc >> 24);
	plain += data;
	for (char &c : plain)
		c = keys.encrypt(c);
	return plain;
}

// DOS time counts seconds in steps of two (3 means 6) and years from 1980 (40 means 2020). Being
// constant, the stamps let equal input give equal archives.
constexpr uint16_t kDosTime = (3 << 11) | (4 << 5) | 3; // 03:04:06
constexpr uint16_t kDosDate = (40 << 9) | (1 << 5) | 2; // 2020-01-02
} // namespace

std::string encrypted(int tableFormat, const std::vector<File> &files, uint32_t base)
{
	if (tableFormat == kArchiveTableV1)
	{
		std::string out = header(kArchiveTableV1);
		// One key runs through the whole table: it steps once per size field and once per name
		// byte, so an entry with a 5-byte name moves it 7 steps.
		uint32_t key = kArchiveSeed;
		for (const File &f : files)
		{
			put32(out, uint32_t(f.name.size()) ^ key);
			key = archiveStep(key);
			for (char c : f.name)
			{
				out += char(uint8_t(c) ^ uint8_t(key));
				key = archiveStep(key);
			}
			put32(out, uint32_t(f.data.size()) ^ key);
			key = archiveStep(key);
			// `scramble` steps its own copy of the key, so the next entry goes on from the value
			// used here, however long the contents are.
			out += scramble(f.data, key);
		}
		return out;
	}
	if (tableFormat != kArchiveTableV3)
		throw std::invalid_argument("table format 1 or 3");

	const uint32_t key = archiveTableKey(base);
	const uint8_t keyBytes[4] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
	// Offsets count from the start of the archive, so the table's length must be known before the
	// first entry is written. An entry takes four 32-bit fields plus its name: names of 5 and 3
	// bytes add 21 + 19 = 40.
	uint64_t offset = kArchiveHeaderSize + 4 + 16; // header, base, end record
	for (const File &f : files)
		offset += 16 + f.name.size();
	std::string out = header(kArchiveTableV3), contents;
	put32(out, base);
	uint32_t entryKey = base;
	for (const File &f : files)
	{
		// Each file's key is derived from the previous one, starting at `base`, and is stored in
		// its entry masked with the table key.
		entryKey = archiveStep(entryKey ^ 0xA5A5A5A5u);
		if (offset + contents.size() + f.data.size() > 0xFFFFFFFFu)
			throw std::length_error("a format-3 archive holds at most 4 GiB");
		put32(out, uint32_t(offset + contents.size()) ^ key);
		put32(out, uint32_t(f.data.size()) ^ key);
		put32(out, entryKey ^ key);
		put32(out, uint32_t(f.name.size()) ^ key);
		for (size_t i = 0; i < f.name.size(); ++i)
			out += char(uint8_t(f.name[i]) ^ keyBytes[i % 4]);
		contents += scramble(f.data, entryKey);
	}
	// Masking zero with the key leaves the key itself, so these four fields read back as 0. No
	// real entry has offset 0, as the header comes before the contents.
	for (int i = 0; i < 4; ++i)
		put32(out, key); // offset 0 ends the table
	return out + contents;
}

std::string kvp(const std::vector<KvpFile> &files, bool standardSignatures)
{
	const uint32_t localSig = standardSignatures ? 0x04034B50u : 0x0504CAFEu;
	const uint32_t centralSig = standardSignatures ? 0x02014B50u : 0x0316B0AFu;
	std::string out, central;
	bool anyZip64 = false;
	for (const KvpFile &f : files)
	{
		// Taken over the plain data, before compression and encryption. Encryption comes last, on
		// the compressed bytes, and needs this value for its header.
		const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef *>(f.data.data()), uInt(f.data.size())));
		std::string stored = f.deflate ? deflateRaw(f.data) : f.data;
		if (!f.password.empty())
			stored = encrypt(stored, f.password, crc);
		// A claimed size changes only the recorded number; the stored bytes stay the same.
		const uint64_t size = f.claimedSize ? f.claimedSize : f.data.size();
		// Read before this entry's header is appended, so it is the offset the central directory
		// must point to.
		const uint64_t local = out.size();
		const uint16_t flags = f.password.empty() ? 0 : 1;
		const uint16_t method = f.deflate ? 8 : 0;
		const uint16_t needed = f.zip64 ? 45 : 20;
		anyZip64 = anyZip64 || f.zip64;

		std::string localExtra, centralExtra;
		// Field id 1 carries the 64-bit values: two of them (16 bytes) locally, and a third, the
		// header offset, centrally (24 bytes). The 32-bit fields are then filled with ones to send
		// readers here.
		if (f.zip64)
		{
			put16(localExtra, 1);
			put16(localExtra, 16);
			put64(localExtra, size);
			put64(localExtra, stored.size());
			put16(centralExtra, 1);
			put16(centralExtra, 24);
			put64(centralExtra, size);
			put64(centralExtra, stored.size());
			put64(centralExtra, local);
		}
		const uint32_t size32 = f.zip64 ? 0xFFFFFFFFu : uint32_t(size);
		const uint32_t stored32 = f.zip64 ? 0xFFFFFFFFu : uint32_t(stored.size());

		put32(out, localSig);
		put16(out, needed);
		put16(out, flags);
		put16(out, method);
		put16(out, kDosTime);
		put16(out, kDosDate);
		put32(out, crc);
		put32(out, stored32);
		put32(out, size32);
		put16(out, uint32_t(f.name.size()));
		put16(out, uint32_t(localExtra.size()));
		out += f.name + localExtra + stored;

		const uint32_t mode = f.symlink ? 0120777u : f.directory ? 040755u : 0100644u;
		put32(central, centralSig);
		// The high byte names the host system (0 MS-DOS, 3 Unix), which decides how the external
		// attributes below are read; 20 means ZIP version 2.0.
		put16(central, (f.dosHost ? 0 : 3) << 8 | 20);
		put16(central, needed);
		put16(central, flags);
		put16(central, method);
		put16(central, kDosTime);
		put16(central, kDosDate);
		put32(central, crc);
		put32(central, stored32);
		put32(central, size32);
		put16(central, uint32_t(f.name.size()));
		put16(central, uint32_t(centralExtra.size()));
		put16(central, 0); // comment
		put16(central, 0); // disk
		put16(central, 0); // internal attributes
		// Unix hosts keep the file mode in the upper 16 bits, which is how a link is marked;
		// MS-DOS uses the low byte, where 0x10 is a directory.
		put32(central, f.dosHost ? (f.directory ? 0x10u : 0u) : mode << 16);
		put32(central, f.zip64 ? 0xFFFFFFFFu : uint32_t(local));
		central += f.name + centralExtra;
	}
	const uint64_t cdOffset = out.size();
	out += central;
	if (anyZip64)
	{
		const uint64_t zip64End = out.size();
		put32(out, 0x06064B50u);
		// The length leaves out the signature and this field itself: 2 + 2 + 4 + 4 + 4 * 8 = 44.
		put64(out, 44);
		put16(out, 45);
		put16(out, 45);
		put32(out, 0);
		put32(out, 0);
		put64(out, files.size());
		put64(out, files.size());
		put64(out, central.size());
		put64(out, cdOffset);
		// The locator has a fixed size and sits right before the end record, so a reader can step
		// back to it and find the ZIP64 record's offset.
		put32(out, 0x07064B50u);
		put32(out, 0);
		put64(out, zip64End);
		put32(out, 1);
	}
	put32(out, 0x06054B50u);
	put16(out, 0);
	put16(out, 0);
	// One ZIP64 entry is enough to fill these fields with ones, sending readers to the ZIP64
	// record for the counts, size and offset.
	put16(out, anyZip64 ? 0xFFFF : uint32_t(files.size()));
	put16(out, anyZip64 ? 0xFFFF : uint32_t(files.size()));
	put32(out, anyZip64 ? 0xFFFFFFFFu : uint32_t(central.size()));
	put32(out, anyZip64 ? 0xFFFFFFFFu : uint32_t(cdOffset));
	put16(out, 0);
	return out;
}

std::vector<File> readFolder(const std::filesystem::path &folder, std::vector<File> *links)
{
	namespace fs = std::filesystem;
	std::vector<File> files;
	for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder))
	{
		// Lexically: fs::relative would follow a link to where it points.
		const std::string name = e.path().lexically_relative(folder).generic_string();
		if (e.is_symlink() && links)
			links->push_back({name, fs::read_symlink(e.path()).generic_string()});
		else if (e.is_regular_file())
		{
			std::ifstream in(e.path(), std::ios::binary);
			files.push_back({name, std::string(std::istreambuf_iterator<char>(in), {})});
		}
	}
	// Directory iteration has no specified order; sorting makes the archive independent of the
	// file system.
	auto byName = [](const File &a, const File &b) { return a.name < b.name; };
	std::sort(files.begin(), files.end(), byName);
	if (links)
		std::sort(links->begin(), links->end(), byName);
	return files;
}

void writeFile(const std::filesystem::path &file, const std::string &bytes)
{
	// Written beside the target and renamed, so a failed run never leaves half an archive.
	const std::filesystem::path temp = file.string() + ".part";
	{
		std::ofstream out(temp, std::ios::binary | std::ios::trunc);
		out.write(bytes.data(), std::streamsize(bytes.size()));
		if (!out)
			throw std::runtime_error("cannot write " + temp.string());
	}
	// The block above has ended, so the stream is flushed and closed before the rename.
	std::filesystem::rename(temp, file);
}
} // namespace archivewriter
