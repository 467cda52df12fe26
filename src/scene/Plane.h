#pragma once
// A bitmap repeated over the whole area of its scene (the screen or its viewport's rectangle),
// scrolled by ox/oy and the viewport's origin and scaled by a zoom, with opacity, blend type,
// colour and tone. Where textures of any size may repeat it is one quad whose texture coordinates
// wrap; elsewhere a grid of quads, one per visible repetition. Both show the same picture.
#include "render/screen/Disposable.h"
#include "scene/ViewportElement.h"

#include <cstdint>
#include <memory>

class Bitmap;
class Color;
class Tone;
struct PlanePrivate;

class Plane : public ViewportElement, public Disposable
{
public:
	// The grid never holds more quads than this (a 1 x 1 bitmap over a 1920 x 1080 screen fits).
	static constexpr int64_t MaxGridQuads = int64_t(1) << 21;

	explicit Plane(Viewport *viewport = nullptr);
	~Plane() override;

	// Not owned; null or a disposed bitmap draws nothing.
	Bitmap *bitmap() const;
	void setBitmap(Bitmap *bitmap);

	// The objects the plane reads; scripts change them in place.
	Color &color() const;
	Tone &tone() const;
	const std::shared_ptr<Color> &colorHandle() const;
	const std::shared_ptr<Tone> &toneHandle() const;
	void setColor(const Color &value);
	void setTone(const Tone &value);

	int ox() const;
	int oy() const;
	void setOX(int value);
	void setOY(int value);
	float zoomX() const;
	float zoomY() const;
	void setZoomX(float value);
	void setZoomY(float value);
	int opacity() const;
	void setOpacity(int value);
	int blendType() const;
	void setBlendType(int value);

	// True for the single wrapping quad, false for the grid (fixed at construction).
	bool repeats() const;
	// Quads the plane draws with now (for tests and the bench).
	int64_t quadCount() const;

	void checkDisposed() const override { Disposable::checkDisposed(); }
	void draw() override;
	void sceneAreaChanged(const SceneArea &area) override;
	const char *typeName() const override { return "plane"; }

protected:
	void disposeNative() override;

private:
	PlanePrivate *p = nullptr;
};
