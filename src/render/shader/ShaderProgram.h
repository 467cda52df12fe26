#pragma once
// A linked GL program made of one vertex and one fragment shader. Sources are GLSL 1.10 /
// GLSL ES 1.00 text without a #version line; the same text serves desktop GL and GL ES.
#include "render/gl/GLFunctions.h"
#include "render/value/ValueTypes.h"

#include <string>
#include <string_view>

// Attribute locations shared by every program; the vertex layouts depend on them.
enum ShaderAttribute : GLuint
{
	PositionAttribute = 0,
	TexCoordAttribute = 1,
	ColorAttribute = 2,
};

class ShaderProgram
{
public:
	ShaderProgram();
	virtual ~ShaderProgram();
	ShaderProgram(const ShaderProgram &) = delete;
	ShaderProgram &operator=(const ShaderProgram &) = delete;

	// Compiles both sources, each put behind the GLSLES define (on ES), the FRAGMENT_SHADER define
	// (fragment shader only) and the common prelude; binds the attribute locations and links. On
	// failure prints the info log and throws Exception; the names only serve the messages.
	void compileAndLink(std::string_view vertexSource, std::string_view fragmentSource, const char *vertexName,
	                    const char *fragmentName, const char *programName);

	// Makes the program current through the state cache: no GL call when it is current already.
	void bind();

	GLuint programName() const { return program; }

	// -1 when the program has no active uniform of that name; uploads to -1 are ignored by GL.
	GLint uniformLocation(const char *name) const;

	// Binds `texture` to unit `unit`, points the sampler at it, and leaves unit 0 active.
	static void setTexUniform(GLint location, GLuint unit, GLuint texture);
	static void setVec4Uniform(GLint location, const Vec4 &value);
	// One column-major 4x4 matrix, not transposed.
	static void setMat4Uniform(GLint location, const float *matrix);

protected:
	GLuint vertexShader = 0;
	GLuint fragmentShader = 0;
	GLuint program = 0;
};

// The text of an embedded shader file under render/shader/glsl/; throws Exception when the build did
// not embed it.
std::string_view embeddedShader(std::string_view fileName);
