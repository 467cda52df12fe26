#pragma once
// The part of a window's state that both window classes keep alike. Each class's private part
// derives from it, so its drawing code reads these fields as its own, and WindowBase's accessors
// reach them without knowing which class they serve.
#include "render/draw/Quad.h"
#include "render/value/Rect.h"
#include "scene/BorrowedBitmap.h"
#include "scene/Level.h"

#include <cstdint>
#include <memory>

struct WindowState
{
	BorrowedBitmap windowskin, contents;
	std::shared_ptr<Rect> cursorRect = std::make_shared<Rect>();
	bool active = true, pause = false;
	int x = 0, y = 0, ox = 0, oy = 0;
	Level opacity, backOpacity, contentsOpacity;
	Quad contentsQuad;
	uint8_t pauseFadeIn = 0, pauseFrame = 0;
	// Arrows and pause sign are laid anew before they are drawn next.
	bool controlsDirty = true;

	explicit WindowState(int x = 0, int y = 0) : x(x), y(y)
	{
		// Arrows drawn for contents that are gone would stay until the next change.
		contents.onDisposed = [this] { controlsDirty = true; };
	}
	// The callbacks above hold `this`.
	WindowState(const WindowState &) = delete;
	WindowState &operator=(const WindowState &) = delete;
};
