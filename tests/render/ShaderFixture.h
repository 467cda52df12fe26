#pragma once
// A GL context with the engine pieces the shader programs need (state cache reachable through
// the engine state), plus small helpers to draw one quad into a tiny framebuffer and read it back.
#include "core/EngineState.h"
#include "render/gl/GLFunctions.h"
#include "render/gl/GLStateCache.h"
#include "render/shader/ShaderBase.h"
#include "render/shader/SpriteUniforms.h"
#include "render/value/ValueTypes.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using Rgba = std::array<int, 4>;

class ShaderFixture
{
public:
	// An ES2 fixture gets a real ES 2.0 context (Mesa would otherwise hand out ES 3.x).
	explicit ShaderFixture(GLTestContext::Profile profile = GLTestContext::Desktop);
	~ShaderFixture();

	bool ok() const { return context.ok(); }
	const char *error() const { return context.error(); }
	GLStateCache &cache() { return *stateCache; }

	// A NEAREST-filtered RGBA texture from rows of texels, top row first (GL row 0).
	GLuint texture(int width, int height, const std::vector<Rgba> &texels);
	// A single-channel texture (a video plane) of one value.
	GLuint planeTexture(uint8_t value);

	// Binds a fresh width x height framebuffer, cleared to transparent black, and points the
	// cached viewport at it.
	void target(int width, int height);

	// Draws the rectangle `pos` (target pixels) with texture coordinates `tex` (texels) and the
	// vertex colour `color`, through whatever program is bound; blending stays off.
	void drawQuad(const RectF &pos, const RectF &tex, const Vec4 &color = {1, 1, 1, 1});
	// Four clip-space corners for the geometry programs, with normalised texture coordinates.
	void drawGeometryQuad(const Vec4 &color);

	// The texel at (x, y) of the bound framebuffer, GL row y.
	Rgba pixel(int x, int y);

private:
	static GLTestContext::Profile pinVersion(GLTestContext::Profile profile);

	GLTestContext context;
	std::unique_ptr<GLStateCache> stateCache;
	EngineState state;
	GLuint vertexBuffer = 0;
	std::vector<GLuint> textures;
	GLuint framebuffer = 0;
	GLuint targetTexture = 0;
};

inline constexpr float identityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Sprite uniforms that leave the texels as they are: no transform, tone, colour or bush.
void setNeutralSprite(SpriteUniforms &sprite);

// Binds `program` and draws a 1 x 1 texture of `texel` over the whole `size` x `size` target,
// with the vertex colour `color`.
void drawTexel(ShaderFixture &fx, ShaderBase &program, const Rgba &texel, const Vec4 &color = {1, 1, 1, 1},
               int size = 2);

// Compares each channel within `tolerance`.
::testing::AssertionResult nearRgba(const Rgba &actual, const Rgba &expected, int tolerance = 2);
