// The key-binding file: exact bytes, round trip, rejection, and safe replacement.
#include "core/input/BindingFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Each test runs in a fresh working directory, where the binding file lives.
class BindingFileTest : public ::testing::Test
{
protected:
	fs::path oldCwd, dir;

	void SetUp() override
	{
		oldCwd = fs::current_path();
		char pattern[] = "/tmp/zeph-bindings-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		dir = pattern;
		fs::current_path(dir);
	}
	void TearDown() override
	{
		fs::current_path(oldCwd);
		fs::remove_all(dir);
	}

	static void writeFile(const std::string &name, const std::vector<uint8_t> &bytes)
	{
		std::ofstream out(name, std::ios::binary);
		out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
	}
	static std::vector<uint8_t> readFile(const std::string &name)
	{
		std::ifstream in(name, std::ios::binary);
		return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
	}
};

void le32(std::vector<uint8_t> &out, uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		out.push_back(uint8_t(v >> (8 * i)));
}

// A key record written out field by field, independent of the code under test.
void keyRecord(std::vector<uint8_t> &out, uint32_t scancode, uint32_t target)
{
	le32(out, 1);
	le32(out, scancode);
	le32(out, 0);
	le32(out, target);
}

std::vector<uint8_t> header(uint32_t signature, uint32_t version, uint32_t count)
{
	std::vector<uint8_t> out;
	le32(out, signature);
	le32(out, version);
	le32(out, count);
	return out;
}

TEST_F(BindingFileTest, DefaultsAreWrittenByteForByte)
{
	const std::pair<uint32_t, uint32_t> common[] = {
	    {80, 4},   {79, 6},  {82, 8}, {81, 2},  {44, 13}, {40, 13}, {41, 12}, {98, 12},
	    {225, 11}, {27, 12}, {7, 16}, {20, 17}, {26, 18}, {4, 14},  {22, 15},
	};
	for (int version : {1, 2, 3})
	{
		SCOPED_TRACE(version);
		std::vector<std::pair<uint32_t, uint32_t>> keys(std::begin(common), std::end(common));
		if (version == 1)
			keys.insert(keys.end(), {{29, 11}, {6, 13}});
		else
			keys.push_back({29, 13});

		std::vector<uint8_t> expected = header(0x20200301, version, keys.size());
		for (auto [scancode, target] : keys)
			keyRecord(expected, scancode, target);

		ASSERT_TRUE(writeBindingFile(defaultBindings(version), version));
		const std::string name = "settings.cfg" + std::to_string(version);
		EXPECT_EQ(readFile(name), expected);
		EXPECT_EQ(expected.size(), 12u + 16u * (version == 1 ? 17 : 16));
		EXPECT_EQ(expected[0], 0x01);
		EXPECT_EQ(expected[3], 0x20);
		EXPECT_FALSE(fs::exists(name + ".tmp"));
	}
}

TEST_F(BindingFileTest, RoundTripKeepsEveryKindAndOrder)
{
	const std::vector<BindingRecord> records = {
	    BindingRecord::key(511, 29),
	    BindingRecord::joyButton(255, 2),
	    BindingRecord::joyAxis(3, 0, 4),
	    BindingRecord::joyAxis(4, 1, 6),
	    BindingRecord::joyHat(1, 8, 8),
	    BindingRecord::key(0, 0),
	    BindingRecord{},
	};
	ASSERT_TRUE(writeBindingFile(records, 2));
	std::vector<BindingRecord> back;
	ASSERT_TRUE(readBindingFile(2, back));
	EXPECT_EQ(back, records);
	EXPECT_EQ(loadBindings(2), records);
	// Another version's file is a different file.
	EXPECT_EQ(loadBindings(3), defaultBindings(3));
}

TEST_F(BindingFileTest, EmptyFileIsValid)
{
	writeFile("settings.cfg1", header(0x20200301, 1, 0));
	std::vector<BindingRecord> back = defaultBindings(1);
	EXPECT_TRUE(readBindingFile(1, back));
	EXPECT_TRUE(back.empty());
	EXPECT_TRUE(loadBindings(1).empty());
}

