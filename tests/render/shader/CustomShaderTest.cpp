#include "core/base/Exception.h"
#include "render/ShaderFixture.h"
#include "render/shader/BuiltinShaders.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace
{

const std::string passVertex = "vec4 fx(vec4 p) { return p; }";
const std::string invertFragment = "vec4 fx(vec4 c, vec2 t) { return vec4(1.0 - c.rgb, c.a); }";

std::string solidFragment(const char *rgba)
{
	return std::string("vec4 fx(vec4 c, vec2 t) { return vec4(") + rgba + "); }";
}

// Draws the custom sprite shader over a 1 x 1 texture into a 1 x 1 target.
Rgba drawCustomSprite(ShaderFixture &fx, CustomSpriteShader &s, const Rgba &texel)
{
	fx.target(1, 1);
	s.bind();
	setNeutralSprite(s);
	drawTexel(fx, s, texel, {1, 1, 1, 1}, 1);
	return fx.pixel(0, 0);
}

} // namespace

TEST(CustomShaderTemplate, CodeGoesAfterTheCommentAndTheNameIntoTheCall)
{
	const std::string templ = "// CUSTOM_EFFECT stays in this header\n"
	                          "uniform float a;\n"
	                          "/* User Custom Shader ( vec4 shader(vec4 color, vec2 texcoord) ) */\n"
	                          "void main() { gl_FragColor = CUSTOM_EFFECT(vec4(a)); }\n";
	const std::string filled = CustomShader::fillTemplate(templ, "glow", "vec4 glow(vec4 c) { return CUSTOM_EFFECT; }");
	EXPECT_EQ(filled, "// CUSTOM_EFFECT stays in this header\n"
	                  "uniform float a;\n"
	                  "/* User Custom Shader ( vec4 shader(vec4 color, vec2 texcoord) ) */\n"
	                  "vec4 glow(vec4 c) { return CUSTOM_EFFECT; }\n"
	                  "void main() { gl_FragColor = glow(vec4(a)); }\n");
}

TEST(CustomShaderTemplate, EffectNamesMustBeIdentifiers)
{
	const std::string templ = "/* User Custom Shader ( vec4 shader(vec4 color, vec2 texcoord) ) */\n"
	                          "CUSTOM_EFFECT\n";
	for (const char *good : {"a", "_wave", "wave2", "Hue_Shift"})
		EXPECT_NO_THROW(CustomShader::fillTemplate(templ, good, "")) << good;
	for (const char *bad : {"", "2wave", "wave x", "a;b", "f(c)", "x\n#define y", "w\xc3\xa9"})
		EXPECT_THROW(CustomShader::fillTemplate(templ, bad, ""), Exception) << bad;
}

TEST(CustomShader, EveryTemplateRunsTheEffect)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();

	CustomSpriteShader sprite("fx", passVertex, "fx", invertFragment, CustomBlend(), false);
	EXPECT_TRUE(nearRgba(drawCustomSprite(fx, sprite, {255, 200, 0, 255}), {0, 55, 255, 255}));

	CustomViewportShader viewport("fx", passVertex, "fx", invertFragment, CustomBlend());
	fx.target(1, 1);
	drawTexel(fx, viewport, {10, 20, 30, 255}, {1, 1, 1, 1}, 1);
	EXPECT_TRUE(nearRgba(fx.pixel(0, 0), {245, 235, 225, 255}));

	// Geometry: the vertex colour is mixed in before the effect sees the colour.
	CustomGeometryShader geometry("fx", passVertex, "fx", invertFragment, CustomBlend());
	fx.target(1, 1);
	geometry.bind();
	gl.BindTexture(GL_TEXTURE_2D, fx.texture(1, 1, {{0, 0, 0, 255}}));
	fx.drawGeometryQuad({1, 1, 1, 1});
	EXPECT_TRUE(nearRgba(fx.pixel(0, 0), {0, 0, 0, 255}));
}

