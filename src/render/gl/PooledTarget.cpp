#include "render/gl/PooledTarget.h"

void setClampedNearest()
{
	gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	setTextureFilter(GL_NEAREST);
}

void setTextureFilter(GLint filter)
{
	gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
	gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void PooledTarget::generate()
{
	gl.GenTextures(1, &texture);
	gl.GenFramebuffers(1, &framebuffer);
	gl.BindTexture(GL_TEXTURE_2D, texture);
	setClampedNearest();
}

void PooledTarget::allocate(int w, int h)
{
	gl.BindTexture(GL_TEXTURE_2D, texture);
	gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	width = w;
	height = h;
}

void PooledTarget::attach()
{
	gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}

PooledTarget PooledTarget::create(int w, int h)
{
	PooledTarget t;
	t.generate();
	t.allocate(w, h);
	t.attach();
	return t;
}

void PooledTarget::destroy()
{
	if (framebuffer)
		gl.DeleteFramebuffers(1, &framebuffer);
	if (texture)
		gl.DeleteTextures(1, &texture);
	*this = PooledTarget();
}
