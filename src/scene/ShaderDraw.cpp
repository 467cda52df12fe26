#include "scene/ShaderDraw.h"

#include "render/shader/CustomShader.h"

// Both are defined here because the unique_ptr needs the complete CustomShader, which the header
// only declares.
ShaderDraw::ShaderDraw() = default;
ShaderDraw::~ShaderDraw() = default;

std::string ShaderDraw::effectName() const { return shader ? shader->effectName : std::string(); }

void ShaderDraw::setEffectName(const std::string &name)
{
	shader.reset();
	if (name.empty())
		return;
	std::unique_ptr<CustomShader> made = createShader(name);
	made->effectName = name;
	shader = std::move(made);
}

void ShaderDraw::rebuildShader()
{
	if (!shader)
		return;
	// A copy, since setEffectName destroys the shader owning this string before it reads the name
	// again.
	const std::string name = shader->effectName;
	setEffectName(name);
}

GLint ShaderDraw::uniformFor(const char *name)
{
	// The glUniform calls act on the bound program, so every setter relies on this bind.
	shader->bind();
	return gl.GetUniformLocation(shader->programName(), name);
}

void ShaderDraw::setUniform1f(const char *name, float v)
{
	if (shader)
		gl.Uniform1f(uniformFor(name), v);
}

void ShaderDraw::setUniform1i(const char *name, int v)
{
	if (shader)
		gl.Uniform1i(uniformFor(name), v);
}

void ShaderDraw::setUniform2f(const char *name, float x, float y)
{
	if (shader)
		gl.Uniform2f(uniformFor(name), x, y);
}

void ShaderDraw::setUniform3f(const char *name, float x, float y, float z)
{
	if (shader)
		gl.Uniform3f(uniformFor(name), x, y, z);
}

void ShaderDraw::setUniform4f(const char *name, float x, float y, float z, float w)
{
	if (shader)
		gl.Uniform4f(uniformFor(name), x, y, z, w);
}

void ShaderDraw::setUniformTexture(const char *name, GLuint texture, int unit)
{
	// A negative unit becomes 0; cast directly, -1 would wrap to a huge GLuint.
	if (shader)
		ShaderProgram::setTexUniform(uniformFor(name), GLuint(unit < 0 ? 0 : unit), texture);
}
