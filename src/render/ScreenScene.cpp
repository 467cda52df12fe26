#include "render/ScreenScene.h"

#include "core/EngineState.h"
#include "render/Blit.h"
#include "render/BuiltinShaders.h"
#include "render/EffectPasses.h"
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
	// Position and texture rectangle are equal, so a screen-sized image maps pixel for pixel.
	brightnessQuad.setTexPosRect(r, r);
	broadcastGeometry();
}

void ScreenScene::resize(int width, int height)
{
	// Buffers first: setSize() broadcasts the new geometry, and elements hear of it when the
	// targets already fit.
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
	// Puts back the clear colour that was current before, which later clears such as the one in
	// compose() rely on.
	glState.clearColor.restore();
}

void ScreenScene::setBrightnessAlpha(float alpha)
{
	brightnessQuad.setColor(Vec4{0, 0, 0, alpha});
	// At alpha 0 the quad would change nothing, so compose() skips the draw.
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

void ScreenScene::applyViewportEffects(const Vec4 &color, const Vec4 &flash, const Vec4 &tone)
{
	applyEffectPasses(targets, screenQuad, color, flash, tone);
}

void ScreenScene::applyViewportShader(CustomViewportShader &shader)
{
	applyShaderPass(targets, screenQuad, shader);
}
