#include "binding/HostServices.h"

#include "audio/Audio.h"
#include "binding/ScriptConfig.h"
#include "binding/ScriptHost.h"
#include "core/EngineState.h"
#include "core/EventPump.h"
#include "core/ThreadBridge.h"
#include "render/frame/Graphics.h"

#include <SDL_timer.h>

namespace
{
ThreadBridge *g_bridge = nullptr;

bool terminating() { return g_bridge && g_bridge->terminateRequest.load(std::memory_order_acquire); }
} // namespace

void setHostBridge(ThreadBridge *bridge) { g_bridge = bridge; }

ScriptConfig hostScriptConfig()
{
	ScriptConfig config;
	if (!g_bridge)
		return config;
	const GameConfig &game = g_bridge->config;
	config.executableName = game.executableName;
	config.scriptsPath = game.scriptsPath;
	if (game.version >= 1 && game.version <= 3)
		config.version = game.version;
	config.testMode = game.testMode;
	config.battleTest = game.battleTest;
	config.disableAudio = game.disableAudio;
	return config;
}

bool hostShowMessageBox(const std::string &text, bool checkReset)
{
	if (!g_bridge || !g_bridge->eventPump)
		return false;
	g_bridge->eventPump->showMessageBox(text.c_str(), 0, checkReset);
	return true;
}

void hostResetEngine()
{
	Graphics *graphics = g_state ? g_state->parts.graphics : nullptr;
	// Every live drawable and bitmap goes, and the screen state starts afresh.
	if (graphics)
		graphics->reset();
	// All music and effects stop; the audio object starts afresh.
	if (g_state && g_state->audio())
		g_state->audio()->reset();
	if (!g_bridge)
		return;
	g_bridge->resetRequest.store(false, std::memory_order_release);
	// One F12 press gives one reset: the last frame stays until the key is let go. Only a
	// terminate request ends the wait early, and then the game.
	if (graphics)
		graphics->presentUntil(g_bridge->resetKeyReleased, false);
	else
		while (!g_bridge->resetKeyReleased.load(std::memory_order_acquire) && !terminating())
			SDL_Delay(10);
	if (terminating())
		ScriptHost::terminate();
}

void hostAcknowledgeTerminate()
{
	if (g_bridge)
		g_bridge->terminateAck.store(true, std::memory_order_release);
}
