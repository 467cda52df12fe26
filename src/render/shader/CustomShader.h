#pragma once
// Effect shaders that scripts register by name: the effect's GLSL functions are plugged into a
// built-in template for sprites, viewports or geometry.
#include "render/shader/ShaderBase.h"
#include "render/shader/SpriteUniforms.h"

#include <string>

// The blend state a custom effect draws with, passed to GL as given. The defaults equal the
// normal blend type.
struct CustomBlend
{
	GLint equation = GL_FUNC_ADD;
	GLint srcRGB = GL_SRC_ALPHA;
	GLint dstRGB = GL_ONE_MINUS_SRC_ALPHA;
	GLint srcAlpha = GL_ONE;
	GLint dstAlpha = GL_ONE_MINUS_SRC_ALPHA;
};

// One registered effect. The vertex code defines vec4 NAME(vec4 position), the fragment code
// vec4 NAME(vec4 color, vec2 texCoord), NAME being the effect name.
struct CustomShaderDesc
{
	std::string vertexCode;
	std::string fragmentCode;
	CustomBlend blend;
};

class CustomShader : public ShaderBase
{
public:
	~CustomShader() override { --liveShaders; }
	// Custom effects that exist now. Their code may read gl_FragCoord or the destination's
	// alpha, which only the screen's own buffers give as they always did.
	static int liveCount() { return liveShaders; }

	// Set by the drawable that owns the shader, right after construction.
	std::string effectName;

	const CustomBlend &blend() const { return blendSetting; }
	// Issues the effect's blend equation and factors directly, past the state cache; after its
	// draw the caller puts the cached blend type back with glState().blendMode.refresh().
	void applyBlend() const;

	// `templateText` with `code` on the line after the insertion comment and `function` in place
	// of the template's call. Throws Exception when `function` is not a GLSL identifier: the
	// name goes into the source text and must not change what else it says.
	static std::string fillTemplate(std::string_view templateText, const std::string &function,
	                                const std::string &code);

protected:
	// Compiles and links the filled templates; the common uniforms are looked up only when
	// `commonUniforms`.
	CustomShader(std::string_view vertexSource, std::string_view fragmentSource, const char *vertexName,
	             const char *fragmentName, const char *programName, const CustomBlend &blend, bool commonUniforms);

private:
	CustomBlend blendSetting;
	static inline int liveShaders = 0;
};

class CustomSpriteShader : public CustomShader, public SpriteUniforms
{
public:
	// With `video`, the template converts a video frame's three planes (units 0, 1, 2).
	CustomSpriteShader(const std::string &vertexFunction, const std::string &vertexCode,
	                   const std::string &fragmentFunction, const std::string &fragmentCode, const CustomBlend &blend,
	                   bool video);
};

class CustomViewportShader : public CustomShader
{
public:
	CustomViewportShader(const std::string &vertexFunction, const std::string &vertexCode,
	                     const std::string &fragmentFunction, const std::string &fragmentCode,
	                     const CustomBlend &blend);
};

// Positions in clip space: the common uniforms stay unset (-1).
class CustomGeometryShader : public CustomShader
{
public:
	CustomGeometryShader(const std::string &vertexFunction, const std::string &vertexCode,
	                     const std::string &fragmentFunction, const std::string &fragmentCode,
	                     const CustomBlend &blend);
};
