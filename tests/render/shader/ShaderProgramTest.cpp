#include "core/base/Exception.h"
#include "render/ShaderFixture.h"
#include "render/shader/BuiltinShaders.h"
#include "support/GLCallCounter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace
{

const char *const goodVertex = "attribute vec2 position;\n"
                               "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
const char *const goodFragment = "void main() { gl_FragColor = vec4(1.0); }\n";
const char *const brokenSource = "void main() { this is not GLSL }\n";

using IsObjectProc = GLboolean(APIENTRYP)(GLuint);

struct CompileFailure
{
	std::string message;
	std::string output;
};

// Builds a program from the sources and returns what it threw and printed.
CompileFailure failToBuild(const char *vertex, const char *fragment)
{
	CompileFailure failure;
	::testing::internal::CaptureStdout();
	try
	{
		ShaderProgram program;
		program.compileAndLink(vertex, fragment, "vertName", "fragName", "ProgName");
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(e.kind, Exception::ZEPHError);
		failure.message = e.message();
	}
	failure.output = ::testing::internal::GetCapturedStdout();
	return failure;
}

} // namespace

TEST(ShaderProgram, CompileFailuresNameTheShaderAndProgramAndPrintTheLog)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();

	const CompileFailure vertex = failToBuild(brokenSource, goodFragment);
	EXPECT_EQ(vertex.message, "GLSL: An error occured while compiling vertex shader 'vertName' in program 'ProgName'");
	EXPECT_EQ(vertex.output.rfind("\xA1\xF9 Shader log:\n", 0), 0u) << vertex.output;
	EXPECT_GT(vertex.output.size(), std::string("\xA1\xF9 Shader log:\n").size());

	const CompileFailure fragment = failToBuild(goodVertex, brokenSource);
	EXPECT_EQ(fragment.message, "GLSL: An error occured while compiling fragment shader 'fragName' "
	                            "in program 'ProgName'");
	EXPECT_EQ(fragment.output.rfind("\xA1\xF9 Shader log:\n", 0), 0u) << fragment.output;
}

TEST(ShaderProgram, LinkFailureNamesProgramThenBothSources)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	// Each stage compiles; the varying's types disagree.
	const char *vertex = "attribute vec2 position;\nvarying vec3 v_value;\n"
	                     "void main() { v_value = vec3(1.0); gl_Position = vec4(position, 0.0, 1.0); }\n";
	const char *fragment = "varying vec4 v_value;\nvoid main() { gl_FragColor = v_value; }\n";

	const CompileFailure link = failToBuild(vertex, fragment);
	EXPECT_EQ(link.message, "GLSL: An error occured while linking program 'ProgName' (vertex "
	                        "'vertName', fragment 'fragName')");
	EXPECT_EQ(link.output.rfind("\xA1\xF9 Program log:\n", 0), 0u) << link.output;
}

TEST(ShaderProgram, DestructionDeletesBothShadersAndTheProgram)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	auto isProgram = (IsObjectProc)SDL_GL_GetProcAddress("glIsProgram");
	auto isShader = (IsObjectProc)SDL_GL_GetProcAddress("glIsShader");
	ASSERT_TRUE(isProgram && isShader);

	GLuint names[3] = {};
	{
		SimpleShader shader;
		GLsizei count = 0;
		auto getAttached =
		    (void(APIENTRYP)(GLuint, GLsizei, GLsizei *, GLuint *))SDL_GL_GetProcAddress("glGetAttachedShaders");
		names[0] = shader.programName();
		getAttached(names[0], 2, &count, names + 1);
		ASSERT_EQ(count, 2);
		EXPECT_TRUE(isProgram(names[0]));
	}
	EXPECT_FALSE(isProgram(names[0]));
	EXPECT_FALSE(isShader(names[1]));
	EXPECT_FALSE(isShader(names[2]));
}

