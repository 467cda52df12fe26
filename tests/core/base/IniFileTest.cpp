#include "core/GameConfig.h"
#include "core/base/IniFile.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{

IniFile parsed(const std::string &text, bool *ok = nullptr)
{
	std::istringstream in(text);
	IniFile ini;
	const bool r = ini.parse(in);
	if (ok)
		*ok = r;
	return ini;
}

struct LookupCase
{
	const char *name;
	const char *text;
	const char *section;
	const char *key;
	const char *expected; // "<none>" when the default must come back
};

void PrintTo(const LookupCase &c, std::ostream *os) { *os << c.name; }

class IniLookup : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P(IniLookup, FindsValue)
{
	const LookupCase &c = GetParam();
	bool ok = false;
	IniFile ini = parsed(c.text, &ok);
	EXPECT_TRUE(ok);
	EXPECT_EQ(ini.get(c.section, c.key, "<none>"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniLookup,
    ::testing::Values(
        LookupCase{"CapitalSectionLowerKey", "[GAME]\nscripts=Data/S.kwdata\n", "Game", "Scripts", "Data/S.kwdata"},
        LookupCase{"ValueTrimmed", "[Game]\nTitle =  \t My Game \t\n", "game", "title", "My Game"},
        LookupCase{"CRLF", "[Game]\r\nTitle=Crlf\r\nScripts=x\r\n", "Game", "Title", "Crlf"},
        LookupCase{"OnlyOneCRRemovedThenTrimmed", "[Game]\r\nTitle=a\r\r\n", "Game", "Title", "a"},
        LookupCase{"LastLineWithoutLineEnd", "[Game]\nTitle=End", "Game", "Title", "End"},
        LookupCase{"MissingBracketNamesByRest", "[Game Data\nk=v\n", "game data", "k", "v"},
        LookupCase{"MissingBracketCRLF", "[Game\r\nk=v\r\n", "game", "k", "v"},
        LookupCase{"LastBracketEndsName", "[a]b]\nk=v\n", "a]b", "k", "v"},
        LookupCase{"SectionNameNotTrimmed", "[ Game ]\nk=v\n", "Game", "k", "<none>"},
        LookupCase{"KeysBeforeFirstSection", "k=v\n[Game]\n", "", "k", "v"},
        LookupCase{"HashIsComment", "[Game]\n#Title=No\n", "Game", "#Title", "<none>"},
        LookupCase{"SemicolonIsNoComment", "[Game]\n;Title=Yes\n", "Game", ";Title", "Yes"},
        LookupCase{"ShortLineIgnored", "[Game]\na=\n", "Game", "a", "<none>"},
        LookupCase{"ThreeBytesKept", "[Game]\na=b\n", "Game", "a", "b"},
        LookupCase{"SplitAtFirstEquals", "[Game]\nk=a=b\n", "Game", "k", "a=b"},
        LookupCase{"LineWithoutEqualsIgnored", "[Game]\nnothing here\n", "Game", "nothing here", "<none>"},
        LookupCase{"LaterValueWins", "[Game]\nk=1\nK=2\n", "Game", "k", "2"},
        LookupCase{"SectionsMerge", "[Game]\na=1\n[x]\n[GAME]\nb=2\n", "game", "a", "1"},
        LookupCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[Game]\nTitle=Bom\n", "Game", "Title", "Bom"},
        LookupCase{"BomOnlyAtStart", "[Game]\n\xEF\xBB\xBFk=v\n", "Game", "\xEF\xBB\xBFk", "v"},
        LookupCase{"MissingSection", "[Other]\nk=v\n", "Game", "k", "<none>"},
        LookupCase{"NonAsciiBytesKeptAsIs", "[Game]\nTitle=\xC3\x89t\xC3\xA9\n", "Game", "Title", "\xC3\x89t\xC3\xA9"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IniFile, BadStreamFails)
{
	std::istringstream in("[Game]\n");
	in.setstate(std::ios::failbit);
	IniFile ini;
	EXPECT_FALSE(ini.parse(in));
}

struct ConfigCase
{
	const char *name;
	const char *text;
	int version;
	int width;
	int height;
	const char *scripts;
};

void PrintTo(const ConfigCase &c, std::ostream *os) { *os << c.name; }

class IniConfig : public ::testing::TestWithParam<ConfigCase>
{
};

TEST_P(IniConfig, SettlesVersionAndScreen)
{
	const ConfigCase &c = GetParam();
	GameConfig config;
	bool ok = false;
	IniFile ini = parsed(c.text, &ok);
	applyIniKeys(config, ini, ok);
	EXPECT_EQ(config.version, c.version);
	EXPECT_EQ(config.windowWidth, c.width);
	EXPECT_EQ(config.windowHeight, c.height);
	EXPECT_EQ(config.scriptsPath, c.scripts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniConfig,
    ::testing::Values(
        ConfigCase{"Empty", "", 1, 640, 480, "Data/Scripts.kqdata"},
        ConfigCase{"ExtensionGivesVersion3", "[Game]\nZEPHVersion=0\nScripts=Data\\Scripts.kwdata2\n", 3, 544, 416,
                   "Data/Scripts.kwdata2"},
        ConfigCase{"ExtensionGivesVersion2", "[Game]\nScripts=Data/Scripts.kwdata\n", 2, 544, 416,
                   "Data/Scripts.kwdata"},
        ConfigCase{"ExtensionCaseMatters", "[Game]\nScripts=Data/Scripts.KWDATA\n", 1, 640, 480, "Data/Scripts.KWDATA"},
        ConfigCase{"ExtensionOnlyForZero", "[Game]\nZEPHVersion=1\nScripts=Data/Scripts.kwdata\n", 1, 640, 480,
                   "Data/Scripts.kwdata"},
        ConfigCase{"ExplicitVersion3", "[Game]\nZEPHVersion=3\n", 3, 544, 416, "Data/Scripts.kqdata"},
        ConfigCase{"NoDotInPath", "[Game]\nScripts=kwdata2\n", 1, 640, 480, "kwdata2"},
        ConfigCase{"DotInFolderOnly", "[Game]\nScripts=a.kwdata2/b\n", 1, 640, 480, "a.kwdata2/b"},
        ConfigCase{"NegativeWidth", "[Game]\nWindowWidth=-5\n", 1, 640, 480, "Data/Scripts.kqdata"},
        ConfigCase{"SizeGiven", "[Game]\nZEPHVersion=2\nWindowWidth=800\nWindowHeight=600\n", 2, 800, 600,
                   "Data/Scripts.kqdata"},
        ConfigCase{"NumberWithSuffix", "[Game]\nWindowWidth= 1024px\n", 1, 1024, 480, "Data/Scripts.kqdata"},
        ConfigCase{"NotANumberKeepsDefault", "[Game]\nWindowWidth=wide\nZEPHVersion=\n", 1, 640, 480,
                   "Data/Scripts.kqdata"},
        ConfigCase{"HugeNumberKeepsDefault", "[Game]\nWindowWidth=99999999999\nZEPHVersion=2\n", 2, 544, 416,
                   "Data/Scripts.kqdata"},
        ConfigCase{"OtherSectionIgnored", "[Other]\nZEPHVersion=3\n", 1, 640, 480, "Data/Scripts.kqdata"}),
    [](const auto &info) { return std::string(info.param.name); });

// A number other than 0 to 3 is refused, also one too large for 32 bits; a value that is no
// number keeps the default, as for every key.
TEST(IniConfig, VersionOutsideOneToThreeIsRefused)
{
	struct
	{
		const char *value;
		int version;
		const char *unsupported;
	} cases[] = {{"4", -1, "4"},
	             {"99999999999999999999", -1, "99999999999999999999"},
	             {"4294967297", -1, "4294967297"},
	             {"-1", -1, "-1"},
	             {"3", 3, ""},
	             {" 2 ", 2, ""},
	             {"0", 1, ""},
	             {"three", 1, ""}};
	for (const auto &c : cases)
	{
		GameConfig config;
		applyIniKeys(config, parsed(std::string("[Game]\nZEPHVersion=") + c.value + "\n"), true);
		EXPECT_EQ(config.version, c.version) << c.value;
		EXPECT_EQ(config.unsupportedVersion, c.unsupported) << c.value;
	}
}

TEST(IniConfig, BooleansAndStrings)
{
	GameConfig config;
	IniFile ini = parsed("[Game]\nTitle=  Quest  \nDisableAudio=1\nResizableWindow=0\nSmoothScale=0\n"
	                     "EnableSettings=0\nEnableReset=0\nEnableFPS=0\nNativeFilesystem=2\nResourcesPack=pack.zip\n");
	applyIniKeys(config, ini, true);
	EXPECT_EQ(config.title, "Quest");
	EXPECT_TRUE(config.disableAudio);
	EXPECT_FALSE(config.resizableWindow);
	EXPECT_FALSE(config.smoothScale);
	EXPECT_FALSE(config.enableSettings);
	EXPECT_FALSE(config.enableReset);
	EXPECT_FALSE(config.enableFps);
	EXPECT_TRUE(config.nativeFilesystem);
	EXPECT_EQ(config.resourcesPack, "pack.zip");
}

TEST(IniConfig, EmptyTitleBecomesUntitled)
{
	GameConfig config;
	applyIniKeys(config, parsed("[Game]\nTitle=   \n"), true);
	EXPECT_EQ(config.title, "Untitled");
}

TEST(IniConfig, FailedParseKeepsBuiltInValues)
{
	GameConfig config;
	applyIniKeys(config, parsed("[Game]\nScripts=x.kwdata2\nZEPHVersion=3\n"), false);
	EXPECT_EQ(config.scriptsPath, "");
	EXPECT_EQ(config.title, "Untitled");
	EXPECT_EQ(config.version, 1);
	EXPECT_EQ(config.windowWidth, 640);
}

TEST(IniConfig, ParseIntTable)
{
	struct
	{
		const char *text;
		int expected;
	} cases[] = {{"640", 640},       {"  -12", -12},     {"+7", 7},   {"640px", 640},
	             {"", 99},           {"px", 99},         {"- 1", 99}, {"2147483647", 2147483647},
	             {"2147483648", 99}, {"-2147483649", 99}};
	for (const auto &c : cases)
		EXPECT_EQ(parseIniInt(c.text, 99), c.expected) << "'" << c.text << "'";
}

} // namespace
