#include "render/Scene.h"

#include "render/DrawBatch.h"
#include "render/SceneElement.h"

Scene::~Scene()
{
	for (SceneElement *e : elements)
		e->owner = nullptr;
	elements.clear();
}

void Scene::drawElements()
{
	for (SceneElement *e : elements)
		if (e->visibleValue && e->parentVisibleValue)
		{
			if (DrawBatch::pending && !e->joinsDrawBatch())
				DrawBatch::flushPending();
			e->draw();
		}
	// What follows (effect passes, the next scene) expects every element on the image.
	DrawBatch::flushPending();
}

void Scene::applyViewportEffects(const Vec4 &, const Vec4 &, const Vec4 &) {}

void Scene::applyViewportShader(CustomViewportShader &) {}

void Scene::insertFrom(SceneElement &element, IntrusiveLink<SceneElement> *from)
{
	auto it = IntrusiveList<SceneElement>::iterator(from);
	for (; it != elements.end(); ++it)
		if (element.sortsBefore(**it))
			break;
	elements.insertBefore(element.link, it.link());
}

void Scene::addElement(SceneElement &element) { insertFrom(element, elements.begin().link()); }

void Scene::addElementFrom(SceneElement &element, SceneElement &start)
{
	if (start.owner != this || !start.link.isLinked() || &start == &element)
	{
		addElement(element);
		return;
	}
	insertFrom(element, &start.link);
}

void Scene::reorderElement(SceneElement &element)
{
	// Only members move: a removed (disposed) element must not come back to life here.
	if (!element.link.isLinked())
		return;
	elements.remove(element.link);
	addElement(element);
}

void Scene::broadcastGeometry()
{
	for (SceneElement *e : elements)
		e->sceneAreaChanged(sceneArea);
}
