#include "render/ShaderFixture.h"
#include "render/shader/BuiltinShaders.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using GetActiveAttribProc = void(APIENTRYP)(GLuint, GLuint, GLsizei, GLsizei *, GLint *, GLenum *, GLchar *);
using GetAttribLocationProc = GLint(APIENTRYP)(GLuint, const GLchar *);
using GetShaderSourceProc = void(APIENTRYP)(GLuint, GLsizei, GLsizei *, GLchar *);

std::vector<std::pair<const char *, ShaderProgram *>> allPrograms(BuiltinShaders &s)
{
	return {{"FlatColorShader", &s.flatColor},
	        {"SimpleShader", &s.simple},
	        {"SimpleColorShader", &s.simpleColor},
	        {"SimpleAlphaShader", &s.simpleAlpha},
	        {"SimpleSpriteShader", &s.simpleSprite},
	        {"AlphaSpriteShader", &s.alphaSprite},
	        {"SpriteShader", &s.sprite},
	        {"SpriteVideoShader", &s.spriteVideo},
	        {"PlaneShader", &s.plane},
	        {"GrayShader", &s.gray},
	        {"TilemapShader", &s.tilemap},
	        {"FlashMapShader", &s.flashMap},
	        {"TransShader", &s.trans},
	        {"SimpleTransShader", &s.simpleTrans},
	        {"HueShader", &s.hue},
	        {"BltShader", &s.blt},
	        {"SimpleMatrixShader", &s.simpleMatrix},
	        {"BlurShader::HPass", &s.blur.hPass},
	        {"BlurShader::VPass", &s.blur.vPass},
	        {"TilemapQoShader", &s.tilemapQo},
	        {"GeometryShader", &s.geometry},
	        {"RadialBlurShader", &s.radialBlur}};
}

// Every active attribute of the program sits at its fixed location, and "position" is active.
void expectAttributeLocations(const char *name, GLuint program)
{
	auto getActiveAttrib = (GetActiveAttribProc)SDL_GL_GetProcAddress("glGetActiveAttrib");
	auto getAttribLocation = (GetAttribLocationProc)SDL_GL_GetProcAddress("glGetAttribLocation");
	ASSERT_TRUE(getActiveAttrib && getAttribLocation);

	GLint linked = GL_FALSE;
	gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
	EXPECT_EQ(linked, GL_TRUE) << name;

	const std::vector<std::pair<std::string, GLint>> fixed = {{"position", 0}, {"texCoord", 1}, {"color", 2}};
	GLint count = 0;
	gl.GetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
	bool sawPosition = false;
	for (GLint i = 0; i < count; ++i)
	{
		char attr[64] = {};
		GLint size = 0;
		GLenum type = 0;
		getActiveAttrib(program, (GLuint)i, sizeof(attr), nullptr, &size, &type, attr);
		bool known = false;
		for (const auto &[attrName, location] : fixed)
			if (attrName == attr)
			{
				known = true;
				EXPECT_EQ(getAttribLocation(program, attr), location) << name << " " << attr;
			}
		EXPECT_TRUE(known) << name << " has an unexpected attribute " << attr;
		sawPosition = sawPosition || std::string(attr) == "position";
	}
	EXPECT_TRUE(sawPosition) << name;
}

// A context kind, with the Mesa version override that makes it the oldest of its kind (the
// fixture pins ES2 to 2.0 itself).
struct ContextKind
{
	const char *name;
	GLTestContext::Profile profile;
	const char *overrideVariable;
	const char *overrideVersion;
	int expectedMajor;
};

void PrintTo(const ContextKind &kind, std::ostream *out) { *out << kind.name; }

const ContextKind contextKinds[] = {
    {"Desktop", GLTestContext::Desktop, nullptr, nullptr, 0},
    {"Desktop21", GLTestContext::Desktop, "MESA_GL_VERSION_OVERRIDE", "2.1", 2},
    {"ES2", GLTestContext::ES2, nullptr, nullptr, 2},
};

class BuiltinShadersProfile : public ::testing::TestWithParam<ContextKind>
{
};

} // namespace

TEST_P(BuiltinShadersProfile, EveryProgramLinksWithTheFixedAttributeLocations)
{
	// Mesa would otherwise give a far newer context; the sources must build on the oldest.
	const ContextKind &kind = GetParam();
	if (kind.overrideVariable)
		setenv(kind.overrideVariable, kind.overrideVersion, 1);
	ShaderFixture fx(kind.profile);
	if (kind.overrideVariable)
		unsetenv(kind.overrideVariable);
	ASSERT_TRUE(fx.ok()) << fx.error();
	EXPECT_EQ(gl.isGLES, kind.profile == GLTestContext::ES2);
	if (kind.expectedMajor)
	{
		EXPECT_EQ(gl.major, kind.expectedMajor);
	}

	BuiltinShaders shaders;
	for (auto &[name, program] : allPrograms(shaders))
		expectAttributeLocations(name, program->programName());

	// The same for the custom templates, filled with the smallest effects.
	const std::string vert = "vec4 fx(vec4 p) { return p; }";
	const std::string frag = "vec4 fx(vec4 c, vec2 t) { return c; }";
	CustomSpriteShader sprite("fx", vert, "fx", frag, CustomBlend(), false);
	CustomSpriteShader spriteVideo("fx", vert, "fx", frag, CustomBlend(), true);
	CustomViewportShader viewport("fx", vert, "fx", frag, CustomBlend());
	CustomGeometryShader geometry("fx", vert, "fx", frag, CustomBlend());
	expectAttributeLocations("CustomSpriteShader", sprite.programName());
	expectAttributeLocations("CustomSpriteShader (video)", spriteVideo.programName());
	expectAttributeLocations("CustomViewportShader", viewport.programName());
	expectAttributeLocations("CustomGeometryShader", geometry.programName());
}

TEST_P(BuiltinShadersProfile, SourcesBeginWithTheDefinesOfTheContext)
{
	ShaderFixture fx(GetParam().profile);
	ASSERT_TRUE(fx.ok()) << fx.error();
	auto getShaderSource = (GetShaderSourceProc)SDL_GL_GetProcAddress("glGetShaderSource");
	ASSERT_TRUE(getShaderSource);

	BuiltinShaders shaders;
	GLuint attached[2] = {};
	GLsizei count = 0;
	auto getAttached =
	    (void(APIENTRYP)(GLuint, GLsizei, GLsizei *, GLuint *))SDL_GL_GetProcAddress("glGetAttachedShaders");
	ASSERT_TRUE(getAttached);
	getAttached(shaders.simple.programName(), 2, &count, attached);
	ASSERT_EQ(count, 2);

	for (GLuint shader : attached)
	{
		GLint type = 0;
		gl.GetShaderiv(shader, GL_SHADER_TYPE, &type);
		std::vector<char> text(20000);
		getShaderSource(shader, (GLsizei)text.size(), nullptr, text.data());
		std::string expectedStart = gl.isGLES ? "#define GLSLES\n" : "";
		if (type == GL_FRAGMENT_SHADER)
			expectedStart += "#define FRAGMENT_SHADER\n";
		expectedStart += "//";
		EXPECT_EQ(std::string(text.data()).substr(0, expectedStart.size()), expectedStart);
		EXPECT_EQ(std::string(text.data()).find("#version"), std::string::npos);
	}
}

INSTANTIATE_TEST_SUITE_P(Contexts, BuiltinShadersProfile, ::testing::ValuesIn(contextKinds),
                         [](const auto &info) { return std::string(info.param.name); });
