#pragma once
// The uniforms of the sprite fragment computation (spriteEffects.glsl), shared by the built-in
// sprite programs and the custom sprite effects. Uploads need the program bound.
#include "render/shader/ShaderProgram.h"

class SpriteUniforms
{
public:
	void setSpriteMat(const float *matrix);
	void setTone(const Vec4 &tone);
	void setColor(const Vec4 &color);
	void setOpacity(float opacity);
	void setBushDepth(float depth);
	void setBushOpacity(float opacity);

	// The three planes of a video frame: Y on unit 0, U on unit 1, V on unit 2.
	void setTexture(GLuint texture);
	void setTextureU(GLuint texture);
	void setTextureV(GLuint texture);

	// A fragment source with the sprite computation (spriteEffects.glsl) in front of `mainPart`;
	// with `video`, the start colour is converted from the three planes.
	static std::string fragmentSource(std::string_view mainPart, bool video);

protected:
	// Looks the locations up in `program`; the video samplers only when `video` (else -1).
	void lookUpSpriteUniforms(const ShaderProgram &program, bool video);

	GLint spriteMatLocation = -1;
	GLint toneLocation = -1;
	GLint colorLocation = -1;
	GLint opacityLocation = -1;
	GLint bushDepthLocation = -1;
	GLint bushOpacityLocation = -1;
	GLint textureLocation = -1;
	GLint textureULocation = -1;
	GLint textureVLocation = -1;
};