TEST(CustomShader, VertexEffectMovesTheQuad)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	// Shifts everything one pixel (of a 2-pixel target: one unit of clip space) to the right.
	CustomViewportShader shifted("fx", "vec4 fx(vec4 p) { return p + vec4(1.0, 0.0, 0.0, 0.0); }", "fx",
	                             "vec4 fx(vec4 c, vec2 t) { return c; }", CustomBlend());
	fx.target(2, 1);
	drawTexel(fx, shifted, {255, 0, 0, 255}, {1, 1, 1, 1}, 1);
	EXPECT_TRUE(nearRgba(fx.pixel(0, 0), {0, 0, 0, 0}));
	EXPECT_TRUE(nearRgba(fx.pixel(1, 0), {255, 0, 0, 255}));
}

TEST(CustomShader, VideoVariantConvertsThePlanesFirst)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	CustomSpriteShader video("fx", passVertex, "fx", invertFragment, CustomBlend(), true);
	const GLuint y = fx.planeTexture(255), u = fx.planeTexture(128), v = fx.planeTexture(128);
	fx.target(1, 1);
	video.bind();
	video.refreshProjection();
	setNeutralSprite(video);
	video.setTexture(y);
	video.setTextureU(u);
	video.setTextureV(v);
	video.setTexSizeInv({1, 1});
	fx.drawQuad({0, 0, 1, 1}, {0, 0, 1, 1});
	// White from the planes, inverted by the effect.
	EXPECT_TRUE(nearRgba(fx.pixel(0, 0), {0, 0, 0, 255}));
}

TEST(CustomShader, PlainSpriteVariantHasNoVideoSamplers)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	CustomSpriteShader sprite("fx", passVertex, "fx", solidFragment("c.rgb, 1.0"), CustomBlend(), false);
	sprite.bind();
	// Without the video samplers these uploads must go nowhere (location -1), not onto
	// whichever uniform has location 0.
	const GLuint tex = fx.texture(1, 1, {{0, 255, 0, 255}});
	sprite.setTextureU(tex);
	sprite.setTextureV(tex);
	EXPECT_EQ(gl.GetError(), (GLenum)GL_NO_ERROR);
	EXPECT_TRUE(nearRgba(drawCustomSprite(fx, sprite, {0, 0, 255, 255}), {0, 0, 255, 255}));
}

TEST(CustomShader, BrokenEffectIsReportedWithTheTemplateAndProgramNames)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	::testing::internal::CaptureStdout();
	std::string message;
	try
	{
		CustomSpriteShader("fx", passVertex, "fx", "vec4 fx(vec4 c, vec2 t) { oops }", CustomBlend(), false);
	}
	catch (const Exception &e)
	{
		message = e.message();
	}
	const std::string output = ::testing::internal::GetCapturedStdout();
	EXPECT_EQ(message, "GLSL: An error occured while compiling fragment shader 'spriteFragCustom' "
	                   "in program 'CustomSpriteShader'");
	EXPECT_EQ(output.rfind("\xA1\xF9 Shader log:\n", 0), 0u);

	// A vertex effect that does not define the function fails the vertex stage.
	try
	{
		CustomViewportShader("fx", "vec4 other(vec4 p) { return p; }", "fx", invertFragment, CustomBlend());
		ADD_FAILURE() << "no exception";
	}
	catch (const Exception &e)
	{
		EXPECT_STREQ(e.message(), "GLSL: An error occured while compiling vertex shader "
		                          "'viewportVertCustom' in program 'CustomViewportShader'");
	}
}

TEST(CustomShader, FailedBuildLeavesNoGLObjectsBehind)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	auto isProgram = (GLboolean(APIENTRYP)(GLuint))SDL_GL_GetProcAddress("glIsProgram");
	auto isShader = (GLboolean(APIENTRYP)(GLuint))SDL_GL_GetProcAddress("glIsShader");
	// Names are handed out in ascending order: the failed build's three objects follow the probe.
	const GLuint probe = gl.CreateProgram();
	::testing::internal::CaptureStdout();
	EXPECT_THROW(CustomGeometryShader("fx", passVertex, "fx", "broken", CustomBlend()), Exception);
	::testing::internal::GetCapturedStdout();
	for (GLuint name = probe + 1; name <= probe + 3; ++name)
	{
		EXPECT_FALSE(isProgram(name)) << name;
		EXPECT_FALSE(isShader(name)) << name;
	}
	gl.DeleteProgram(probe);
}

