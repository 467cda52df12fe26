#pragma once
// The script-side classes that engine and binding code refer to, made once per interpreter.
#include <ruby.h>

class ScriptData
{
public:
	enum Slot
	{
		ZEPHErrorClass = 0,
		ResetClass = 1, // Reset (API versions 1, 2) or ZEPHReset (version 3)
		PHYSFSErrorClass = 2,
		SDLErrorClass = 3,
		// 4 is not used
		ENOENTClass = 5, // Errno::ENOENT
		IOErrorClass = 6,
		TypeErrorClass = 7,
		ArgumentErrorClass = 8,
		InputButtonCodes = 9, // Hash of Input's button codes (version 3)
		MouseButtonCodes = 10,
		SlotCount = 11,
	};

	VALUE get(Slot slot) const { return values[slot]; }
	// Stores a value and keeps it alive for the interpreter's life.
	void set(Slot slot, VALUE value);

private:
	VALUE values[SlotCount] = {Qnil, Qnil, Qnil, Qnil, Qnil, Qnil, Qnil, Qnil, Qnil, Qnil, Qnil};
};

// The one table of the process, null until `initExceptionClasses` has run.
ScriptData *scriptData();

// Defines ZEPHError, the reset class of the API version, PHYSFSError and SDLError, and fills the
// table (which then is what `scriptData()` returns).
void initExceptionClasses(int apiVersion);
