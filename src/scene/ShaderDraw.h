#pragma once
// The custom effect of a sprite, viewport or geometry: a script-registered effect compiled into
// the drawable's own program, with uniform setters the scripts call by name.
#include "render/gl/GLFunctions.h"

#include <memory>
#include <string>

class CustomShader;

class ShaderDraw
{
public:
	ShaderDraw();
	virtual ~ShaderDraw();
	ShaderDraw(const ShaderDraw &) = delete;
	ShaderDraw &operator=(const ShaderDraw &) = delete;

	// The effect name, or "" without an effect.
	std::string effectName() const;
	// Releases the current effect; "" leaves none. Any other name builds the effect of that
	// name; a name the registry does not hold throws, leaving no effect.
	void setEffectName(const std::string &name);
	// Builds the current effect again: every uniform the script set goes back to its default.
	void rebuildShader();

	// Without an effect nothing happens. Unknown uniform names are ignored.
	void setUniform1f(const char *name, float v);
	void setUniform1i(const char *name, int v);
	void setUniform2f(const char *name, float x, float y);
	void setUniform3f(const char *name, float x, float y, float z);
	void setUniform4f(const char *name, float x, float y, float z, float w);
	void setUniformTexture(const char *name, GLuint texture, int unit);

	CustomShader *customShader() const { return shader.get(); }

protected:
	// A new program of the registered effect `name`, for this kind of drawable.
	virtual std::unique_ptr<CustomShader> createShader(const std::string &name) = 0;

private:
	// Binds the effect's program and finds the uniform; -1 (ignored by GL) when it has none.
	GLint uniformFor(const char *name);

	std::unique_ptr<CustomShader> shader;
};
