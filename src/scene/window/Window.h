#pragma once
// The framed box of API version 1, drawn from a 192 x 128 skin: a background (stretched or
// tiled) inside a 16-pixel frame, and above it a blinking selection cursor, scroll arrows, an
// animated pause sign and a contents bitmap scrolled by ox/oy and clipped 16 pixels inside the
// frame. Below full opacity the background and frame are first composed into a texture of their
// own, so their overlap does not show through.
//
// It is two scene elements: the window itself draws the base at its z; a companion at z + 2 draws
// cursor, arrows, pause sign and contents, so a drawable at z + 1 lies between frame and contents.
#include "render/screen/Disposable.h"
#include "render/value/ValueTypes.h"
#include "scene/ViewportElement.h"

#include <memory>

class Bitmap;
class Rect;
struct WindowPrivate;

class Window : public ViewportElement, public Disposable
{
public:
	explicit Window(Viewport *viewport = nullptr);
	~Window() override;

	// Not owned; null or disposed bitmaps leave their part undrawn.
	Bitmap *windowskin() const;
	void setWindowskin(Bitmap *bitmap);
	Bitmap *contents() const;
	void setContents(Bitmap *bitmap);

	// The cursor rectangle, relative to the contents area; scripts change it in place.
	Rect &cursorRect() const;
	const std::shared_ptr<Rect> &cursorRectHandle() const;
	void setCursorRect(const Rect &value);

	bool stretch() const;
	void setStretch(bool value);
	bool active() const;
	void setActive(bool value);
	bool pause() const;
	void setPause(bool value);
	int x() const;
	int y() const;
	int width() const;
	int height() const;
	int ox() const;
	int oy() const;
	void setX(int value);
	void setY(int value);
	void setWidth(int value);
	void setHeight(int value);
	void setOX(int value);
	void setOY(int value);
	int opacity() const;
	int backOpacity() const;
	int contentsOpacity() const;
	void setOpacity(int value);
	void setBackOpacity(int value);
	void setContentsOpacity(int value);

	// One animation step: cursor blink and pause sign.
	void update();

	// For tests: the base's quads, the controls' quads in use, and the size of the texture the
	// base is composed into (0 x 0 while it is drawn directly).
	int baseQuadCount() const;
	int controlsQuadCount() const;
	Vec2i bakeSize() const;

	void checkDisposed() const override { Disposable::checkDisposed(); }
	void draw() override;
	void sceneAreaChanged(const SceneArea &area) override;
	const char *typeName() const override { return "window"; }

protected:
	void zChanged() override;
	void visibleChanged() override;
	void viewportChanged() override;
	void disposeNative() override;

private:
	friend struct WindowPrivate;
	WindowPrivate *p = nullptr;
};
