// The table of a version-1 encrypted archive, after a valid header.
#include "ArchiveFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	archivefuzz::run(std::string("ZEPHAD\0\1", 8) + std::string(reinterpret_cast<const char *>(data), size), "fuzz.zephad");
	return 0;
}