TEST(CustomShader, ApplyBlendSendsTheEffectsBlendState)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	CustomBlend blend;
	blend.equation = GL_FUNC_REVERSE_SUBTRACT;
	blend.srcRGB = GL_ONE;
	blend.dstRGB = GL_ONE;
	blend.srcAlpha = GL_ZERO;
	blend.dstAlpha = GL_ONE;
	CustomViewportShader shader("fx", passVertex, "fx", invertFragment, blend);
	EXPECT_EQ(shader.blend().equation, GL_FUNC_REVERSE_SUBTRACT);
	shader.applyBlend();

	GLint value = 0;
	gl.GetIntegerv(GL_BLEND_EQUATION_RGB, &value);
	EXPECT_EQ(value, GL_FUNC_REVERSE_SUBTRACT);
	gl.GetIntegerv(GL_BLEND_SRC_RGB, &value);
	EXPECT_EQ(value, GL_ONE);
	gl.GetIntegerv(GL_BLEND_SRC_ALPHA, &value);
	EXPECT_EQ(value, GL_ZERO);
	gl.GetIntegerv(GL_BLEND_DST_ALPHA, &value);
	EXPECT_EQ(value, GL_ONE);

	// The defaults are the normal blend type.
	const CustomBlend normal;
	EXPECT_EQ(normal.equation, GL_FUNC_ADD);
	EXPECT_EQ(normal.srcRGB, GL_SRC_ALPHA);
	EXPECT_EQ(normal.dstRGB, GL_ONE_MINUS_SRC_ALPHA);
	EXPECT_EQ(normal.srcAlpha, GL_ONE);
	EXPECT_EQ(normal.dstAlpha, GL_ONE_MINUS_SRC_ALPHA);
}

TEST(CustomShaderRegistry, ReplacingAnEffectAffectsOnlyShadersBuiltAfterwards)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	BuiltinShaders shaders;
	EXPECT_EQ(shaders.findCustomShader("fx"), nullptr);

	shaders.addCustomShader("fx", {passVertex, solidFragment("1.0, 0.0, 0.0, 1.0"), {}});
	const CustomShaderDesc *first = shaders.findCustomShader("fx");
	ASSERT_NE(first, nullptr);
	CustomSpriteShader before("fx", first->vertexCode, "fx", first->fragmentCode, first->blend, false);

	CustomBlend additive;
	additive.dstRGB = GL_ONE;
	shaders.addCustomShader("fx", {passVertex, solidFragment("0.0, 1.0, 0.0, 1.0"), additive});
	const CustomShaderDesc *second = shaders.findCustomShader("fx");
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(second->blend.dstRGB, GL_ONE);
	EXPECT_EQ(shaders.customShaders.size(), 1u);
	CustomSpriteShader after("fx", second->vertexCode, "fx", second->fragmentCode, second->blend, false);

	EXPECT_TRUE(nearRgba(drawCustomSprite(fx, before, {0, 0, 0, 255}), {255, 0, 0, 255}));
	EXPECT_TRUE(nearRgba(drawCustomSprite(fx, after, {0, 0, 0, 255}), {0, 255, 0, 255}));

	// Removing an unknown name changes nothing; removing the effect keeps built shaders working.
	shaders.removeCustomShader("never-added");
	EXPECT_NE(shaders.findCustomShader("fx"), nullptr);
	shaders.removeCustomShader("fx");
	EXPECT_EQ(shaders.findCustomShader("fx"), nullptr);
	EXPECT_TRUE(nearRgba(drawCustomSprite(fx, after, {0, 0, 0, 255}), {0, 255, 0, 255}));
}
