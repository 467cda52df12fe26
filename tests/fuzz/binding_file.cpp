// The binding file parser on arbitrary bytes: never reads past the input, never accepts a
// record the validity rules reject.
#include "core/input/BindingFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	for (int version : {1, 3})
	{
		std::vector<BindingRecord> records;
		if (!parseBindingFile(data, size, version, records))
		{
			if (!records.empty())
				std::abort();
			continue;
		}
		if (records.size() > BindingFile::MaxRecords)
			std::abort();
		for (const BindingRecord &record : records)
			if (!isValidBindingRecord(record))
				std::abort();
	}
	return 0;
}
