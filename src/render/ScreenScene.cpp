#include "render/ScreenScene.h"

#include "core/EngineState.h"
#include "render/Blit.h"
#include "render/BuiltinShaders.h"
#include "render/GLStateCache.h"

#include <algorithm>

ScreenScene::ScreenScene(int width, int height) : targets(width, height)
{
	brightnessQuad.setColor(Vec4{0, 0, 0, 0});
	setSize(width, height);
}

ScreenScene::~ScreenScene() = default;

void ScreenScene::setSize(int width, int height)
{
	sceneArea.rect.width = width;
	sceneArea.rect.height = height;
	RectF r{float(sceneArea.rect.x), float(sceneArea.rect.y), float(width), float(height)};
	screenQuad.setTexPosRect(r, r);
	brightnessQuad.setTexPosRect(r, r);
	broadcastGeometry();
}

void ScreenScene::resize(int width, int height)
{
	targets.resize(width, height);
	setSize(width, height);
}

void ScreenScene::clearBuffers()
{
	GLStateCache &glState = g_state->glState();
	glState.clearColor.saveAndSet(Vec4{0, 0, 0, 1});
	for (PooledTarget *t : {&targets.front(), &targets.back()})
	{
		gl.BindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
		gl.Clear(GL_COLOR_BUFFER_BIT);
	}
	glState.clearColor.restore();
}

void ScreenScene::setBrightnessAlpha(float alpha)
{
	brightnessQuad.setColor(Vec4{0, 0, 0, alpha});
	overlayOn = alpha > 0;
}

void ScreenScene::drawElements()
{
	g_state->beforeDraw.emit(false);

	// A drawable's prepare step may have left its own framebuffer bound.
	gl.BindFramebuffer(GL_FRAMEBUFFER, targets.front().framebuffer);
	g_state->glState().viewport.set(IntRect{0, 0, sceneArea.rect.width, sceneArea.rect.height});
	gl.Clear(GL_COLOR_BUFFER_BIT);

	Scene::drawElements();

	if (overlayOn)
	{
		SimpleColorShader &shader = g_state->shaders().simpleColor;
		shader.bind();
		shader.refreshProjection();
		shader.setTranslation(Vec2i{0, 0});
		brightnessQuad.draw();
	}
}

bool ScreenScene::scissorCoversScreen() const
{
	const IntRect &box = g_state->glState().scissorBox.get();
	const IntRect &a = sceneArea.rect;
	return box.x <= a.x && box.y <= a.y && box.x + box.width >= a.x + a.width &&
	       box.y + box.height >= a.y + a.height;
}

void ScreenScene::copyBackToFront()
{
	GLStateCache &glState = g_state->glState();
	glState.scissorTest.saveAndSet(false);
	bindBlitTarget(targets.front());
	bindBlitSource(targets.back());
	blitAreaAt(IntRect{0, 0, sceneArea.rect.width, sceneArea.rect.height}, Vec2i{0, 0});
	endBlit();
	glState.scissorTest.restore();
	gl.BindFramebuffer(GL_FRAMEBUFFER, targets.front().framebuffer);
}

void ScreenScene::applyViewportEffects(const Vec4 &color, const Vec4 &flash, const Vec4 &tone)
{
	GLStateCache &glState = g_state->glState();
	BuiltinShaders &shaders = g_state->shaders();
	const Vec2i size{sceneArea.rect.width, sceneArea.rect.height};

	if (tone.w != 0)
	{
		targets.swap();
		gl.BindFramebuffer(GL_FRAMEBUFFER, targets.front().framebuffer);
		// Outside a viewport smaller than the screen the new front must keep the old image.
		if (!scissorCoversScreen())
			copyBackToFront();

		GrayShader &gray = shaders.gray;
		gray.bind();
		gray.setGray(tone.w);
		gray.refreshProjection();
		gray.setTexSizeInv(size);
		gl.BindTexture(GL_TEXTURE_2D, targets.back().texture);
		glState.blend.saveAndSet(false);
		screenQuad.draw();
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
			screenQuad.draw();
		}
		if (sub.x != 0 || sub.y != 0 || sub.z != 0)
		{
			gl.BlendEquation(GL_FUNC_REVERSE_SUBTRACT);
			flat.setColor(sub);
			screenQuad.draw();
		}
	}

	if (color.w > 0 || flash.w > 0)
	{
		gl.BlendEquation(GL_FUNC_ADD);
		gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
		if (color.w > 0)
		{
			flat.setColor(color);
			screenQuad.draw();
		}
		if (flash.w > 0)
		{
			flat.setColor(flash);
			screenQuad.draw();
		}
	}

	glState.blendMode.refresh();
}

void ScreenScene::applyViewportShader(CustomViewportShader &shader)
{
	GLStateCache &glState = g_state->glState();
	targets.swap();
	gl.BindFramebuffer(GL_FRAMEBUFFER, targets.front().framebuffer);
	// Always a fresh copy: the new front holds a frame-old image, and the effect blends over
	// whatever lies under its quad.
	copyBackToFront();

	shader.bind();
	shader.refreshProjection();
	shader.setTexSizeInv(Vec2i{sceneArea.rect.width, sceneArea.rect.height});
	shader.applyBlend();
	gl.BindTexture(GL_TEXTURE_2D, targets.back().texture);
	glState.blend.saveAndSet(true);
	screenQuad.draw();
	glState.blend.restore();

	glState.blendMode.refresh();
}
