#pragma once
// A rectangle of the screen with a scene of its own: its elements are placed relative to the
// rectangle moved by the origin (ox, oy) and clipped to it; after they are drawn the viewport's
// gray, tone, colour, flash and custom effect change the pixels inside the rectangle. The viewport
// itself is an element of the screen scene. It can also draw its contents into a bitmap.
#include "render/screen/Disposable.h"
#include "render/screen/Scene.h"
#include "render/screen/SceneElement.h"
#include "scene/Flashable.h"
#include "scene/ShaderDraw.h"

#include <memory>

class Bitmap;
class Color;
class Rect;
class Tone;
struct ViewportPrivate;

class Viewport : public Scene, public SceneElement, public ShaderDraw, public Flashable, public Disposable
{
public:
	Viewport(int x, int y, int width, int height);
	explicit Viewport(const Rect &rect);
	// The whole screen.
	Viewport();
	~Viewport() override;

	// The objects the viewport reads; scripts change them in place. The handles keep them alive
	// for whoever holds one, also after the viewport is gone.
	Rect &rect() const;
	Color &color() const;
	Tone &tone() const;
	const std::shared_ptr<Rect> &rectHandle() const;
	const std::shared_ptr<Color> &colorHandle() const;
	const std::shared_ptr<Tone> &toneHandle() const;
	int ox() const;
	int oy() const;

	// Values are copied into the viewport's own objects.
	void setRect(const Rect &value);
	void setColor(const Color &value);
	void setTone(const Tone &value);
	void setOX(int value);
	void setOY(int value);

	// The flash countdown.
	void update() override;

	// Draws the elements, then the effects, into `bitmap` when it is a live one, else into a new
	// bitmap of the rectangle's size (owned by the caller). Returns the bitmap drawn into.
	Bitmap *snapToBitmap(Bitmap *bitmap);
	// Where the target the elements are being drawn into lies on the screen: the rectangle's
	// place while a snapshot draws (its target starts there), else the screen's corner.
	Vec2i targetOrigin() const;

	// Element side: the viewport in the screen scene.
	void checkDisposed() const override { Disposable::checkDisposed(); }
	void draw() override { drawElements(); }
	void sceneAreaChanged(const SceneArea &area) override;
	bool readsImageBack() const override;
	// Scene side: the elements, clipped, with the effect passes after them.
	void drawElements() override;

	const char *typeName() const override { return "viewport"; }

protected:
	void disposeNative() override;
	std::unique_ptr<CustomShader> createShader(const std::string &name) override;

private:
	friend struct ViewportPrivate;
	void init(int x, int y, int width, int height);

	ViewportPrivate *p = nullptr;
};
