#pragma once
#include <string_view>

// While alive, every loaded entry of the `gl` table goes through a shim that counts its calls and
// forwards to the driver, so a test can check which GL calls a piece of code really issued.
// Create it after the context is current and the entry points are loaded; only one at a time.
class GLCallCounter
{
public:
	GLCallCounter();
	~GLCallCounter();
	GLCallCounter(const GLCallCounter &) = delete;
	GLCallCounter &operator=(const GLCallCounter &) = delete;

	// Calls of the entry point named without the "gl" prefix ("Scissor", "UseProgram") since
	// construction or the last reset. Throws std::invalid_argument for names the table lacks.
	int operator[](std::string_view name) const;
	// Calls of all entry points together.
	int total() const;
	void reset();
};
