#include "core/GameConfig.h"

#include "core/base/IniFile.h"
#include "core/base/LogLine.h"
#include "core/base/RWopsInputStream.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void readCommandLine(GameConfig &config, int argc, char **argv)
{
	config.argv0 = argc > 0 && argv[0] ? argv[0] : "";

	// Only the arguments count: a game installed as ".../test/zeph" must not start in test mode.
	// The first of the three words wins, so at most one flag is set.
	for (int i = 1; i < argc; ++i)
	{
		if (!argv[i])
			continue;
		if (strcmp(argv[i], "test") == 0 || strcmp(argv[i], "debug") == 0)
		{
			config.testMode = true;
			break;
		}
		if (strcmp(argv[i], "btest") == 0)
		{
			config.battleTest = true;
			break;
		}
	}

	// Windows paths reach us too (a launcher, wine), so both separators count.
	const size_t sep = config.argv0.find_last_of("/\\");
	config.executableName = sep == std::string::npos ? config.argv0 : config.argv0.substr(sep + 1);

	LogLine() << marked("ExecutableFile: ") << config.executableName;
}

std::string iniFileName(GameConfig &config)
{
	// Each call cuts one more extension: "Game.v2.exe" becomes "Game.v2", and a second call would
	// return "Game.ini".
	const size_t dot = config.executableName.rfind('.');
	if (dot != std::string::npos)
		config.executableName.erase(dot);
	return config.executableName + ".ini";
}

bool loadIniFile(GameConfig &config)
{
	const std::string path = iniFileName(config);
	RWopsInputStream in(path.c_str());
	if (!in.isOpen())
		return false;

	IniFile ini;
	const bool parsed = ini.parse(in);
	applyIniKeys(config, ini, parsed);
	return true;
}

int parseIniInt(const std::string &value, int fallback)
{
	const char *s = value.c_str();
	char *end = nullptr;
	errno = 0;
	// errno reports a 64-bit overflow; the range test then catches numbers such as 3000000000 that
	// fit long long but not int.
	const long long v = strtoll(s, &end, 10);
	if (end == s || errno == ERANGE || v < INT_MIN || v > INT_MAX)
		return fallback;
	return int(v);
}

namespace
{

void readInt(const IniFile &ini, const char *key, const char *fallback, int &field)
{
	// The fallback serves twice: as text for a missing key, and as a number for a value that does
	// not parse.
	field = parseIniInt(ini.get("Game", key, fallback), parseIniInt(fallback, 0));
}

void readBool(const IniFile &ini, const char *key, const char *fallback, bool &field)
{
	int v = 0;
	readInt(ini, key, fallback, v);
	field = v != 0;
}

// ZEPHVersion: a value that is not a number keeps the default, as for every key, but a number is
// taken only when it is 0 (the default) or names a version. One that does not fit 32 bits is as
// unsupported as 4: it must not pass for "missing" and start the game as version 1.
void readVersion(const IniFile &ini, GameConfig &config)
{
	const std::string text = ini.get("Game", "ZEPHVersion", "0");
	char *end = nullptr;
	errno = 0;
	const long long v = strtoll(text.c_str(), &end, 10);
	if (end == text.c_str())
	{
		config.version = 0;
		return;
	}
	if (errno == ERANGE || v < 0 || v > 3)
	{
		config.version = -1;
		config.unsupportedVersion = text;
		return;
	}
	config.version = int(v);
}

} // namespace

void applyIniKeys(GameConfig &config, const IniFile &ini, bool parsed)
{
	if (parsed)
	{
		config.scriptsPath = ini.get("Game", "Scripts", "Data/Scripts.kqdata");
		config.title = ini.get("Game", "Title", "Untitled");
		readVersion(ini, config);
		config.resourcesPack = ini.get("Game", "ResourcesPack", "");
		readBool(ini, "DisableAudio", "0", config.disableAudio);
		readBool(ini, "ResizableWindow", "1", config.resizableWindow);
		readBool(ini, "SmoothScale", "1", config.smoothScale);
		readBool(ini, "EnableSettings", "1", config.enableSettings);
		readBool(ini, "EnableReset", "1", config.enableReset);
		readBool(ini, "EnableFPS", "1", config.enableFps);
		readInt(ini, "WindowWidth", "0", config.windowWidth);
		readInt(ini, "WindowHeight", "0", config.windowHeight);
		readBool(ini, "NativeFilesystem", "0", config.nativeFilesystem);
	}

	for (char &c : config.scriptsPath)
		if (c == '\\')
			c = '/';

	if (config.title.empty())
		config.title = "Untitled";

	if (config.version == 0)
	{
		config.version = 1;
		if (!config.scriptsPath.empty())
		{
			const size_t dot = config.scriptsPath.rfind('.');
			const std::string tail = dot == std::string::npos ? config.scriptsPath : config.scriptsPath.substr(dot);
			if (tail == ".kwdata")
				config.version = 2;
			else if (tail == ".kwdata2")
				config.version = 3;
		}
	}

	if (config.windowWidth < 1)
		config.windowWidth = defaultWindowWidth(config.version);
	if (config.windowHeight < 1)
		config.windowHeight = defaultWindowHeight(config.version);
}
