#pragma once
// Pieces both window classes draw with: the pause sign's fade-in, vertex alphas and the clip
// around a window's controls; and the store their setters mark changes with.
#include "render/gl/GLFunctions.h"
#include "render/value/ValueTypes.h"

#include <cstdint>

struct Vertex;

namespace window_parts
{
inline constexpr uint8_t PauseFadeIn[9] = {0, 32, 64, 96, 128, 160, 192, 224, 255};

// The alpha of every vertex of `quads` quads from `first`.
void setAlpha(Vertex *first, int64_t quads, float alpha);

// Only the texture corners of one quad.
void setTexRect(Vertex *v, const IntRect &tex);

// The smallest power of two >= n (n >= 1), computed without overflow.
int64_t powerOfTwoAtLeast(int64_t n);

// Saves the scissor test and box, switches the test on and narrows the box to `rect`.
void beginClip(const IntRect &rect);
// Narrows the box further (inside a beginClip).
void narrowClip(const IntRect &rect);
void endClip();

// a + b kept inside the int range (z + 2, positions moved by scripts' extreme values).
int saturatingAdd(int64_t a, int64_t b);

// Where a scene puts its elements' (0, 0): its corner less its scroll offset, which together can
// reach beyond the int range.
struct SceneOffset
{
	int64_t x = 0, y = 0;
};
inline SceneOffset sceneOffsetOf(const IntRect &rect, const Vec2i &origin)
{
	return SceneOffset{int64_t(rect.x) - origin.x, int64_t(rect.y) - origin.y};
}

// Stores `value` when it differs; true then.
template <typename T> bool store(T &field, T value)
{
	if (field == value)
		return false;
	field = value;
	return true;
}
} // namespace window_parts
