#pragma once
// What the scripting side needs of the game's configuration.
#include <string>

struct ScriptConfig
{
	std::string executableName = "zeph";
	std::string scriptsPath = "Data/Scripts.kqdata";
	int version = 3;
	bool testMode = false;
	bool battleTest = false;
	bool disableAudio = false;
};
