// The central directory of a KVP archive. The first byte chooses what the rest is: when it is odd,
// a whole file; when it is even, a central directory, to which an end record is appended that
// points at it and announces (byte / 2) % 16 entries, so the fuzzer works on the records
// themselves.
#include "ArchiveFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size == 0)
		return 0;
	std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
	if (!(data[0] & 1))
	{
		auto put = [&](uint32_t v, int n) {
			for (int i = 0; i < n; ++i)
				bytes += char(v >> (8 * i));
		};
		const uint32_t count = (data[0] / 2) % 16;
		put(0x06054B50u, 4);
		put(0, 4);
		put(count, 2);
		put(count, 2);
		put(uint32_t(size - 1), 4);
		put(0, 4);
		put(0, 2);
	}
	archivefuzz::run(bytes, "fuzz.kvp");
	return 0;
}
