#pragma once
// The platform's handle of a window, kept apart because the system headers it needs (X11's)
// define names that clash with the engine's own.
#include <SDL_video.h>

#include <cstdint>

// The X11 window id (or 0 where the window system has no handle to give).
uint64_t nativeWindowHandle(SDL_Window *window);
