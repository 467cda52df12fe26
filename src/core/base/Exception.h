#pragma once

// The one error type of engine code. Bindings map `kind` to a script exception class.
struct Exception
{
	enum Kind
	{
		ZEPHError = 0, // general
		FileNotFound,  // 1
		IOError,       // 2
		TypeError,     // 3
		ArgumentError, // 4
		PHYSFSError,   // 5: file-system library
		SDLError,      // 6: SDL and its companion libraries
	};

	Kind kind;
	char msg[512]; // at most 511 characters, longer messages are cut

	Exception(Kind kind, const char *format, ...) __attribute__((format(printf, 3, 4)));

	const char *message() const { return msg; }
};
