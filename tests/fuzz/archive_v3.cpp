// The table of a version-3 encrypted archive, after a valid header.
#include "ArchiveFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	archivefuzz::run(std::string("ZEPHAD\0\3", 8) + std::string(reinterpret_cast<const char *>(data), size),
	                 "fuzz.zeph3a");
	return 0;
}
