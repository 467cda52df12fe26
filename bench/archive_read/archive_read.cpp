// Read throughput of one 50 MB file through the game file system: from an encrypted archive
// against the same bytes as a loose file of the game folder, in one run. Prints both rates and
// their ratio (archive / folder); each read is the best of several passes with the files in the
// page cache, so the ratio shows what the archive reader itself costs.
#include "ArchiveWriter.h"
#include "filesystem/FileSystem.h"

#include <SDL_rwops.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr size_t kSize = 50u << 20;
constexpr size_t kChunk = 64u << 10;

double bestSeconds(FileSystem &fsys, const char *path, int passes)
{
	std::vector<char> buf(kChunk);
	double best = 1e9;
	for (int pass = 0; pass < passes; ++pass)
	{
		SDL_RWops ops;
		fsys.openStream(ops, path, false);
		const auto start = std::chrono::steady_clock::now();
		size_t total = 0;
		for (size_t got; (got = SDL_RWread(&ops, buf.data(), 1, kChunk)) > 0;)
			total += got;
		const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		SDL_RWclose(&ops);
		if (total != kSize)
		{
			std::fprintf(stderr, "%s: read %zu bytes, expected %zu\n", path, total, kSize);
			std::exit(1);
		}
		best = std::min(best, s);
	}
	return best;
}
} // namespace

int main(int argc, char **argv)
{
	const int passes = argc > 1 ? std::atoi(argv[1]) : 8;
	const fs::path dir = fs::temp_directory_path() / ("zeph-archive-bench-" + std::to_string(getpid()));
	fs::create_directories(dir / "Plain");

	std::string data(kSize, '\0');
	std::mt19937 gen(1);
	for (size_t i = 0; i < kSize; i += 4)
	{
		const uint32_t v = gen();
		memcpy(&data[i], &v, 4);
	}
	archivewriter::writeFile(dir / "Plain" / "big.bin", data);
	archivewriter::writeFile(dir / "Game.zephad", archivewriter::encrypted(1, {{"Packed/big.bin", data}}));
	data.clear();
	data.shrink_to_fit();

	{
		FileSystem fsys;
		fsys.init(argv[0], true, false);
		fsys.addPath((dir / "Game.zephad").c_str());
		fsys.addPath(dir.c_str());
		fsys.createPathCache();
		// Alternating passes share whatever the machine is doing meanwhile.
		double plain = 1e9, packed = 1e9;
		for (int round = 0; round < passes; ++round)
		{
			plain = std::min(plain, bestSeconds(fsys, "Plain/big.bin", 1));
			packed = std::min(packed, bestSeconds(fsys, "Packed/big.bin", 1));
		}
		const double mb = double(kSize) / (1 << 20);
		std::printf("folder  %8.0f MB/s\narchive %8.0f MB/s\nratio archive/folder %.2f (goal: at least 0.80)\n",
		            mb / plain, mb / packed, plain / packed);
	}
	fs::remove_all(dir);
	return 0;
}
