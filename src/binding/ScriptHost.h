#pragma once
// How the engine drives the scripting side of the render thread. Free of interpreter headers, so
// engine code (the render thread, the check points of Graphics and Input) can include it.

// Thrown by `ScriptHost::terminate` and `ScriptHost::reset` at a check point. The binding wrapper
// that surrounds every script-called method turns it into `SystemExit` or the reset exception once
// the C++ frames between the check point and the interpreter have unwound.
struct ScriptInterrupt
{
	enum Kind
	{
		Terminate,
		Reset,
	};
	Kind kind;
};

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
