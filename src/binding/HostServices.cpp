#include "binding/HostServices.h"

#include "binding/ScriptConfig.h"
#include "core/EngineState.h"

#include <SDL_messagebox.h>

ScriptConfig hostScriptConfig()
{
	ScriptConfig config;
	if (g_apiVersion >= 1 && g_apiVersion <= 3)
		config.version = g_apiVersion;
	return config;
}

void hostShowMessageBox(const std::string &text)
{
	// Fails at once where there is no display; the text is in the log already.
	SDL_ShowSimpleMessageBox(0, "zeph", text.c_str(), nullptr);
}

void hostResetEngine() {}

void hostAcknowledgeTerminate() {}
