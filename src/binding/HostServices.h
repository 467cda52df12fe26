#pragma once
// The engine services the scripting host relies on, in one place: the configuration, the message
// box, the engine side of a reset and the terminate acknowledgement.
#include <string>

struct ScriptConfig;

ScriptConfig hostScriptConfig();
// Shows a box with the game title and waits until it is closed (the caller has logged the text).
void hostShowMessageBox(const std::string &text);
// The engine side of a reset: drawables disposed, audio rebuilt, the reset request cleared, the
// last frame held until the reset key is released. A terminate request during the hold throws
// ScriptInterrupt; engine failures throw Exception.
void hostResetEngine();
void hostAcknowledgeTerminate();
