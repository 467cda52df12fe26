// The central directory of a KVP archive. Most inputs get an end record appended that points at
// the start of the input as the directory, so the fuzzer works on the records themselves; inputs
// whose first byte is odd are taken as whole files.
#include "ArchiveFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string bytes(reinterpret_cast<const char *>(data), size);
	if (size == 0 || !(data[0] & 1))
	{
		auto put = [&](uint32_t v, int n) {
			for (int i = 0; i < n; ++i)
				bytes += char(v >> (8 * i));
		};
		const uint32_t count = size > 1 ? data[1] % 16 : 0;
		put(0x06054B50u, 4);
		put(0, 4);
		put(count, 2);
		put(count, 2);
		put(uint32_t(size), 4);
		put(0, 4);
		put(0, 2);
	}
	archivefuzz::run(bytes, "fuzz.kvp");
	return 0;
}
