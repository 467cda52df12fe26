#pragma once
#include <SDL.h>
#include <cstdint>
#include <vector>

// A hidden window with a current GL context and the entry points loaded, for tests that draw.
// Runs under SDL_VIDEODRIVER=offscreen (llvmpipe), so it needs no display.
class GLTestContext
{
public:
	enum Profile
	{
		Desktop,
		ES2
	};
	explicit GLTestContext(Profile profile = Desktop, int width = 64, int height = 64);
	~GLTestContext();

	bool ok() const { return context != nullptr; }
	const char *error() const { return err; }
	SDL_Window *sdlWindow() const { return window; }

	// RGBA bytes of the bound read framebuffer, rows bottom-up as GL returns them.
	static std::vector<uint8_t> readPixels(int x, int y, int w, int h);

private:
	SDL_Window *window = nullptr;
	SDL_GLContext context = nullptr;
	const char *err = "";
};
