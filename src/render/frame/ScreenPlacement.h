#pragma once
// Where the game's fixed-size screen image goes inside a window of any size: stretched over the
// whole window, or letterboxed with its aspect ratio kept and centred.
#include "render/value/ValueTypes.h"

struct ScreenPlacement
{
	Vec2i size;   // of the image inside the window
	Vec2i offset; // from the window's top-left corner

	bool operator==(const ScreenPlacement &o) const = default;

	static ScreenPlacement compute(Vec2i screen, Vec2i window, bool fixedRatio);
};
