#pragma once
// Copies between framebuffers. With framebuffer blit the driver copies; without it a textured
// quad is drawn with the simple program. Calling order: one destination bind, one source bind,
// any number of area blits, then endBlit. Needs g_state's state cache, shaders and shared quad.
#include "render/gl/PooledTarget.h"
#include "render/value/ValueTypes.h"

void bindBlitDestination(GLuint framebuffer, Vec2i size);
void bindBlitTarget(const PooledTarget &target);
// The default framebuffer (the window) of `size`.
void bindBlitScreen(Vec2i size);
void bindBlitSource(const PooledTarget &source);

// Copies `source` of the bound source onto `destination` of the bound destination, scaled to fit
// and linearly filtered when smooth. Negative sizes mirror (the window copy flips vertically).
void blitArea(const IntRect &source, const IntRect &destination, bool smooth = false);
// Unscaled, to `position`.
void blitAreaAt(const IntRect &source, Vec2i position);
void endBlit();
