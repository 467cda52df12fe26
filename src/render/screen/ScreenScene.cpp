#include "render/screen/ScreenScene.h"

#include "core/EngineState.h"
#include "render/draw/Blit.h"
#include "render/gl/GLStateCache.h"
#include "render/screen/EffectPasses.h"
#include "render/screen/FramePhases.h"
#include "render/screen/SceneElement.h"
#include "render/shader/BuiltinShaders.h"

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

void ScreenScene::emitBeforeDraw()
{
	FramePhases::Scope timed(FramePhases::Prepare);
	g_state->beforeDraw.emit(false);
}

void ScreenScene::drawElements()
{
	emitBeforeDraw();

	// A drawable's prepare step may have left its own framebuffer bound.
	gl.BindFramebuffer(GL_FRAMEBUFFER, targets.front().framebuffer);
	compose();
}

namespace
{
// The window holds its rows bottom-up: the clip control turns the image upside up with the
// projection unchanged, so every pixel lands where the flipped copy would have put it. Scissor
// boxes follow. Undone however drawing ends: off-screen targets expect the usual origin.
struct WindowOrientation
{
	GLStateCache &glState;
	WindowOrientation(GLStateCache &s, int height) : glState(s)
	{
		gl.ClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
		glState.scissorBox.setFlipHeight(height);
	}
	~WindowOrientation()
	{
		gl.ClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
		glState.scissorBox.setFlipHeight(0);
	}
};
} // namespace

void ScreenScene::drawIntoWindow()
{
	emitBeforeDraw();

	gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
	WindowOrientation orientation(g_state->glState(), sceneArea.rect.height);
	compose();
}

bool ScreenScene::readsImageBack() const
{
	for (const SceneElement *e : imageReaders)
		if (e->readsImageBack())
			return true;
	return false;
}

void ScreenScene::addImageReader(SceneElement &element) { imageReaders.push_back(&element); }

void ScreenScene::removeImageReader(SceneElement &element) { std::erase(imageReaders, &element); }

void ScreenScene::compose()
{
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

void ScreenScene::applyViewportShader(CustomViewportShader &shader) { applyShaderPass(targets, screenQuad, shader); }
