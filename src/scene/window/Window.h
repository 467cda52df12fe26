#pragma once
// The framed box of API version 1, drawn from a 192 x 128 skin: a background (stretched or
// tiled) inside a 16-pixel frame, and above it a blinking selection cursor, scroll arrows, an
// animated pause sign and a contents bitmap scrolled by ox/oy and clipped 16 pixels inside the
// frame. Below full opacity the background and frame are first composed into a texture of their
// own, so their overlap does not show through.
//
// It is two scene elements: the window itself draws the base at its z; a companion at z + 2 draws
// cursor, arrows, pause sign and contents, so a drawable at z + 1 lies between frame and contents.
//
// The cursor rectangle is relative to the contents area.
#include "render/value/ValueTypes.h"
#include "scene/window/WindowBase.h"

class Bitmap;
struct WindowPrivate;

class Window : public WindowBase
{
public:
	explicit Window(Viewport *viewport = nullptr);
	~Window() override;

	// Beside what WindowBase has: stretch, and the accessors whose effects (or, for the size,
	// fields) are this class's own.
	void setWindowskin(Bitmap *bitmap);
	bool stretch() const;
	void setStretch(bool value);
	void setActive(bool value);
	int width() const;
	int height() const;
	void setWidth(int value);
	void setHeight(int value);
	void setOpacity(int value);
	void setBackOpacity(int value);

	// One animation step: cursor blink and pause sign.
	void update();

	// For tests: the base's quads, the controls' quads in use, and the size of the texture the
	// base is composed into (0 x 0 while it is drawn directly).
	int baseQuadCount() const;
	int controlsQuadCount() const;
	Vec2i bakeSize() const;

	void draw() override;
	void sceneAreaChanged(const SceneArea &area) override;

protected:
	void zChanged() override;
	void visibleChanged() override;
	void viewportChanged() override;
	void disposeNative() override;

private:
	friend struct WindowPrivate;
	WindowPrivate *p = nullptr;
};
