#pragma once
// The framed box of API versions 2 and 3, drawn from a 128 x 128 skin: a stretched background
// layer with a tiled pattern over it (toned, with its own opacity) inside a 16-pixel frame, a
// nine-slice cursor, scroll arrows, an animated pause sign and a contents bitmap inside a padding,
// scrolled by ox/oy. Background and frame are composed into a texture of the window's size once
// per change, drawn with the window's opacity and squeezed vertically by the openness.
//
// Version 2 keeps the cursor where its rect says, clipped to the window; version 3 scrolls it
// with the contents and clips it to the contents area.
#include "render/value/ValueTypes.h"
#include "scene/window/WindowBase.h"

#include <memory>

class Bitmap;
class Tone;
struct WindowQoPrivate;

class WindowQo : public WindowBase
{
public:
	// The version-3 form: on the screen, at that place and size.
	WindowQo(int x, int y, int width, int height);
	// The version-2 form: in the viewport (the screen for null), at 0, 0 with size 0 x 0.
	explicit WindowQo(Viewport *viewport = nullptr);
	~WindowQo() override;

	// Beside what WindowBase has: what only versions 2 and 3 know, and the accessors whose
	// effects (or, for the size, fields) are this class's own.
	void setWindowskin(Bitmap *bitmap);

	// The tone, like the cursor rectangle, is an object the window reads; scripts change it in
	// place.
	Tone &tone() const;
	const std::shared_ptr<Tone> &toneHandle() const;
	void setTone(const Tone &value);

	void setActive(bool value);
	bool arrowsVisible() const;
	void setArrowsVisible(bool value);

	// As last set, also when negative (the window then draws as size 0).
	int width() const;
	int height() const;
	void setWidth(int value);
	void setHeight(int value);
	void move(int x, int y, int width, int height);
	int padding() const;
	int paddingBottom() const;
	// Sets the bottom padding too.
	void setPadding(int value);
	void setPaddingBottom(int value);

	int openness() const;
	void setOpacity(int value);
	void setBackOpacity(int value);
	void setOpenness(int value);
	bool isOpen() const;
	bool isClosed() const;

	// One animation step: cursor blink and pause sign.
	void update();

	// For tests: quads of the base, the cursor and the controls, and the composed texture's size
	// (0 x 0 when there is none).
	int baseQuadCount() const;
	int cursorQuadCount() const;
	int controlsQuadCount() const;
	Vec2i baseTextureSize() const;

	void draw() override;
	void sceneAreaChanged(const SceneArea &area) override;

protected:
	void disposeNative() override;

private:
	WindowQoPrivate *p = nullptr;
};
