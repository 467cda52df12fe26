// The ini reader and the command line take outside input: any bytes must give a configuration
// with a supported screen size, never a crash or a hang.
#include "core/GameConfig.h"
#include "core/base/IniFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	// readCommandLine logs a line per run.
	if (!freopen("/dev/null", "w", stdout))
		return 0;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string text(reinterpret_cast<const char *>(data), size);

	std::istringstream in(text);
	IniFile ini;
	const bool parsed = ini.parse(in);
	GameConfig config;
	applyIniKeys(config, ini, parsed);
	if (config.windowWidth < 1 || config.windowHeight < 1 || config.title.empty() || config.version == 0)
		abort();
	if (config.scriptsPath.find('\\') != std::string::npos)
		abort();

	// The same bytes as a command line: words separated by NUL.
	std::vector<std::string> words;
	std::string word;
	for (char c : text)
	{
		if (c == '\0')
		{
			words.push_back(word);
			word.clear();
		}
		else
		{
			word += c;
		}
	}
	words.push_back(word);
	std::vector<char *> argv;
	for (std::string &w : words)
		argv.push_back(w.data());
	argv.push_back(nullptr);
	GameConfig fromArgs;
	readCommandLine(fromArgs, int(words.size()), argv.data());
	if (fromArgs.testMode && fromArgs.battleTest)
		abort();
	iniFileName(fromArgs);
	return 0;
}
