#include "render/screen/EffectPasses.h"

#include "core/EngineState.h"
#include "render/draw/Blit.h"
#include "render/draw/Quad.h"
#include "render/gl/GLStateCache.h"
#include "render/screen/DoubleTarget.h"
#include "render/shader/BuiltinShaders.h"

#include <algorithm>

namespace
{
bool scissorCovers(const DoubleTarget &targets)
{
	const IntRect &box = g_state->glState().scissorBox.get();
	return box.x <= 0 && box.y <= 0 && box.x + box.width >= targets.width() && box.y + box.height >= targets.height();
}

// Copies the whole back buffer into the front one, outside the scissor box too.
void copyBackToFront(DoubleTarget &targets)
{
	GLStateCache &glState = g_state->glState();
	glState.scissorTest.saveAndSet(false);
	bindBlitTarget(targets.front());
	bindBlitSource(targets.back());
	blitAreaAt(IntRect{0, 0, targets.width(), targets.height()}, Vec2i{0, 0});
	endBlit();
	glState.scissorTest.restore();
	gl.BindFramebuffer(GL_FRAMEBUFFER, targets.front().framebuffer);
}
} // namespace

void applyEffectPasses(DoubleTarget &targets, Quad &quad, const Vec4 &color, const Vec4 &flash, const Vec4 &tone)
{
	GLStateCache &glState = g_state->glState();
	BuiltinShaders &shaders = g_state->shaders();
	const Vec2i size{targets.width(), targets.height()};

	if (tone.w != 0)
	{
		targets.swap();
		gl.BindFramebuffer(GL_FRAMEBUFFER, targets.front().framebuffer);
		// Outside a box smaller than the image the new front must keep the old image.
		if (!scissorCovers(targets))
			copyBackToFront(targets);

		GrayShader &gray = shaders.gray;
		gray.bind();
		gray.setGray(tone.w);
		gray.refreshProjection();
		gray.setTexSizeInv(size);
		gl.BindTexture(GL_TEXTURE_2D, targets.back().texture);
		glState.blend.saveAndSet(false);
		quad.draw();
		glState.blend.restore();
	}

	const bool toned = tone.x != 0 || tone.y != 0 || tone.z != 0;
	if (!toned && !(color.w > 0) && !(flash.w > 0))
		return;

	FlatColorShader &flat = shaders.flatColor;
	flat.bind();
	flat.refreshProjection();

	if (toned)
	{
		// Adding and subtracting colour only: the image's alpha stays as it is.
		gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
		Vec4 add{std::max(tone.x, 0.f), std::max(tone.y, 0.f), std::max(tone.z, 0.f), 0};
		Vec4 sub{std::max(-tone.x, 0.f), std::max(-tone.y, 0.f), std::max(-tone.z, 0.f), 0};
		if (add.x != 0 || add.y != 0 || add.z != 0)
		{
			gl.BlendEquation(GL_FUNC_ADD);
			flat.setColor(add);
			quad.draw();
		}
		if (sub.x != 0 || sub.y != 0 || sub.z != 0)
		{
			gl.BlendEquation(GL_FUNC_REVERSE_SUBTRACT);
			flat.setColor(sub);
			quad.draw();
		}
	}

	if (color.w > 0 || flash.w > 0)
	{
		gl.BlendEquation(GL_FUNC_ADD);
		gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
		if (color.w > 0)
		{
			flat.setColor(color);
			quad.draw();
		}
		if (flash.w > 0)
		{
			flat.setColor(flash);
			quad.draw();
		}
	}

	glState.blendMode.refresh();
}

void applyShaderPass(DoubleTarget &targets, Quad &quad, CustomViewportShader &shader)
{
	GLStateCache &glState = g_state->glState();
	targets.swap();
	gl.BindFramebuffer(GL_FRAMEBUFFER, targets.front().framebuffer);
	// Always a fresh copy: the new front holds an older image, and the effect blends over
	// whatever lies under its quad.
	copyBackToFront(targets);

	shader.bind();
	shader.refreshProjection();
	shader.setTexSizeInv(Vec2i{targets.width(), targets.height()});
	shader.applyBlend();
	gl.BindTexture(GL_TEXTURE_2D, targets.back().texture);
	glState.blend.saveAndSet(true);
	quad.draw();
	glState.blend.restore();

	glState.blendMode.refresh();
}
