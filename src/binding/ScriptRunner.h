#pragma once
// The steps of running a game's script collection, callable one by one (the host runs them in
// order; the interpreter tests run them inside a test process).
#include <ruby.h>

#include <map>
#include <string>

struct ScriptConfig;

// Script tag ("{0003}") -> script name, filled while the scripts run.
using TagMap = std::map<std::string, std::string>;

// The longest text a script may inflate to: a corrupt or hostile collection gives the decode error
// instead of exhausting memory.
inline constexpr size_t kMaxScriptSize = 64u << 20;

// Starts the interpreter on this thread (once per process) with UTF-8 as the default encodings.
// False when it could not start; the caller reports it.
bool startInterpreter(const char *argv0);

// Ends the interpreter started on this thread: a leftover $! is dropped (the cleanup would report
// it as the reason the program ends), every script object's native record is freed, and the
// thread gets its own signal stack back.
void stopInterpreter();

// Inflates a zlib stream of at most kMaxScriptSize bytes into `out`, up to its first zero byte.
// `buffer` only grows and is reused across scripts. False when the data does not inflate.
bool inflateScript(const char *data, size_t size, std::string &buffer, std::string &out);

// Inflates element 2 of every Array entry of the collection into a new String as element 3
// (entries that are not Arrays are skipped). False, after the decode-error box, at the first
// entry whose element 2 is not a String or does not inflate.
bool inflateCollection(VALUE scripts);

// Loads the collection into $ZEPH_SCRIPTS, inflates every entry and runs the scripts in order,
// again from the first after each reset. Returns the exception that ended the run (nil when the
// scripts ended normally or nothing could run; the reasons are shown as message boxes). `failed`
// tells whether the game could not run: the collection was missing or did not load or decode, or
// the engine failed during a reset.
VALUE runGameScripts(const ScriptConfig &config, TagMap &tags, bool &failed);

// The text of the script-error box for an exception caught from a script.
std::string scriptErrorText(VALUE exception, const TagMap &tags);

// Where boxes go: shown and logged (a box that cannot be shown still leaves its log line).
void showMessage(const std::string &text);
