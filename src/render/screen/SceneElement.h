#pragma once
// Anything drawn in a scene. The getters and setters are what every drawable's script-visible
// z, visible and friends call; they refuse to work on a disposed object.
#include "core/base/IntrusiveList.h"

#include <cstdint>

class Scene;
struct SceneArea;

class SceneElement
{
public:
	// Joins `scene` at once, so an element is in drawing order from its construction on.
	SceneElement(Scene &scene, int z = 0, int sortY = 0);
	virtual ~SceneElement();
	SceneElement(const SceneElement &) = delete;
	SceneElement &operator=(const SceneElement &) = delete;

	virtual int z() const;
	virtual void setZ(int value);
	virtual bool visible() const;
	virtual void setVisible(bool value);
	virtual int parentZ() const;
	virtual void setParentZ(int value);
	virtual bool parentVisible() const;
	virtual void setParentVisible(bool value);

	// Throws the "disposed <type>" error when the owning object has been disposed.
	virtual void checkDisposed() const = 0;
	// Draws into the framebuffer currently bound.
	virtual void draw() = 0;
	// True for elements that may add to a pending DrawBatch (or flush it themselves); the scene
	// flushes the batch before drawing any other element.
	virtual bool joinsDrawBatch() const { return false; }
	// Rebuilds what changed since the last frame, right before draw, from the scene's walk: the
	// element is in the cache then, and no signal call per element is paid. `snapshot` is set
	// when a viewport is drawn into a bitmap. Elements whose prepare step may draw into a
	// framebuffer of their own keep it on EngineState::beforeDraw instead, which runs before
	// any frame target is bound.
	virtual void prepareDraw(bool /*snapshot*/) {}
	// Whether drawing this element reads back the image drawn under it (see ScreenScene).
	virtual bool readsImageBack() const { return false; }
	// Asks for what the draw of this element will read beyond the element and its hot state,
	// one element ahead of the walk (objects that only a pointer in the hot state names).
	virtual void prefetchDraw() const {}

	virtual void sceneAreaChanged(const SceneArea &) {}

	// Leaves the current scene and joins `target` in order, then learns its area.
	void moveToScene(Scene &target);
	// The second sort key (a sprite's y in API versions 2 and 3). No disposed check.
	void setSortY(int value);
	int sortY() const { return sortKey; }
	// Leaves the scene's list; the scene pointer is kept.
	void removeFromScene();

	Scene *scene() const { return owner; }
	// The element drawn right after this one in its scene, or null for the last one and for an
	// element outside any list. The order is the drawing order once the scene is sorted, as it
	// is during the scene's walk.
	SceneElement *nextInScene() const { return link.isLinked() ? link.nextLink()->object() : nullptr; }
	uint32_t creationStamp() const { return stamp; }
	bool isLinked() const { return link.isLinked(); }
	// Drawing order: z plus parent z, then (API versions 2 and 3) the sort key, then age.
	bool sortsBefore(const SceneElement &other) const;

protected:
	virtual void zChanged() {}
	virtual void visibleChanged() {}

private:
	friend class Scene;
	void reorder();

	// The fields a script's setters and the scene sort read come first, in the element's first
	// cache line, beside the virtual table pointer.
	IntrusiveLink<SceneElement> link;
	Scene *owner;

protected:
	// Where the element keeps what its prepare and draw steps read (`hotBytes` of it), when
	// that lies outside the element: the walk asks for it two elements ahead. Drawables lie
	// scattered in memory and the walk meets them in drawing order, not in creation order,
	// so every element would otherwise wait for memory several times.
	const void *hotState = nullptr;
	// Read directly by subclasses that skip the disposed check on their own hot paths.
	int zValue;

private:
	int sortKey;
	uint32_t stamp;
	// The last field of the first line: the sort reads every element's keys each frame.
	int parentZValue = 0;

protected:
	// The second line, which the walk asks for with the first.
	uint32_t hotBytes = 0;
	bool visibleValue = true;

private:
	bool parentVisibleValue = true;
};
