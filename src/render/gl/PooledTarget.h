#pragma once
// An off-screen render target: an RGBA texture attached to its own framebuffer. Passed by value;
// whoever holds it owns both GL names until it hands them back to the pool or destroys them.
#include "render/gl/GLFunctions.h"

// Clamp-to-edge wrapping and nearest filtering for the texture bound to GL_TEXTURE_2D: what
// every engine-made texture starts with.
void setClampedNearest();
// The minification and magnification filter of the texture bound to GL_TEXTURE_2D.
void setTextureFilter(GLint filter);

struct PooledTarget
{
	GLuint texture = 0;
	GLuint framebuffer = 0;
	int width = 0;
	int height = 0;

	// Generates both names; the texture is left bound with clamp-to-edge wrapping and nearest
	// filtering.
	void generate();
	// Gives the texture new, undefined storage of w x h (also to resize in place).
	void allocate(int w, int h);
	// Binds the framebuffer and attaches the texture as colour attachment 0; stays bound.
	void attach();
	// generate, allocate and attach in one.
	static PooledTarget create(int w, int h);
	// Deletes the framebuffer, then the texture, and forgets both.
	void destroy();

	bool exists() const { return texture != 0; }
};
