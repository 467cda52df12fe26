#pragma once
// What a check point of the engine throws when a terminate or reset request is pending. The
// binding wrapper that surrounds every script-called method turns it into `SystemExit` or the
// reset exception once the C++ frames between the check point and the interpreter have unwound.
// Engine code throws it without knowing the scripting side.
struct ScriptInterrupt
{
	enum Kind
	{
		Terminate,
		Reset,
	};
	Kind kind;
};
