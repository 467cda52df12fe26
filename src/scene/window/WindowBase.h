#pragma once
// What the window classes of every API version have alike: the properties whose setters mark
// the same things for redrawing in both (place, scroll, pause sign, contents, cursor rectangle,
// opacities). The setters that differ stay with each class.
#include "render/screen/Disposable.h"
#include "scene/ViewportElement.h"

#include <memory>

class Bitmap;
class Rect;
struct WindowState;

class WindowBase : public ViewportElement, public Disposable
{
public:
	// Not owned; null or disposed bitmaps leave their part undrawn.
	Bitmap *windowskin() const;
	Bitmap *contents() const;
	void setContents(Bitmap *bitmap);

	// The cursor rectangle; scripts change it in place.
	Rect &cursorRect() const;
	const std::shared_ptr<Rect> &cursorRectHandle() const;
	void setCursorRect(const Rect &value);

	bool active() const;
	bool pause() const;
	void setPause(bool value);
	int x() const;
	int y() const;
	int ox() const;
	int oy() const;
	void setX(int value);
	void setY(int value);
	void setOX(int value);
	void setOY(int value);
	int opacity() const;
	int backOpacity() const;
	int contentsOpacity() const;
	void setContentsOpacity(int value);

	void checkDisposed() const override { Disposable::checkDisposed(); }
	const char *typeName() const override { return "window"; }

protected:
	explicit WindowBase(Viewport *viewport, int z = 0, int sortY = 0) : ViewportElement(viewport, z, sortY) {}

	// The subclass's private part seen as its shared fields: set with it, null once it is freed.
	WindowState *state = nullptr;
};