TEST_F(BindingFileTest, InvalidFilesAreIgnoredWhole)
{
	auto withRecords = [](std::vector<uint8_t> bytes, std::initializer_list<std::array<uint32_t, 4>> records) {
		for (const auto &r : records)
			for (uint32_t field : r)
				le32(bytes, field);
		return bytes;
	};
	const std::array<uint32_t, 4> good = {1, 44, 0, 13};
	struct Case
	{
		const char *what;
		std::vector<uint8_t> bytes;
	};
	std::vector<uint8_t> truncatedHeader = header(0x20200301, 1, 0);
	truncatedHeader.pop_back();
	std::vector<uint8_t> shortRecord = withRecords(header(0x20200301, 1, 1), {good});
	shortRecord.pop_back();
	std::vector<uint8_t> huge = header(0x20200301, 1, 1025);
	for (int i = 0; i < 1025; ++i)
		for (uint32_t field : good)
			le32(huge, field);

	const Case cases[] = {
	    {"empty file", {}},
	    {"short header", truncatedHeader},
	    {"count over 1024", huge},
	    {"count 0xffffffff", header(0x20200301, 1, 0xffffffffu)},
	    {"wrong signature", withRecords(header(0x20200302, 1, 1), {good})},
	    {"signature byte-swapped", withRecords(header(0x01032020, 1, 1), {good})},
	    {"other version", withRecords(header(0x20200301, 3, 1), {good})},
	    {"fewer records than counted", withRecords(header(0x20200301, 1, 2), {good})},
	    {"short last record", shortRecord},
	    {"scancode 512", withRecords(header(0x20200301, 1, 2), {good, {1, 512, 0, 13}})},
	    {"scancode -1", withRecords(header(0x20200301, 1, 2), {good, {1, 0xffffffffu, 0, 13}})},
	    {"axis direction 2", withRecords(header(0x20200301, 1, 2), {good, {3, 0, 2, 4}})},
	    {"axis direction -1", withRecords(header(0x20200301, 1, 2), {good, {3, 0, 0xffffffffu, 4}})},
	    {"hat position 3", withRecords(header(0x20200301, 1, 2), {good, {4, 0x0300, 0, 8}})},
	    {"hat position 0", withRecords(header(0x20200301, 1, 2), {good, {4, 0x0000, 0, 8}})},
	    {"target 7", withRecords(header(0x20200301, 1, 2), {good, {1, 44, 0, 7}})},
	    {"target 30", withRecords(header(0x20200301, 1, 2), {{2, 0, 0, 30}, good})},
	    {"target -1", withRecords(header(0x20200301, 1, 1), {{0, 0, 0, 0xffffffffu}})},
	    {"kind 5", withRecords(header(0x20200301, 1, 2), {good, {5, 0, 0, 13}})},
	    {"kind -1", withRecords(header(0x20200301, 1, 1), {{0xffffffffu, 0, 0, 13}})},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		writeFile("settings.cfg1", c.bytes);
		std::vector<BindingRecord> out = {BindingRecord::key(4, 14)};
		EXPECT_FALSE(readBindingFile(1, out));
		EXPECT_TRUE(out.empty());
		EXPECT_EQ(loadBindings(1), defaultBindings(1));
		EXPECT_EQ(readFile("settings.cfg1"), c.bytes); // never repaired
	}
}

TEST_F(BindingFileTest, ValidEdgeRecordsAreAccepted)
{
	// Unused source bytes are ignored; kind 0 and joystick buttons check nothing but the target.
	std::vector<uint8_t> bytes = header(0x20200301, 1, 4);
	for (std::array<uint32_t, 4> r : std::initializer_list<std::array<uint32_t, 4>>{
	         {0, 0xdeadbeef, 77, 0}, {2, 0xffffff07, 9, 29}, {4, 0xffff0800, 5, 2}, {3, 0xabcdef01, 1, 6}})
		for (uint32_t field : r)
			le32(bytes, field);
	writeFile("settings.cfg1", bytes);
	std::vector<BindingRecord> out;
	ASSERT_TRUE(readBindingFile(1, out));
	ASSERT_EQ(out.size(), 4u);
	EXPECT_EQ(out[1].index(), 7);
	EXPECT_EQ(out[2].hatPosition(), 8);
	EXPECT_EQ(out[3].direction, 1);
}

TEST_F(BindingFileTest, MissingFileGivesDefaults)
{
	std::vector<BindingRecord> out;
	EXPECT_FALSE(readBindingFile(1, out));
	EXPECT_EQ(loadBindings(1).size(), 17u);
	EXPECT_EQ(loadBindings(2).size(), 16u);
}

TEST_F(BindingFileTest, FailedWriteKeepsTheOldFile)
{
	const std::vector<BindingRecord> old = {BindingRecord::key(44, 13)};
	ASSERT_TRUE(writeBindingFile(old, 1));
	const std::vector<uint8_t> before = readFile("settings.cfg1");

	// The folder has room for the old file but not for the new one, as on a full disk.
	{
		rlimit saved{};
		getrlimit(RLIMIT_FSIZE, &saved);
		rlimit limited = saved;
		limited.rlim_cur = before.size();
		void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
		setrlimit(RLIMIT_FSIZE, &limited);
		EXPECT_FALSE(writeBindingFile(defaultBindings(1), 1));
		EXPECT_FALSE(saveBindings(defaultBindings(1), 1));
		setrlimit(RLIMIT_FSIZE, &saved);
		signal(SIGXFSZ, handler);
	}
	EXPECT_EQ(readFile("settings.cfg1"), before);
	EXPECT_EQ(loadBindings(1), old);
	EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1) << "no temporary file left";

	EXPECT_TRUE(saveBindings(defaultBindings(1), 1));
	EXPECT_EQ(loadBindings(1), defaultBindings(1));
}

TEST_F(BindingFileTest, TooManyRecordsAreNotWritten)
{
	ASSERT_TRUE(writeBindingFile(defaultBindings(3), 3));
	std::vector<BindingRecord> many(1025, BindingRecord::key(4, 14));
	EXPECT_FALSE(writeBindingFile(many, 3));
	EXPECT_EQ(loadBindings(3), defaultBindings(3));
	many.pop_back();
	EXPECT_TRUE(writeBindingFile(many, 3));
	EXPECT_EQ(loadBindings(3), many);
}

TEST(BindingRecordTest, ValidityRules)
{
	struct Case
	{
		BindingRecord record;
		bool valid;
	};
	const Case cases[] = {
	    {BindingRecord::key(511, 13), true},     {BindingRecord::key(512, 13), false},
	    {BindingRecord::key(-1, 13), false},     {BindingRecord::key(0, 0), true},
	    {BindingRecord::joyAxis(0, 1, 2), true}, {BindingRecord::joyAxis(0, 2, 2), false},
	    {BindingRecord::joyHat(0, 4, 2), true},  {BindingRecord::joyHat(0, 6, 2), false},
	    {BindingRecord::key(4, 19), false},      {BindingRecord::key(4, 38), false},
	};
	for (const Case &c : cases)
		EXPECT_EQ(isValidBindingRecord(c.record), c.valid) << c.record.kind << " " << c.record.target;
}
} // namespace
