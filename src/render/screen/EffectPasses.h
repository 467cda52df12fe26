#pragma once
// The passes by which a viewport's gray, tone, colour, flash and custom effect change an image
// already drawn: over the screen buffers for a viewport on screen, over the viewport's own pair
// when it is drawn into a bitmap. Only the part inside the scissor box in force changes; the
// image's alpha never does.
#include "render/value/ValueTypes.h"

class DoubleTarget;
class Quad;
class CustomViewportShader;

// `quad` covers the whole of `targets` in both positions and texels. The front buffer is the
// image; it stays bound. Vectors are normalised (0..1; tone red, green, blue -1..1).
void applyEffectPasses(DoubleTarget &targets, Quad &quad, const Vec4 &color, const Vec4 &flash, const Vec4 &tone);
void applyShaderPass(DoubleTarget &targets, Quad &quad, CustomViewportShader &shader);
