#include "scene/window/WindowParts.h"

#include "core/EngineState.h"
#include "render/gl/GLStateCache.h"
#include "render/gl/Vertex.h"

#include <algorithm>
#include <climits>

namespace window_parts
{
void setAlpha(Vertex *first, int64_t quads, float alpha)
{
	for (int64_t i = 0; i < quads * 4; ++i)
		first[i].color.w = alpha;
}

void setTexRect(Vertex *v, const IntRect &tex)
{
	const RectF t = toRectF(tex);
	v[0].texPos = Vec2{t.x, t.y};
	v[1].texPos = Vec2{t.x + t.width, t.y};
	v[2].texPos = Vec2{t.x + t.width, t.y + t.height};
	v[3].texPos = Vec2{t.x, t.y + t.height};
}

int64_t powerOfTwoAtLeast(int64_t n)
{
	// For n = 100, p doubles from 1 up to 128; n = 64 stops at 64 itself.
	int64_t p = 1;
	while (p < n)
		p <<= 1;
	return p;
}

void beginClip(const IntRect &rect)
{
	GLStateCache &glState = g_state->glState();
	glState.scissorTest.saveAndSet(true);
	// Saves the box unchanged, so the narrowing that follows is undone by endClip's restore.
	glState.scissorBox.saveAndSet(glState.scissorBox.get());
	glState.scissorBox.intersect(rect);
}

void narrowClip(const IntRect &rect) { g_state->glState().scissorBox.intersect(rect); }

void endClip()
{
	GLStateCache &glState = g_state->glState();
	glState.scissorBox.restore();
	glState.scissorTest.restore();
}

// Adds in 64 bits before clamping: INT_MAX + 2 gives INT_MAX.
int saturatingAdd(int64_t a, int64_t b) { return int(std::clamp<int64_t>(a + b, INT_MIN, INT_MAX)); }
} // namespace window_parts
