#pragma once
// The engine services the scripting host relies on, in one place: the configuration, the message
// box, the engine side of a reset and the terminate acknowledgement, all through the thread
// bridge of the render thread.
#include <string>

struct ScriptConfig;
struct ThreadBridge;

// The bridge of the running game; null in processes without one (the interpreter tests).
void setHostBridge(ThreadBridge *bridge);

ScriptConfig hostScriptConfig();
// Shows a box with the game title and waits until it is closed. The event pump also logs the text
// (a box may fail to show); false when there is no pump to ask, and so nothing was shown or logged.
// The wait throws ScriptInterrupt on a terminate request, and with `checkReset` on a reset request.
bool hostShowMessageBox(const std::string &text, bool checkReset);
// The engine side of a reset: drawables disposed, all sound stopped and the audio object rebuilt,
// the reset request cleared, the last frame held until the reset key is released. A terminate request during the hold throws
// ScriptInterrupt; engine failures throw Exception.
void hostResetEngine();
void hostAcknowledgeTerminate();
