#include "FsTestSupport.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fstest
{
namespace
{
void put16(std::string &out, uint16_t v)
{
	out += char(v & 0xFF);
	out += char(v >> 8);
}

void put32(std::string &out, uint32_t v)
{
	put16(out, uint16_t(v & 0xFFFF));
	put16(out, uint16_t(v >> 16));
}
} // namespace

void writeZip(const fs::path &file, const std::vector<std::pair<std::string, std::string>> &entries)
{
	std::string body, central;
	for (const auto &entry : entries)
	{
		const std::string &name = entry.first, &data = entry.second;
		const uint32_t crc = crc32(0, reinterpret_cast<const Bytef *>(data.data()), uInt(data.size()));
		const uint32_t offset = uint32_t(body.size());
		auto common = [&](std::string &out) {
			put16(out, 20);   // version needed
			put16(out, 0);    // flags
			put16(out, 0);    // stored
			put16(out, 0);    // time
			put16(out, 0x21); // date: 1980-01-01
			put32(out, crc);
			put32(out, uint32_t(data.size()));
			put32(out, uint32_t(data.size()));
			put16(out, uint16_t(name.size()));
			put16(out, 0); // extra length
		};
		put32(body, 0x04034B50);
		common(body);
		body += name;
		body += data;

		put32(central, 0x02014B50);
		put16(central, 0x0314); // made by: Unix
		common(central);
		put16(central, 0); // comment length
		put16(central, 0); // disk
		put16(central, 0); // internal attributes
		put32(central, 0100644u << 16);
		put32(central, offset);
		central += name;
	}
	std::string end;
	put32(end, 0x06054B50);
	put16(end, 0);
	put16(end, 0);
	put16(end, uint16_t(entries.size()));
	put16(end, uint16_t(entries.size()));
	put32(end, uint32_t(central.size()));
	put32(end, uint32_t(body.size()));
	put16(end, 0);

	fs::create_directories(file.parent_path());
	std::ofstream(file, std::ios::binary) << body << central << end;
}

// Starts at the stream's current position and leaves closing to the caller.
std::string readAll(SDL_RWops &ops)
{
	std::string out;
	char buf[256];
	size_t n;
	while ((n = SDL_RWread(&ops, buf, 1, sizeof(buf))) > 0)
		out.append(buf, n);
	return out;
}
} // namespace fstest
