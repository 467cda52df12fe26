#pragma once
// Writes the game's archive formats: the encrypted archives (table format 1 for ".zephad" and
// ".zeph2a", 3 for ".zeph3a") and KVP archives. Used by the zeph-archive tool and by the tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace archivewriter
{
struct File
{
	std::string name; // stored as given ('\' and all)
	std::string data;
};

// The bytes of an encrypted archive. `base` is the stored base of a format-3 table.
std::string encrypted(int tableFormat, const std::vector<File> &files, uint32_t base = 0x2468ACE1u);

struct KvpFile
{
	KvpFile(std::string name, std::string data, bool deflate = false, std::string password = {})
	    : name(std::move(name)), data(std::move(data)), deflate(deflate), password(std::move(password))
	{}

	std::string name;
	std::string data; // a link's target path for a symbolic link
	bool deflate = false;
	std::string password; // empty: not encrypted
	bool symlink = false;
	bool directory = false; // `name` should then end in '/'
	bool dosHost = false;   // made on MS-DOS: '\' in names are separators
	bool zip64 = false;     // sizes and offset in the ZIP64 extra field, ZIP64 end records
	uint64_t claimedSize = 0; // when not 0, the uncompressed size the directory records
};

// The bytes of a KVP archive; with `standardSignatures` the same as a plain ZIP file.
std::string kvp(const std::vector<KvpFile> &files, bool standardSignatures = false);

// Every regular file below `folder` (symbolic links too, when `links` is given: their targets
// go there), as '/'-separated relative paths in byte order.
std::vector<File> readFolder(const std::filesystem::path &folder, std::vector<File> *links = nullptr);

void writeFile(const std::filesystem::path &file, const std::string &bytes);
} // namespace archivewriter
