#pragma once
// A scene keeps its elements in one list in drawing order (back to front), so drawing is one
// walk. A change of z or sort key only marks the list; it is sorted once before the next draw.
// The screen and every viewport are scenes; scenes do not own their elements.
#include "core/base/IntrusiveList.h"
#include "render/screen/DrawOrderSort.h"
#include "render/value/ValueTypes.h"

#include <cstdint>
#include <vector>

class SceneElement;
class CustomViewportShader;

// Where a scene lies on the screen and how far it is scrolled (a viewport's ox, oy).
struct SceneArea
{
	IntRect rect;
	Vec2i origin;

	bool operator==(const SceneArea &o) const = default;
};

class Scene
{
public:
	Scene() = default;
	// Elements that outlive their scene keep a null scene and are never drawn again.
	virtual ~Scene();
	Scene(const Scene &) = delete;
	Scene &operator=(const Scene &) = delete;

	// Draws every element that is visible and whose parent is visible, in list order, each
	// right after its prepare step.
	virtual void drawElements();
	// Passes by which a viewport's colour, flash, tone and custom effect reach the image it was
	// drawn into; only the screen scene has an image to change.
	virtual void applyViewportEffects(const Vec4 &color, const Vec4 &flash, const Vec4 &tone);
	virtual void applyViewportShader(CustomViewportShader &shader);

	// Inserts before the first element it sorts before, or at the tail.
	void addElement(SceneElement &element);
	// The same search starting at `start` (included), for elements created in ascending order.
	// A start element that is not a member here searches from the head.
	void addElementFrom(SceneElement &element, SceneElement &start);
	// The element's keys changed: the list is sorted again before the next draw.
	void reorderElement(SceneElement &element);
	// Puts the list in order now when a key changed since the last sort; drawing does it first.
	void sortElements();
	// Tells every element the scene's area, after the rectangle or the origin changed.
	void broadcastGeometry();

	const SceneArea &area() const { return sceneArea; }
	size_t elementCount() const { return elements.size(); }
	SceneElement *firstElement() const { return elements.front(); }

protected:
	// The walk of drawElements; a viewport drawn into a bitmap walks with `snapshot` set.
	void drawWalk(bool snapshot);

	IntrusiveList<SceneElement> elements;
	SceneArea sceneArea;
	bool orderDirty = false;

private:
	friend class SceneElement;
	void insertFrom(SceneElement &element, IntrusiveLink<SceneElement> *from);

	// The drawing-order keys copied out of the elements, so that sorting compares packed values
	// instead of chasing a pointer into a scattered element for every comparison.
	struct SortEntry
	{
		int64_t z;
		int key;
		uint32_t stamp;
		// The link, not the element: an entry left from the last sort may name an element
		// that is gone, and is compared with the list before anything is read through it.
		IntrusiveLink<SceneElement> *link;
	};
	// Refills the entries from the last sort's order when that is still exactly the list's.
	bool rereadLastOrder();
	std::vector<SortEntry> sortScratch;
	DrawOrderSorter<SortEntry> sorter;
};