TEST(ShaderProgram, SetTexUniformBindsTheUnitAndLeavesUnitZeroActive)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	BuiltinShaders shaders;
	const GLuint tex = fx.texture(1, 1, {{1, 2, 3, 4}});
	shaders.trans.bind();
	shaders.trans.setTransMap(tex);

	GLint active = 0, bound = 0, sampler = -1;
	gl.GetIntegerv(GL_ACTIVE_TEXTURE, &active);
	EXPECT_EQ(active, GL_TEXTURE0);
	gl.ActiveTexture(GL_TEXTURE3);
	gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
	gl.ActiveTexture(GL_TEXTURE0);
	EXPECT_EQ((GLuint)bound, tex);
	auto getUniformiv = (void(APIENTRYP)(GLuint, GLint, GLint *))SDL_GL_GetProcAddress("glGetUniformiv");
	getUniformiv(shaders.trans.programName(), shaders.trans.uniformLocation("transMap"), &sampler);
	EXPECT_EQ(sampler, 3);
}

TEST(ShaderBase, ProjectionMapsTheTargetOntoClipSpaceWithYZeroAtTheBottom)
{
	float m[16];
	ShaderBase::projectionMatrix(640, 480, m);
	const float expected[16] = {2.0f / 640, 0, 0, 0, 0, 2.0f / 480, 0, 0, 0, 0, -2, 0, -1, -1, -1, 1};
	for (int i = 0; i < 16; ++i)
		EXPECT_FLOAT_EQ(m[i], expected[i]) << "element " << i;

	// A corner maps to a corner: (640, 480) to (1, 1), (0, 0) to (-1, -1).
	EXPECT_FLOAT_EQ(m[0] * 640 + m[12], 1);
	EXPECT_FLOAT_EQ(m[5] * 480 + m[13], 1);
}

TEST(ShaderBase, ProgramSwitchesAndProjectionsReachGLOnlyWhenTheyChange)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	BuiltinShaders shaders;
	fx.cache().program.set(0);
	GLCallCounter calls;

	fx.cache().viewport.set({0, 0, 32, 16});
	shaders.simple.bind();
	shaders.simple.refreshProjection();
	shaders.simple.bind();
	shaders.simple.refreshProjection();
	EXPECT_EQ(calls["UseProgram"], 1);
	EXPECT_EQ(calls["UniformMatrix4fv"], 1);

	// Another program keeps its own last size; coming back to the first costs no upload.
	shaders.gray.bind();
	shaders.gray.refreshProjection();
	shaders.simple.bind();
	shaders.simple.refreshProjection();
	EXPECT_EQ(calls["UseProgram"], 3);
	EXPECT_EQ(calls["UniformMatrix4fv"], 2);

	// A new viewport size is uploaded once; only the offset changing is not.
	fx.cache().viewport.set({0, 0, 64, 16});
	shaders.simple.refreshProjection();
	fx.cache().viewport.set({5, 5, 64, 16});
	shaders.simple.refreshProjection();
	EXPECT_EQ(calls["UniformMatrix4fv"], 3);

	float uploaded[16] = {};
	auto getUniformfv = (void(APIENTRYP)(GLuint, GLint, GLfloat *))SDL_GL_GetProcAddress("glGetUniformfv");
	getUniformfv(shaders.simple.programName(), shaders.simple.uniformLocation("projMat"), uploaded);
	EXPECT_FLOAT_EQ(uploaded[0], 2.0f / 64);
	EXPECT_FLOAT_EQ(uploaded[5], 2.0f / 16);
}

TEST(ShaderBase, UniformsAProgramDoesNotHaveAreMinusOne)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	BuiltinShaders shaders;
	EXPECT_EQ(shaders.flatColor.uniformLocation("texSizeInv"), -1);
	EXPECT_EQ(shaders.geometry.uniformLocation("projMat"), -1);
	EXPECT_GE(shaders.simple.uniformLocation("texSizeInv"), 0);

	// Setting an absent common uniform must not land on another uniform.
	shaders.flatColor.bind();
	shaders.flatColor.setTexSizeInv({4, 4});
	shaders.flatColor.setTranslation({1, 1});
	EXPECT_EQ(gl.GetError(), (GLenum)GL_NO_ERROR);
}
