#pragma once
// Helpers for the tests that draw scenes: a flat-coloured element and pixel checks.
#include "core/EngineState.h"
#include "render/draw/Quad.h"
#include "render/screen/SceneElement.h"
#include "render/shader/BuiltinShaders.h"
// Rgba and nearRgba.
#include "ShaderFixture.h"

// A flat-coloured rectangle in screen pixels.
class ColorBox : public SceneElement
{
public:
	ColorBox(Scene &scene, IntRect rect, Vec4 color, int z = 0);
	void checkDisposed() const override {}
	void draw() override;

	Vec4 color;
	Quad quad;
};

// The pixel at (x, glRow) of `framebuffer`; row 0 is the image's top row in off-screen targets
// and the bottom row in the window.
Rgba pixelOf(GLuint framebuffer, int x, int glRow);
