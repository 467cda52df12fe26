#include "render/shader/CustomShader.h"

#include "core/base/Exception.h"

namespace
{

// The line after which the effect's code goes, and the word that stands for its name.
const std::string_view insertionComment = "/* User Custom Shader ( vec4 shader(vec4 color, vec2 texcoord) ) */";
const std::string_view functionToken = "CUSTOM_EFFECT";

bool isIdentifier(const std::string &name)
{
	if (name.empty())
		return false;
	for (size_t i = 0; i < name.size(); ++i)
	{
		const unsigned char c = (unsigned char)name[i];
		const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
		const bool digit = c >= '0' && c <= '9';
		if (!letter && !(digit && i > 0))
			return false;
	}
	return true;
}

} // namespace

std::string CustomShader::fillTemplate(std::string_view templateText, const std::string &function,
                                       const std::string &code)
{
	if (!isIdentifier(function))
		throw Exception(Exception::ZEPHError, "GLSL: effect name '%s' is not a valid identifier", function.c_str());

	const size_t comment = templateText.find(insertionComment);
	const size_t lineEnd = comment == std::string_view::npos ? comment : templateText.find('\n', comment);
	const size_t call = lineEnd == std::string_view::npos ? lineEnd : templateText.find(functionToken, lineEnd);
	if (call == std::string_view::npos)
		throw Exception(Exception::ZEPHError, "GLSL: custom shader template without insertion points");

	const size_t codeAt = lineEnd + 1;
	std::string text;
	text.reserve(templateText.size() + code.size() + function.size() + 1);
	text += templateText.substr(0, codeAt);
	text += code;
	text += '\n';
	text += templateText.substr(codeAt, call - codeAt);
	text += function;
	text += templateText.substr(call + functionToken.size());
	return text;
}

CustomShader::CustomShader(std::string_view vertexSource, std::string_view fragmentSource, const char *vertexName,
                           const char *fragmentName, const char *programName, const CustomBlend &blend,
                           bool commonUniforms)
    : blendSetting(blend)
{
	compileAndLink(vertexSource, fragmentSource, vertexName, fragmentName, programName);
	if (commonUniforms)
		initCommonUniforms();
	// Counted once built: a shader that failed to compile was never constructed.
	++liveShaders;
}

void CustomShader::applyBlend() const
{
	gl.BlendEquation(blendSetting.equation);
	gl.BlendFuncSeparate(blendSetting.srcRGB, blendSetting.dstRGB, blendSetting.srcAlpha, blendSetting.dstAlpha);
}

CustomSpriteShader::CustomSpriteShader(const std::string &vertexFunction, const std::string &vertexCode,
                                       const std::string &fragmentFunction, const std::string &fragmentCode,
                                       const CustomBlend &blend, bool video)
    : CustomShader(
          fillTemplate(embeddedShader("spriteVertCustom.vert"), vertexFunction, vertexCode),
          fragmentSource(fillTemplate(embeddedShader("spriteFragCustom.frag"), fragmentFunction, fragmentCode), video),
          "spriteVertCustom", "spriteFragCustom", "CustomSpriteShader", blend, true)
{
	lookUpSpriteUniforms(*this, video);
}

CustomViewportShader::CustomViewportShader(const std::string &vertexFunction, const std::string &vertexCode,
                                           const std::string &fragmentFunction, const std::string &fragmentCode,
                                           const CustomBlend &blend)
    : CustomShader(fillTemplate(embeddedShader("viewportVertCustom.vert"), vertexFunction, vertexCode),
                   fillTemplate(embeddedShader("viewportFragCustom.frag"), fragmentFunction, fragmentCode),
                   "viewportVertCustom", "viewportFragCustom", "CustomViewportShader", blend, true)
{
}

CustomGeometryShader::CustomGeometryShader(const std::string &vertexFunction, const std::string &vertexCode,
                                           const std::string &fragmentFunction, const std::string &fragmentCode,
                                           const CustomBlend &blend)
    : CustomShader(fillTemplate(embeddedShader("geometryVertCustom.vert"), vertexFunction, vertexCode),
                   fillTemplate(embeddedShader("geometryFragCustom.frag"), fragmentFunction, fragmentCode),
                   "geometryVertCustom", "geometryFragCustom", "CustomGeometryShader", blend, false)
{
}
