// Packs a game folder into one archive:
//   zeph-archive zephad|zeph2a|zeph3a FOLDER OUTPUT
//   zeph-archive kvp FOLDER OUTPUT [--deflate] [--password WORD]
// Every regular file below FOLDER goes in under its relative path; a KVP archive keeps symbolic
// links as links.
#include "ArchiveWriter.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace
{
int usage()
{
	std::fputs("usage: zeph-archive zephad|zeph2a|zeph3a FOLDER OUTPUT\n"
	           "       zeph-archive kvp FOLDER OUTPUT [--deflate] [--password WORD]\n",
	           stderr);
	return 2;
}
} // namespace

int main(int argc, char **argv)
{
	if (argc < 4)
		return usage();
	const std::string kind = argv[1];
	try
	{
		std::string bytes;
		if (kind == "zephad" || kind == "zeph2a" || kind == "zeph3a")
		{
			if (argc != 4)
				return usage();
			bytes = archivewriter::encrypted(kind == "zeph3a" ? 3 : 1, archivewriter::readFolder(argv[2]));
		}
		else if (kind == "kvp")
		{
			bool deflate = false;
			std::string password;
			for (int i = 4; i < argc; ++i)
			{
				if (!strcmp(argv[i], "--deflate"))
					deflate = true;
				else if (!strcmp(argv[i], "--password") && i + 1 < argc)
					password = argv[++i];
				else
					return usage();
			}
			std::vector<archivewriter::File> links;
			std::vector<archivewriter::KvpFile> entries;
			for (archivewriter::File &f : archivewriter::readFolder(argv[2], &links))
				entries.emplace_back(f.name, std::move(f.data), deflate, password);
			for (archivewriter::File &l : links)
			{
				entries.emplace_back(l.name, std::move(l.data));
				entries.back().symlink = true;
			}
			bytes = archivewriter::kvp(entries);
		}
		else
		{
			return usage();
		}
		archivewriter::writeFile(argv[3], bytes);
	}
	catch (const std::exception &e)
	{
		std::fprintf(stderr, "zeph-archive: %s\n", e.what());
		return 1;
	}
	return 0;
}
