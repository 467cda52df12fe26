#pragma once
// The base of every drawable that lives in a viewport or, without one, directly on the screen.
#include "render/screen/SceneElement.h"

class Viewport;

class ViewportElement : public SceneElement
{
public:
	// Joins the viewport's scene, or the screen scene when `viewport` is null.
	explicit ViewportElement(Viewport *viewport, int z = 0, int sortY = 0);

	Viewport *viewport() const { return viewportValue; }
	// Moves into the viewport's scene (the screen's when null) and learns its area. A disposed
	// viewport is accepted: its scene is simply no longer drawn.
	void setViewport(Viewport *viewport);

protected:
	// Run after the move, before the new area is told.
	virtual void viewportChanged() {}

private:
	Viewport *viewportValue;
};
