#include "render/draw/Blit.h"

#include "core/EngineState.h"
#include "render/draw/Quad.h"
#include "render/gl/GLStateCache.h"
#include "render/shader/BuiltinShaders.h"

namespace
{

bool hasFramebufferBlit() { return gl.BlitFramebuffer != nullptr; }

} // namespace

void bindBlitDestination(GLuint framebuffer, Vec2i size)
{
	if (hasFramebufferBlit())
	{
		gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
		return;
	}
	gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	g_state->glState().viewport.saveAndSet(IntRect{0, 0, size.x, size.y});
	SimpleShader &shader = g_state->shaders().simple;
	shader.bind();
	shader.refreshProjection();
	shader.setTranslation(Vec2i{0, 0});
}

void bindBlitTarget(const PooledTarget &target)
{
	bindBlitDestination(target.framebuffer, Vec2i{target.width, target.height});
}

void bindBlitScreen(Vec2i size) { bindBlitDestination(0, size); }

void bindBlitSource(const PooledTarget &source)
{
	if (hasFramebufferBlit())
	{
		gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source.framebuffer);
		return;
	}
	g_state->shaders().simple.setTexSizeInv(Vec2i{source.width, source.height});
	gl.BindTexture(GL_TEXTURE_2D, source.texture);
}

void blitArea(const IntRect &source, const IntRect &destination, bool smooth)
{
	if (hasFramebufferBlit())
	{
		gl.BlitFramebuffer(source.x, source.y, source.x + source.width, source.y + source.height, destination.x,
		                   destination.y, destination.x + destination.width, destination.y + destination.height,
		                   GL_COLOR_BUFFER_BIT, smooth ? GL_LINEAR : GL_NEAREST);
		return;
	}
	if (smooth)
		setTextureFilter(GL_LINEAR);
	GLStateCache &state = g_state->glState();
	state.blend.saveAndSet(false);
	Quad &quad = g_state->globalQuad();
	quad.setTexPosRect(toRectF(source), toRectF(destination));
	quad.draw();
	state.blend.restore();
	if (smooth)
		setTextureFilter(GL_NEAREST);
}

void blitAreaAt(const IntRect &source, Vec2i position)
{
	blitArea(source, IntRect{position.x, position.y, source.width, source.height}, false);
}

void endBlit()
{
	if (!hasFramebufferBlit())
		g_state->glState().viewport.restore();
}
