#pragma once
// Bounds the frames queued in the driver: after each frame goes to the window a fence follows
// it, and before a third frame can be queued the oldest fence must have passed. Without this a
// software rasteriser that never has to wait for an image piles up dozens of frames, with their
// memory mapped and freed over and over and the input lag growing. Without fences (GL ES 2.0,
// old GL) it does nothing.
#include "render/gl/GLFunctions.h"

class FrameFences
{
public:
	static constexpr int InFlight = 2;

	FrameFences() = default;
	~FrameFences();
	FrameFences(const FrameFences &) = delete;
	FrameFences &operator=(const FrameFences &) = delete;

	// Call right after a frame was handed to the window.
	void frameQueued();

private:
	GLsync ring[InFlight] = {};
	int next = 0;
};
