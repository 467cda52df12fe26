#include "core/input/BindingFile.h"

#include "core/base/LittleEndian.h"
#include "core/base/LogLine.h"
#include "core/base/RegularFile.h"
#include "core/base/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace
{
constexpr int32_t ValidTargets[] = {0, 2, 4, 6, 8, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 25, 26, 27, 28, 29};

void putU32(std::vector<uint8_t> &out, uint32_t value)
{
	uint8_t bytes[4];
	putLE32(bytes, value);
	out.insert(out.end(), bytes, bytes + 4);
}

bool isValidTarget(int32_t target)
{
	for (int32_t valid : ValidTargets)
		if (target == valid)
			return true;
	return false;
}

struct FileCloser
{
	void operator()(FILE *file) const { std::fclose(file); }
};
} // namespace

std::string BindingFile::fileName(int apiVersion)
{
	char name[1024];
	std::snprintf(name, sizeof(name), "settings.cfg%u", unsigned(apiVersion));
	return name;
}

bool isValidBindingRecord(const BindingRecord &record)
{
	if (!isValidTarget(record.target))
		return false;
	switch (record.kind)
	{
	case BindingRecord::None:
	case BindingRecord::JoyButton: return true;
	case BindingRecord::Key: return record.scancode() >= 0 && record.scancode() <= 511;
	case BindingRecord::JoyAxis: return uint32_t(record.direction) <= 1;
	case BindingRecord::JoyHat: {
		const uint8_t position = record.hatPosition();
		return position == 1 || position == 2 || position == 4 || position == 8;
	}
	default: return false;
	}
}

bool parseBindingFile(const uint8_t *data, size_t size, int apiVersion, std::vector<BindingRecord> &out)
{
	out.clear();
	if (size < BindingFile::HeaderSize)
		return false;
	const uint32_t signature = getLE32(data);
	const uint32_t version = getLE32(data + 4);
	const uint32_t count = getLE32(data + 8);
	if (signature != BindingFile::Signature || version != uint32_t(apiVersion) || count > BindingFile::MaxRecords)
		return false;
	// Count is at most 1024, so this cannot overflow.
	if (size - BindingFile::HeaderSize < size_t(count) * BindingRecord::StoredSize)
		return false;

	std::vector<BindingRecord> records;
	records.reserve(count);
	for (uint32_t i = 0; i < count; ++i)
	{
		const BindingRecord record =
		    BindingRecord::load(data + BindingFile::HeaderSize + size_t(i) * BindingRecord::StoredSize);
		if (!isValidBindingRecord(record))
			return false;
		records.push_back(record);
	}
	out = std::move(records);
	return true;
}

bool readBindingFile(int apiVersion, std::vector<BindingRecord> &out)
{
	out.clear();
	std::unique_ptr<FILE, FileCloser> file(openRegularFile(BindingFile::fileName(apiVersion).c_str()));
	if (!file)
		return false;

	// Never more than the largest valid file plus one byte: enough to know the header and whether
	// every announced record is there, without trusting the file's size.
	constexpr size_t Largest = BindingFile::HeaderSize + BindingFile::MaxRecords * BindingRecord::StoredSize;
	std::vector<uint8_t> image(Largest);
	const size_t got = std::fread(image.data(), 1, image.size(), file.get());
	return parseBindingFile(image.data(), got, apiVersion, out);
}

std::vector<BindingRecord> defaultBindings(int apiVersion)
{
	std::vector<BindingRecord> records = {
	    BindingRecord::key(80, ButtonLeft),  // Left
	    BindingRecord::key(79, ButtonRight), // Right
	    BindingRecord::key(82, ButtonUp),    // Up
	    BindingRecord::key(81, ButtonDown),  // Down
	    BindingRecord::key(44, ButtonC),     // Space
	    BindingRecord::key(40, ButtonC),     // Return
	    BindingRecord::key(41, ButtonB),     // Escape
	    BindingRecord::key(98, ButtonB),     // Keypad 0
	    BindingRecord::key(225, ButtonA),    // Left Shift
	    BindingRecord::key(27, ButtonB),     // X
	    BindingRecord::key(7, ButtonZ),      // D
	    BindingRecord::key(20, ButtonL),     // Q
	    BindingRecord::key(26, ButtonR),     // W
	    BindingRecord::key(4, ButtonX),      // A
	    BindingRecord::key(22, ButtonY),     // S
	};
	if (apiVersion == 1)
	{
		records.push_back(BindingRecord::key(29, ButtonA)); // Z
		records.push_back(BindingRecord::key(6, ButtonC));  // C
	}
	else
	{
		records.push_back(BindingRecord::key(29, ButtonC)); // Z
	}
	return records;
}

std::vector<BindingRecord> loadBindings(int apiVersion)
{
	std::vector<BindingRecord> records;
	if (readBindingFile(apiVersion, records))
		return records;
	return defaultBindings(apiVersion);
}

std::vector<uint8_t> serializeBindings(const std::vector<BindingRecord> &records, int apiVersion)
{
	std::vector<uint8_t> image;
	image.reserve(BindingFile::HeaderSize + records.size() * BindingRecord::StoredSize);
	putU32(image, BindingFile::Signature);
	putU32(image, uint32_t(apiVersion));
	putU32(image, uint32_t(records.size()));
	for (const BindingRecord &record : records)
	{
		uint8_t stored[BindingRecord::StoredSize];
		record.store(stored);
		image.insert(image.end(), stored, stored + sizeof(stored));
	}
	return image;
}

bool writeBindingFile(const std::vector<BindingRecord> &records, int apiVersion)
{
	const std::string name = BindingFile::fileName(apiVersion);
	// A file the reader would reject must not replace a good one.
	if (records.size() > BindingFile::MaxRecords)
	{
		LogLine() << "Key bindings not saved to" << name << ": too many records (" << records.size() << ")";
		return false;
	}
	const std::vector<uint8_t> image = serializeBindings(records, apiVersion);
	const int error = replaceFile(name, image.data(), image.size());
	if (error == 0)
		return true;
	LogLine() << "Failed to write the key bindings to" << name << ":" << std::strerror(error);
	return false;
}

bool saveBindings(const std::vector<BindingRecord> &records, int apiVersion)
{
	if (writeBindingFile(records, apiVersion) || writeBindingFile(records, apiVersion))
		return true;
	LogLine() << "Key bindings could not be saved; the previous" << BindingFile::fileName(apiVersion) << "is kept";
	return false;
}
