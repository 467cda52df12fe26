#include "core/GameConfig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

struct CommandLineCase
{
	const char *name;
	std::vector<std::string> args;
	bool testMode;
	bool battleTest;
	const char *executableName;
};

// GoogleTest calls this to print a parameter; without it a failure would show the struct's raw
// bytes.
void PrintTo(const CommandLineCase &c, std::ostream *os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLine, ReadsFlagsAndName)
{
	const CommandLineCase &c = GetParam();
	// argv needs writable characters, so the strings are copied. The copies must outlive argv,
	// which only points into them.
	std::vector<std::string> storage = c.args;
	std::vector<char *> argv;
	for (std::string &s : storage)
		argv.push_back(s.data());
	argv.push_back(nullptr);

	GameConfig config;
	::testing::internal::CaptureStdout();
	readCommandLine(config, int(storage.size()), argv.data());
	const std::string log = ::testing::internal::GetCapturedStdout();

	EXPECT_EQ(config.testMode, c.testMode);
	EXPECT_EQ(config.battleTest, c.battleTest);
	EXPECT_EQ(config.executableName, c.executableName);
	EXPECT_EQ(config.argv0, c.args[0]);
	EXPECT_EQ(log, std::string("\xA1\xF9 ExecutableFile:  ") + c.executableName + " \n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(CommandLineCase{"Plain", {"/usr/games/zeph"}, false, false, "zeph"},
                      CommandLineCase{"Test", {"./zeph", "test"}, true, false, "zeph"},
                      CommandLineCase{"Debug", {"zeph", "debug"}, true, false, "zeph"},
                      CommandLineCase{"BattleTest", {"zeph", "btest"}, false, true, "zeph"},
                      CommandLineCase{"FirstWordWins", {"zeph", "btest", "test"}, false, true, "zeph"},
                      CommandLineCase{"FirstWordWinsOther", {"zeph", "x", "debug", "btest"}, true, false, "zeph"},
                      CommandLineCase{"CapitalsSetNothing", {"zeph", "TEST", "BTest"}, false, false, "zeph"},
                      CommandLineCase{"ProgramPathIsNoWord", {"test"}, false, false, "test"},
                      CommandLineCase{"FolderNamedTest", {"/games/test/btest"}, false, false, "btest"},
                      CommandLineCase{"WindowsPath", {"C:\\Games\\Quest\\Game.exe"}, false, false, "Game.exe"},
                      CommandLineCase{"MixedSeparators", {"C:\\a/b\\c/Game"}, false, false, "Game"},
                      CommandLineCase{"TrailingSeparator", {"/games/"}, false, false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// With a count of 0 the null argv must not be read.
TEST(CommandLine, NoArgumentsAtAll)
{
	GameConfig config;
	::testing::internal::CaptureStdout();
	readCommandLine(config, 0, nullptr);
	::testing::internal::GetCapturedStdout();
	EXPECT_EQ(config.executableName, "");
	EXPECT_FALSE(config.testMode);
}

TEST(IniName, CutAtLastDot)
{
	struct
	{
		const char *exe;
		const char *ini;
		const char *cut;
	} cases[] = {{"zeph", "zeph.ini", "zeph"},
	             {"Game.exe", "Game.ini", "Game"},
	             {"my.game.exe", "my.game.ini", "my.game"},
	             {".hidden", ".ini", ""}};
	for (const auto &c : cases)
	{
		GameConfig config;
		config.executableName = c.exe;
		EXPECT_EQ(iniFileName(config), c.ini) << c.exe;
		EXPECT_EQ(config.executableName, c.cut) << c.exe;
	}
}

} // namespace
