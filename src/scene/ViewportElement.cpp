#include "scene/ViewportElement.h"

#include "core/EngineState.h"
#include "render/screen/ScreenScene.h"
#include "scene/Viewport.h"

namespace
{
Scene &sceneOf(Viewport *viewport)
{
	if (viewport)
		return *viewport;
	return g_state->screenScene();
}
} // namespace

ViewportElement::ViewportElement(Viewport *viewport, int z, int sortY)
    : SceneElement(sceneOf(viewport), z, sortY), viewportValue(viewport)
{
}

void ViewportElement::setViewport(Viewport *viewport)
{
	viewportValue = viewport;
	Scene &target = sceneOf(viewport);
	moveToScene(target);
	// Told once more after viewportChanged: a window lays itself out again for the new scene.
	viewportChanged();
	sceneAreaChanged(target.area());
}
