#include "render/shader/ShaderProgram.h"

#include "core/EngineState.h"
#include "core/base/Embedded.h"
#include "core/base/Exception.h"
#include "core/base/LogLine.h"
#include "render/gl/GLStateCache.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

const char *const glslesDefine = "#define GLSLES\n";
const char *const fragmentDefine = "#define FRAGMENT_SHADER\n";

// The info log goes to standard output in one piece: the marker, the title, a line end, the log.
void printInfoLog(const char *title, const std::string &log)
{
	std::string text = marked(title);
	text += '\n';
	text += log;
	if (text.back() != '\n')
		text += '\n';
	fwrite(text.data(), 1, text.size(), stdout);
	fflush(stdout);
}

// The info log of a shader or a program (`getiv` and `getLog` pick which).
std::string infoLog(GLuint object, void(APIENTRYP getiv)(GLuint, GLenum, GLint *),
                    void(APIENTRYP getLog)(GLuint, GLsizei, GLsizei *, GLchar *))
{
	GLint length = 0;
	getiv(object, GL_INFO_LOG_LENGTH, &length);
	std::vector<GLchar> log(length > 0 ? length : 1, '\0');
	getLog(object, (GLsizei)log.size(), nullptr, log.data());
	return std::string(log.data());
}

// Hands the pieces to the compiler with explicit lengths (the texts are not zero-terminated
// views) and reports whether the shader compiled.
bool compileShader(GLuint shader, std::string_view source, bool fragment)
{
	const std::string_view prelude = embeddedShader("common.glsl");
	std::vector<const GLchar *> pieces;
	std::vector<GLint> lengths;
	auto add = [&](std::string_view piece) {
		// GL takes the lengths as 32-bit ints; effect code comes from scripts.
		if (piece.size() > (size_t)INT32_MAX)
			throw Exception(Exception::ZEPHError, "GLSL: shader source too long");
		pieces.push_back(piece.data());
		lengths.push_back((GLint)piece.size());
	};
	if (gl.isGLES)
		add(glslesDefine);
	if (fragment)
		add(fragmentDefine);
	add(prelude);
	add(source);

	gl.ShaderSource(shader, (GLsizei)pieces.size(), pieces.data(), lengths.data());
	gl.CompileShader(shader);

	GLint status = GL_FALSE;
	gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
	if (status == GL_TRUE)
		return true;
	printInfoLog("Shader log:", infoLog(shader, gl.GetShaderiv, gl.GetShaderInfoLog));
	return false;
}

} // namespace

std::string_view embeddedShader(std::string_view fileName)
{
	const std::string path = "render/shader/glsl/" + std::string(fileName);
	const EmbeddedFile *file = findEmbedded(path);
	if (!file)
		throw Exception(Exception::ZEPHError, "GLSL: missing built-in source '%s'", path.c_str());
	return std::string_view(file->data, file->size);
}

ShaderProgram::ShaderProgram()
{
	program = gl.CreateProgram();
	vertexShader = gl.CreateShader(GL_VERTEX_SHADER);
	fragmentShader = gl.CreateShader(GL_FRAGMENT_SHADER);
}

ShaderProgram::~ShaderProgram()
{
	gl.DeleteShader(vertexShader);
	gl.DeleteShader(fragmentShader);
	gl.DeleteProgram(program);
}

void ShaderProgram::compileAndLink(std::string_view vertexSource, std::string_view fragmentSource,
                                   const char *vertexName, const char *fragmentName, const char *programName)
{
	if (!compileShader(vertexShader, vertexSource, false))
		throw Exception(Exception::ZEPHError,
		                "GLSL: An error occured while compiling vertex shader '%s' in program '%s'", vertexName,
		                programName);
	if (!compileShader(fragmentShader, fragmentSource, true))
		throw Exception(Exception::ZEPHError,
		                "GLSL: An error occured while compiling fragment shader '%s' in program '%s'", fragmentName,
		                programName);

	gl.AttachShader(program, vertexShader);
	gl.AttachShader(program, fragmentShader);
	gl.BindAttribLocation(program, PositionAttribute, "position");
	gl.BindAttribLocation(program, TexCoordAttribute, "texCoord");
	gl.BindAttribLocation(program, ColorAttribute, "color");
	gl.LinkProgram(program);

	GLint status = GL_FALSE;
	gl.GetProgramiv(program, GL_LINK_STATUS, &status);
	if (status == GL_TRUE)
		return;
	printInfoLog("Program log:", infoLog(program, gl.GetProgramiv, gl.GetProgramInfoLog));
	throw Exception(Exception::ZEPHError,
	                "GLSL: An error occured while linking program '%s' (vertex '%s', fragment '%s')", programName,
	                vertexName, fragmentName);
}

void ShaderProgram::bind() { g_state->glState().program.set(program); }

GLint ShaderProgram::uniformLocation(const char *name) const { return gl.GetUniformLocation(program, name); }

void ShaderProgram::setTexUniform(GLint location, GLuint unit, GLuint texture)
{
	gl.ActiveTexture(GL_TEXTURE0 + unit);
	gl.BindTexture(GL_TEXTURE_2D, texture);
	gl.Uniform1i(location, (GLint)unit);
	gl.ActiveTexture(GL_TEXTURE0);
}

void ShaderProgram::setVec4Uniform(GLint location, const Vec4 &value)
{
	gl.Uniform4f(location, value.x, value.y, value.z, value.w);
}

void ShaderProgram::setMat4Uniform(GLint location, const float *matrix)
{
	gl.UniformMatrix4fv(location, 1, GL_FALSE, matrix);
}
