#include "ShaderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

// Called from the member initialiser, because Mesa must see the variable before the context is
// created.
GLTestContext::Profile ShaderFixture::pinVersion(GLTestContext::Profile profile)
{
	if (profile == GLTestContext::ES2)
		setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
	return profile;
}

ShaderFixture::ShaderFixture(GLTestContext::Profile profile) : context(pinVersion(profile))
{
	// Removed straight away, also when creation failed, so that the next context in this process
	// isn't pinned to 2.0.
	unsetenv("MESA_GLES_VERSION_OVERRIDE");
	// After a failure stateCache stays null, so cache() must not be used unless ok() is true.
	if (!context.ok())
		return;
	stateCache = std::make_unique<GLStateCache>(Vec2i{64, 64});
	state.parts.glState = stateCache.get();
	g_state = &state;
	gl.GenBuffers(1, &vertexBuffer);
	// Pixel tests read back what the programs wrote, alpha included.
	stateCache->blend.set(false);
}

ShaderFixture::~ShaderFixture()
{
	if (!context.ok())
		return;
	gl.DeleteBuffers(1, &vertexBuffer);
	// The list includes the target's texture. If target() was not called, the framebuffer name is
	// 0, which GL ignores on deletion.
	gl.DeleteTextures((GLsizei)textures.size(), textures.data());
	gl.DeleteFramebuffers(1, &framebuffer);
	g_state = nullptr;
}

GLuint ShaderFixture::texture(int width, int height, const std::vector<Rgba> &texels)
{
	std::vector<uint8_t> bytes;
	for (const Rgba &t : texels)
		for (int c : t)
			bytes.push_back((uint8_t)c);
	GLuint tex = 0;
	gl.GenTextures(1, &tex);
	gl.BindTexture(GL_TEXTURE_2D, tex);
	gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
	gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
	textures.push_back(tex);
	return tex;
}

GLuint ShaderFixture::planeTexture(uint8_t value)
{
	// The planes are read through their red channel; RGBA keeps the helper one format.
	return texture(1, 1, {{value, 0, 0, 255}});
}

void ShaderFixture::target(int width, int height)
{
	if (!framebuffer)
	{
		gl.GenFramebuffers(1, &framebuffer);
		gl.GenTextures(1, &targetTexture);
		textures.push_back(targetTexture);
	}
	gl.BindTexture(GL_TEXTURE_2D, targetTexture);
	gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture, 0);
	cache().viewport.set(IntRect{0, 0, width, height});
	gl.ClearColor(0, 0, 0, 0);
	gl.Clear(GL_COLOR_BUFFER_BIT);
}

namespace
{

void drawVertices(GLuint buffer, const std::vector<float> &data, int positionSize)
{
	// Vertex: position, texCoord, color; the geometry layout has a 4-float position.
	const GLsizei stride = (GLsizei)((positionSize + 2 + 4) * sizeof(float));
	gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
	gl.BufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
	gl.EnableVertexAttribArray(0);
	gl.EnableVertexAttribArray(1);
	gl.EnableVertexAttribArray(2);
	gl.VertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, stride, (const void *)0);
	gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (const void *)(positionSize * sizeof(float)));
	gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (const void *)((positionSize + 2) * sizeof(float)));
	gl.DrawArrays(GL_TRIANGLE_FAN, 0, 4);
	gl.DisableVertexAttribArray(0);
	gl.DisableVertexAttribArray(1);
	gl.DisableVertexAttribArray(2);
	gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace

void ShaderFixture::drawQuad(const RectF &pos, const RectF &tex, const Vec4 &c)
{
	const float x0 = pos.x, y0 = pos.y, x1 = pos.x + pos.width, y1 = pos.y + pos.height;
	const float u0 = tex.x, v0 = tex.y, u1 = tex.x + tex.width, v1 = tex.y + tex.height;
	drawVertices(vertexBuffer, {x0, y0, u0, v0, c.x, c.y, c.z, c.w, x1, y0, u1, v0, c.x, c.y, c.z, c.w,
	                            x1, y1, u1, v1, c.x, c.y, c.z, c.w, x0, y1, u0, v1, c.x, c.y, c.z, c.w},
	             2);
}

void ShaderFixture::drawGeometryQuad(const Vec4 &c)
{
	drawVertices(vertexBuffer, {-1, -1, 0, 1, 0, 0, c.x, c.y, c.z, c.w, 1,  -1, 0, 1, 1, 0, c.x, c.y, c.z, c.w,
	                            1,  1,  0, 1, 1, 1, c.x, c.y, c.z, c.w, -1, 1,  0, 1, 0, 1, c.x, c.y, c.z, c.w},
	             4);
}

Rgba ShaderFixture::pixel(int x, int y)
{
	const std::vector<uint8_t> px = GLTestContext::readPixels(x, y, 1, 1);
	return {px[0], px[1], px[2], px[3]};
}

::testing::AssertionResult nearRgba(const Rgba &actual, const Rgba &expected, int tolerance)
{
	for (int i = 0; i < 4; ++i)
		if (std::abs(actual[i] - expected[i]) > tolerance)
		{
			std::ostringstream out;
			out << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3]
			    << "), expected (" << expected[0] << ", " << expected[1] << ", " << expected[2] << ", " << expected[3]
			    << ")";
			return ::testing::AssertionFailure() << out.str();
		}
	return ::testing::AssertionSuccess();
}

// The program must already be bound. Bush opacity 1 is what switches the bush off, since a depth
// of 0 alone covers the whole sprite.
void setNeutralSprite(SpriteUniforms &sprite)
{
	sprite.setSpriteMat(identityMatrix);
	sprite.setTone({0, 0, 0, 0});
	sprite.setColor({0, 0, 0, 0});
	sprite.setOpacity(1);
	sprite.setBushDepth(0);
	sprite.setBushOpacity(1);
}

void drawTexel(ShaderFixture &fx, ShaderBase &program, const Rgba &texel, const Vec4 &color, int size)
{
	const GLuint tex = fx.texture(1, 1, {texel});
	program.bind();
	program.refreshProjection();
	program.setTexSizeInv(Vec2i{1, 1});
	program.setTranslation(Vec2i{0, 0});
	gl.BindTexture(GL_TEXTURE_2D, tex);
	fx.drawQuad({0, 0, (float)size, (float)size}, {0, 0, 1, 1}, color);
}
