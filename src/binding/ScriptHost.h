#pragma once
// How the scripting side of the render thread is started and interrupted. Free of interpreter
// headers; start-up hands `execute` to the render thread as its ScriptEntry.
#include "core/base/ScriptInterrupt.h"

struct ThreadBridge;

class ScriptHost
{
public:
	// Render thread: starts the interpreter, defines the API, runs the game's script collection,
	// reports a fatal script error and shuts the interpreter down. Sets the bridge's terminate
	// acknowledgement before it returns. False when the game failed: the interpreter or the
	// script collection could not start, or a script raised an error other than SystemExit.
	static bool execute(ThreadBridge &bridge);
	// Ends the running script with SystemExit (message " ").
	[[noreturn]] static void terminate();
	// Ends the running script with the reset exception (message " ").
	[[noreturn]] static void reset();
};
