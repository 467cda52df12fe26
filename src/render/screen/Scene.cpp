#include "render/screen/Scene.h"

#include "core/EngineState.h"
#include "render/draw/DrawBatch.h"
#include "render/screen/FramePhases.h"
#include "render/screen/SceneElement.h"

#include <algorithm>

Scene::~Scene()
{
	for (SceneElement *e : elements)
		e->owner = nullptr;
	elements.clear();
}

void Scene::drawElements() { drawWalk(false); }

namespace
{
constexpr size_t cacheLine = 64;

void prefetchBytes(const void *at, size_t bytes)
{
	const char *c = static_cast<const char *>(at);
	for (size_t i = 0; i < bytes; i += cacheLine)
		__builtin_prefetch(c + i);
}
} // namespace

void Scene::drawWalk(bool snapshot)
{
	sortElements();
	FramePhases *phases = FramePhases::active();
	// Memory is asked for ahead of the walk in three steps: the element `elementAhead` ahead (its
	// link is all that is known of it), the hot state of the one `stateAhead` ahead (its pointer
	// lies in the element, arrived by now), and whatever the hot state of the next one names.
	// Each step leaves more than one element's draw for a trip to memory.
	using Iter = IntrusiveList<SceneElement>::iterator;
	constexpr int elementAhead = 6, stateAhead = 3;
	const Iter end = elements.end();
	const Iter b = elements.begin();
	Iter ahead[elementAhead + 1] = {b, b, b, b, b, b, b};
	for (int i = 1; i <= elementAhead; ++i)
	{
		ahead[i] = ahead[i - 1];
		if (ahead[i] != end)
			++ahead[i];
	}
	for (int i = 1; i < stateAhead; ++i)
		if (ahead[i] != end)
			prefetchBytes((*ahead[i])->hotState, (*ahead[i])->hotBytes);
	for (; ahead[0] != end;)
	{
		const Iter it = ahead[0];
		if (ahead[elementAhead] != end)
			prefetchBytes(ahead[elementAhead].link(), 4 * cacheLine);
		if (ahead[stateAhead] != end)
			prefetchBytes((*ahead[stateAhead])->hotState, (*ahead[stateAhead])->hotBytes);
		if (ahead[1] != end)
			(*ahead[1])->prefetchDraw();
		for (int i = 0; i < elementAhead; ++i)
			ahead[i] = ahead[i + 1];
		if (ahead[elementAhead] != end)
			++ahead[elementAhead];

		SceneElement *e = *it;
		if (e->visibleValue && e->parentVisibleValue)
		{
			if (phases) [[unlikely]]
			{
				FramePhases::Scope timed(FramePhases::Prepare);
				e->prepareDraw(snapshot);
			}
			else
				e->prepareDraw(snapshot);
			if (DrawBatch::pending && !e->joinsDrawBatch())
				DrawBatch::flushPending();
			e->draw();
		}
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

void Scene::addElement(SceneElement &element)
{
	// New elements mostly sort last (the youngest among equals): no walk for them. A list that
	// is sorted again before the next draw anyway takes every newcomer at the tail: a walk
	// through an unsorted list would find no meaningful place and only cost time.
	SceneElement *last = elements.back();
	if (orderDirty || ((!last || last->sortsBefore(element)) && last != &element))
	{
		elements.append(element.link);
		return;
	}
	insertFrom(element, elements.begin().link());
}

void Scene::addElementFrom(SceneElement &element, SceneElement &start)
{
	if (orderDirty || start.owner != this || !start.link.isLinked() || &start == &element)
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
	// Sorted once before the next draw: in API versions 2 and 3 every moving sprite changes its
	// key each frame, and moving each through the list at once costs a walk past every sprite
	// of a similar y.
	orderDirty = true;
}

namespace
{
// Far enough ahead to cover a trip to memory while the entries between are read.
constexpr size_t sortLookahead = 8;
} // namespace

bool Scene::rereadLastOrder()
{
	const bool byKey = g_apiVersion >= 2;
	const size_t n = sortScratch.size();
	const IntrusiveLink<SceneElement> *expected = elements.firstLink();
	for (size_t i = 0; i < n; ++i)
	{
		if (i + sortLookahead < n)
			__builtin_prefetch(sortScratch[i + sortLookahead].link);
		SortEntry &entry = sortScratch[i];
		if (entry.link != expected)
			return false;
		const SceneElement *e = entry.link->object();
		entry = SortEntry{int64_t(e->zValue) + e->parentZValue, byKey ? e->sortKey : 0, e->stamp, entry.link};
		expected = entry.link->nextLink();
	}
	return expected == elements.endLink();
}

void Scene::sortElements()
{
	if (!orderDirty)
		return;
	orderDirty = false;
	// The same order as sortsBefore: z plus parent z, then (API versions 2 and 3) the sort key,
	// then age.
	const bool byKey = g_apiVersion >= 2;
	// Elements that keep moving are sorted every frame. The last sort's array, when it still is
	// the list, gives them in an order that can be fetched ahead; walking the links instead
	// waits for memory once per element.
	if (!rereadLastOrder())
	{
		sortScratch.clear();
		for (SceneElement *e : elements)
			sortScratch.push_back(
			    SortEntry{int64_t(e->zValue) + e->parentZValue, byKey ? e->sortKey : 0, e->stamp, &e->link});
	}
	auto before = [](const SortEntry &a, const SortEntry &b) {
		if (a.z != b.z)
			return a.z < b.z;
		if (a.key != b.key)
			return a.key < b.key;
		return a.stamp < b.stamp;
	};
	// Most frames move few elements past each other: an order that still holds needs no relinking.
	if (std::is_sorted(sortScratch.begin(), sortScratch.end(), before))
		return;
	// Stamps are unique, so the order is total and any sort gives the one result. The radix sort
	// takes every scene whose keys fit one 64-bit number (nearly all); a stable comparison sort
	// would only add a temporary buffer as large as the scene, every frame.
	if (!sorter.sort(sortScratch))
		std::sort(sortScratch.begin(), sortScratch.end(), before);
	const size_t n = sortScratch.size();
	elements.relinkInOrder(n, [&](size_t i) -> IntrusiveLink<SceneElement> & {
		if (i + sortLookahead < n)
			__builtin_prefetch(sortScratch[i + sortLookahead].link, 1);
		return *sortScratch[i].link;
	});
}

void Scene::broadcastGeometry()
{
	for (SceneElement *e : elements)
		e->sceneAreaChanged(sceneArea);
}

// How an element joins, leaves and moves between scenes: each step changes a scene's list, so it
// lives beside the list, and the element's own file needs nothing of the scene.

SceneElement::SceneElement(Scene &scene, int z, int sortY)
    : link(this), owner(&scene), zValue(z), sortKey(sortY), stamp(uint32_t(g_state->nextCreationStamp()))
{
	scene.addElement(*this);
}

SceneElement::~SceneElement() { removeFromScene(); }

void SceneElement::reorder()
{
	// An element whose viewport died has no scene left to sort in.
	if (owner)
		owner->reorderElement(*this);
}

void SceneElement::moveToScene(Scene &target)
{
	removeFromScene();
	owner = &target;
	target.addElement(*this);
	sceneAreaChanged(target.area());
}

void SceneElement::removeFromScene()
{
	if (owner && link.isLinked())
		owner->elements.remove(link);
}
