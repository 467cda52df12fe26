#pragma once
// The configuration of the process: built once on the main thread from the command line and the
// game's ini file. The thread bridge keeps a copy, which is the one the render thread reads and,
// for a few fields, changes while the game runs.
#include <string>

class IniFile;

struct GameConfig
{
	int version = 0;
	std::string executableName;
	std::string fontFile = "Default.ttf";
	bool resizableWindow = true;
	bool fixedAspectRatio = true;
	bool smoothScale = true;
	bool vsync = false;
	bool frameSkip = false;
	int windowWidth = 0;
	int windowHeight = 0;
	bool enableReset = true;
	bool enableSettings = true;
	bool enableFps = true;
	bool disableAudio = false;
	std::string resourcesPack;
	std::string argv0;
	bool nativeFilesystem = false;
	bool testMode = false;
	bool battleTest = false;
	std::string scriptsPath;
	std::string title;
	// ZEPHVersion as written in the ini file when it is a number other than 0, 1, 2 and 3 (the
	// game is refused); empty otherwise.
	std::string unsupportedVersion;
};

// Fills argv0, testMode, battleTest and executableName, and logs the executable name.
void readCommandLine(GameConfig &config, int argc, char **argv);

// The ini file's name in the working directory: the executable name up to its last '.', and
// ".ini". Cuts `executableName` there as a side effect, as the archive name is built from it too.
std::string iniFileName(GameConfig &config);

// Reads "<name>.ini" from the working directory. False when it cannot be opened.
bool loadIniFile(GameConfig &config);

// The window size of an API version when the ini file names none: its screen size.
inline int defaultWindowWidth(int version) { return version == 1 ? 640 : 544; }
inline int defaultWindowHeight(int version) { return version == 1 ? 480 : 416; }

// Stores the keys of section "Game" (only when the parse succeeded), then settles the scripts
// path, title, API version and screen size whatever the parse gave.
void applyIniKeys(GameConfig &config, const IniFile &ini, bool parsed);

// Reads a decimal integer the way the ini values are meant: leading blanks and a sign, then
// digits up to the first other character ("640px" is 640). `fallback` when there is no number
// or it does not fit 32 bits.
int parseIniInt(const std::string &value, int fallback);
