#include "render/screen/SceneElement.h"

#include "core/EngineState.h"

bool SceneElement::sortsBefore(const SceneElement &other) const
{
	// 64-bit sums: z values come straight from scripts and may sit at the ends of the range.
	int64_t a = int64_t(zValue) + parentZValue;
	int64_t b = int64_t(other.zValue) + other.parentZValue;
	if (a != b)
		return a < b;
	if (g_apiVersion >= 2 && sortKey != other.sortKey)
		return sortKey < other.sortKey;
	return stamp < other.stamp;
}

int SceneElement::z() const
{
	checkDisposed();
	return zValue;
}

void SceneElement::setZ(int value)
{
	checkDisposed();
	if (value == zValue)
		return;
	zValue = value;
	reorder();
	zChanged();
}

bool SceneElement::visible() const
{
	checkDisposed();
	return visibleValue;
}

void SceneElement::setVisible(bool value)
{
	checkDisposed();
	visibleValue = value;
	visibleChanged();
}

int SceneElement::parentZ() const
{
	checkDisposed();
	return parentZValue;
}

void SceneElement::setParentZ(int value)
{
	checkDisposed();
	if (value == parentZValue)
		return;
	parentZValue = value;
	reorder();
}

bool SceneElement::parentVisible() const
{
	checkDisposed();
	return parentVisibleValue;
}

void SceneElement::setParentVisible(bool value)
{
	checkDisposed();
	parentVisibleValue = value;
}

void SceneElement::setSortY(int value)
{
	sortKey = value;
	reorder();
}
