#pragma once
// What the render thread needs of the scripting side: one function that starts the interpreter,
// runs the game's script collection and shuts the interpreter down. Start-up hands the script
// host's entry point over through the thread bridge, so the engine never includes the scripting
// layer. Returns false when the game failed (the interpreter or the script collection could not
// start, or a script raised an error other than SystemExit); sets the bridge's terminate
// acknowledgement before it returns.
struct ThreadBridge;

using ScriptEntry = bool (*)(ThreadBridge &bridge);
