#include "render/shader/SpriteUniforms.h"

std::string SpriteUniforms::fragmentSource(std::string_view mainPart, bool video)
{
	std::string text = video ? "#define SPRITE_VIDEO\n" : "";
	text += embeddedShader("spriteEffects.glsl");
	text += mainPart;
	return text;
}

void SpriteUniforms::lookUpSpriteUniforms(const ShaderProgram &program, bool video)
{
	spriteMatLocation = program.uniformLocation("spriteMat");
	toneLocation = program.uniformLocation("tone");
	colorLocation = program.uniformLocation("color");
	opacityLocation = program.uniformLocation("opacity");
	bushDepthLocation = program.uniformLocation("bushDepth");
	bushOpacityLocation = program.uniformLocation("bushOpacity");
	if (!video)
		return;
	textureLocation = program.uniformLocation("texture");
	textureULocation = program.uniformLocation("texture_u");
	textureVLocation = program.uniformLocation("texture_v");
}

void SpriteUniforms::setSpriteMat(const float *matrix) { ShaderProgram::setMat4Uniform(spriteMatLocation, matrix); }

void SpriteUniforms::setTone(const Vec4 &tone) { ShaderProgram::setVec4Uniform(toneLocation, tone); }

void SpriteUniforms::setColor(const Vec4 &color) { ShaderProgram::setVec4Uniform(colorLocation, color); }

void SpriteUniforms::setOpacity(float opacity) { gl.Uniform1f(opacityLocation, opacity); }

void SpriteUniforms::setBushDepth(float depth) { gl.Uniform1f(bushDepthLocation, depth); }

void SpriteUniforms::setBushOpacity(float opacity) { gl.Uniform1f(bushOpacityLocation, opacity); }

void SpriteUniforms::setTexture(GLuint texture) { ShaderProgram::setTexUniform(textureLocation, 0, texture); }

void SpriteUniforms::setTextureU(GLuint texture) { ShaderProgram::setTexUniform(textureULocation, 1, texture); }

void SpriteUniforms::setTextureV(GLuint texture) { ShaderProgram::setTexUniform(textureVLocation, 2, texture); }
