#pragma once
// The framed box of API versions 2 and 3, drawn from a 128 x 128 skin: a stretched background
// layer with a tiled pattern over it (toned, with its own opacity) inside a 16-pixel frame, a
// nine-slice cursor, scroll arrows, an animated pause sign and a contents bitmap inside a padding,
// scrolled by ox/oy. Background and frame are composed into a texture of the window's size once
// per change, drawn with the window's opacity and squeezed vertically by the openness.
//
// Version 2 keeps the cursor where its rect says, clipped to the window; version 3 scrolls it
// with the contents and clips it to the contents area.
#include "render/screen/Disposable.h"
#include "render/value/ValueTypes.h"
#include "scene/ViewportElement.h"

#include <memory>

class Bitmap;
class Rect;
class Tone;
struct WindowQoPrivate;

class WindowQo : public ViewportElement, public Disposable
{
public:
	// The version-3 form: on the screen, at that place and size.
	WindowQo(int x, int y, int width, int height);
	// The version-2 form: in the viewport (the screen for null), at 0, 0 with size 0 x 0.
	explicit WindowQo(Viewport *viewport = nullptr);
	~WindowQo() override;

	Bitmap *windowskin() const;
	void setWindowskin(Bitmap *bitmap);
	Bitmap *contents() const;
	void setContents(Bitmap *bitmap);

	// The objects the window reads; scripts change them in place.
	Rect &cursorRect() const;
	Tone &tone() const;
	const std::shared_ptr<Rect> &cursorRectHandle() const;
	const std::shared_ptr<Tone> &toneHandle() const;
	void setCursorRect(const Rect &value);
	void setTone(const Tone &value);

	bool active() const;
	void setActive(bool value);
	bool arrowsVisible() const;
	void setArrowsVisible(bool value);
	bool pause() const;
	void setPause(bool value);

	int x() const;
	int y() const;
	// As last set, also when negative (the window then draws as size 0).
	int width() const;
	int height() const;
	int ox() const;
	int oy() const;
	void setX(int value);
	void setY(int value);
	void setWidth(int value);
	void setHeight(int value);
	void move(int x, int y, int width, int height);
	void setOX(int value);
	void setOY(int value);
	int padding() const;
	int paddingBottom() const;
	// Sets the bottom padding too.
	void setPadding(int value);
	void setPaddingBottom(int value);

	int opacity() const;
	int backOpacity() const;
	int contentsOpacity() const;
	int openness() const;
	void setOpacity(int value);
	void setBackOpacity(int value);
	void setContentsOpacity(int value);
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

	void checkDisposed() const override { Disposable::checkDisposed(); }
	void draw() override;
	void sceneAreaChanged(const SceneArea &area) override;
	const char *typeName() const override { return "window"; }

protected:
	void disposeNative() override;

private:
	WindowQoPrivate *p = nullptr;
};
