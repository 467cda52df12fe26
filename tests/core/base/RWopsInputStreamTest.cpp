#include "core/GameConfig.h"
#include "core/base/RWopsInputStream.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class TempDir : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char tmpl[] = "/tmp/zeph-rwops-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
	}
	void TearDown() override { fs::remove_all(dir); }

	fs::path write(const std::string &name, const std::string &text)
	{
		const fs::path p = dir / name;
		std::ofstream(p, std::ios::binary) << text;
		return p;
	}

	fs::path dir;
};

using RWopsInputStreamTest = TempDir;

TEST_F(RWopsInputStreamTest, ReadsAcrossManyRefills)
{
	std::string text;
	for (int i = 0; i < 400; ++i)
		text += "key" + std::to_string(i) + "=value " + std::to_string(i * 7) + "\r\n";
	const fs::path p = write("long.ini", text);

	RWopsInputStream in(p.c_str());
	ASSERT_TRUE(in.isOpen());
	std::stringstream all;
	all << in.rdbuf();
	EXPECT_EQ(all.str(), text);
}

TEST_F(RWopsInputStreamTest, PutBackWorksAcrossARefill)
{
	std::string text(600, 'a');
	for (size_t i = 0; i < text.size(); ++i)
		text[i] = char('a' + i % 26);
	const fs::path p = write("put.txt", text);

	RWopsInputStream in(p.c_str());
	char buf[250];
	in.read(buf, sizeof(buf)); // past the first fill of the buffer
	ASSERT_TRUE(in.good());
	for (int i = 0; i < 8; ++i)
		ASSERT_TRUE(in.unget()) << "put-back " << i;
	EXPECT_EQ(in.get(), text[250 - 8]);
}

TEST_F(RWopsInputStreamTest, MissingFileIsNotGood)
{
	RWopsInputStream in((dir / "nothing.ini").c_str());
	EXPECT_FALSE(in.isOpen());
	EXPECT_FALSE(in.good());
	EXPECT_EQ(in.get(), std::char_traits<char>::eof());
}

TEST_F(RWopsInputStreamTest, EmptyFileIsOpenAndEmpty)
{
	const fs::path p = write("empty.ini", "");
	RWopsInputStream in(p.c_str());
	EXPECT_TRUE(in.isOpen());
	EXPECT_EQ(in.get(), std::char_traits<char>::eof());
}

using LoadIniFileTest = TempDir;

// The ini is looked for in the working directory, named after the executable.
TEST_F(LoadIniFileTest, ReadsIniOfTheWorkingDirectory)
{
	write("Quest.ini", "\xEF\xBB\xBF[Game]\r\nTitle=Long Quest\r\nScripts=Data\\Scripts.kwdata\r\n");
	const fs::path old = fs::current_path();
	fs::current_path(dir);

	GameConfig config;
	config.executableName = "Quest.exe";
	const bool loaded = loadIniFile(config);
	GameConfig missing;
	missing.executableName = "Other";
	const bool loadedMissing = loadIniFile(missing);
	fs::current_path(old);

	ASSERT_TRUE(loaded);
	EXPECT_EQ(config.executableName, "Quest");
	EXPECT_EQ(config.title, "Long Quest");
	EXPECT_EQ(config.scriptsPath, "Data/Scripts.kwdata");
	EXPECT_EQ(config.version, 2);
	EXPECT_EQ(config.windowWidth, 544);
	EXPECT_FALSE(loadedMissing);
}

} // namespace
