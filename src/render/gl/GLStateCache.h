#pragma once
// The nine pieces of GL state that drawing changes all the time, cached so that setting a value
// GL already holds costs no driver call. One instance, owned by the engine state; render thread
// only.
#include "render/gl/BlendType.h"
#include "render/gl/GLFunctions.h"
#include "render/gl/GLProperty.h"
#include "render/value/ValueTypes.h"

class GLClearColor : public GLProperty<Vec4>
{
	void sendToGL(const Vec4 &value) override;
};

class GLScissorBox : public GLProperty<IntRect>
{
public:
	// Narrows the box to its overlap with `rect`; boxes that do not meet leave an empty box, so
	// nothing is drawn while it is in force.
	void intersect(const IntRect &rect);
	// Boxes are kept with the image's top row as row 0. A framebuffer that holds its image the
	// other way up (the window, drawn upside up) gets them mirrored over its height; 0 ends that.
	void setFlipHeight(int height);

private:
	void sendToGL(const IntRect &value) override;
	int flipHeight = 0;
};

class GLScissorTest : public GLProperty<bool>
{
	void sendToGL(const bool &value) override;
};

class GLBlendMode : public GLProperty<BlendType>
{
public:
	// Issues the equation and factors of `type` directly; a value outside -1..2 issues nothing.
	// Used by the cache and by draws that set their own blend factors and must put the cached
	// ones back afterwards.
	static void apply(BlendType type);

private:
	void sendToGL(const BlendType &value) override { apply(value); }
};

class GLBlend : public GLProperty<bool>
{
	void sendToGL(const bool &value) override;
};

class GLDepthTest : public GLProperty<bool>
{
	void sendToGL(const bool &value) override;
};

class GLDepthMask : public GLProperty<bool>
{
	void sendToGL(const bool &value) override;
};

class GLViewport : public GLProperty<IntRect>
{
	void sendToGL(const IntRect &value) override;
};

class GLProgram : public GLProperty<unsigned>
{
	void sendToGL(const unsigned &value) override;
};

class GLStateCache
{
public:
	// Needs a current context with the entry points loaded. The scissor box starts as the game's
	// screen (not the window): the screen scene draws at screen resolution.
	explicit GLStateCache(Vec2i screenSize);
	GLStateCache(const GLStateCache &) = delete;
	GLStateCache &operator=(const GLStateCache &) = delete;

	GLClearColor clearColor;
	GLScissorBox scissorBox;
	GLScissorTest scissorTest;
	GLBlendMode blendMode;
	GLBlend blend;
	// Only geometry turns the depth test on, for its own draw.
	GLDepthTest depthTest;
	GLDepthMask depthMask;
	GLViewport viewport;
	GLProgram program;

	// The driver's GL_MAX_TEXTURE_SIZE: bitmaps clamp to it, the target pool refuses more.
	int maxTextureSize = 0;
};
