// The table of a version-1 encrypted archive, after a valid header. The input is the table in
// plain: the target scrambles it the way the writer does, so the fuzzer works on lengths and
// names rather than on the key stream.
#include "ArchiveFuzz.h"

#include "filesystem/archive/ArchiveFormat.h"

namespace
{
std::string scrambled(std::string t)
{
	uint32_t key = kArchiveSeed;
	size_t at = 0;
	auto word = [&]() {
		uint32_t v = 0;
		for (int i = 0; i < 4; ++i)
		{
			v |= uint32_t(uint8_t(t[at + i])) << (8 * i);
			t[at + i] = char(uint8_t(t[at + i]) ^ uint8_t(key >> (8 * i)));
		}
		at += 4;
		key = archiveStep(key);
		return v;
	};
	while (at + 4 <= t.size())
	{
		const uint32_t nameLength = word();
		for (uint32_t i = 0; i < nameLength && at < t.size(); ++i, ++at)
		{
			t[at] = char(uint8_t(t[at]) ^ uint8_t(key));
			key = archiveStep(key);
		}
		if (at + 4 > t.size())
			break;
		const uint32_t size = word();
		at += std::min<size_t>(size, t.size() - at);
	}
	return t;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string table(reinterpret_cast<const char *>(data), size);
	archivefuzz::run(std::string("ZEPHAD\0\1", 8) + scrambled(table), "fuzz.zephad");
	return 0;
}
