#pragma once
// The workhorse drawable: a rectangle of a bitmap (src_rect) drawn at a position with origin,
// zoom, rotation, mirror, opacity, blend type, colour, tone, flash, bush, wave, an optional custom
// effect and an optional parent sprite whose position, zoom, colour, tone, opacity, z and
// visibility it inherits. Setters only store and mark; geometry is rebuilt once per frame.
#include "render/screen/Disposable.h"
#include "scene/Flashable.h"
#include "scene/ShaderDraw.h"
#include "scene/ViewportElement.h"

#include <memory>

class Bitmap;
class Color;
class Rect;
class Tone;
struct SpritePrivate;

class Sprite : public ViewportElement, public ShaderDraw, public Flashable, public Disposable
{
public:
	explicit Sprite(Viewport *viewport = nullptr);
	~Sprite() override;

	// Sprites, and their state, come from slabs of their own (render thread only): a scene of
	// thousands is walked every frame.
	static void *operator new(size_t size);
	static void operator delete(void *p, size_t size);

	// Not owned; null or a disposed bitmap draws nothing.
	Bitmap *bitmap() const;
	void setBitmap(Bitmap *bitmap);

	// The objects the sprite reads; scripts change them in place. The handles keep them alive
	// for whoever holds one, also after the sprite is gone.
	Rect &srcRect() const;
	Color &color() const;
	Tone &tone() const;
	const std::shared_ptr<Rect> &srcRectHandle() const;
	const std::shared_ptr<Color> &colorHandle() const;
	const std::shared_ptr<Tone> &toneHandle() const;
	void setSrcRect(const Rect &value);
	void setColor(const Color &value);
	void setTone(const Tone &value);

	int x() const;
	int y() const;
	int ox() const;
	int oy() const;
	void setX(int value);
	void setY(int value);
	void setOX(int value);
	void setOY(int value);
	float zoomX() const;
	float zoomY() const;
	void setZoomX(float value);
	void setZoomY(float value);
	float angle() const;
	void setAngle(float degrees);
	bool mirror() const;
	void setMirror(bool value);
	int bushDepth() const;
	void setBushDepth(int value);
	int bushOpacity() const;
	void setBushOpacity(int value);
	int opacity() const;
	void setOpacity(int value);
	int blendType() const;
	void setBlendType(int value);
	// src_rect's size, not clipped to the bitmap.
	int width() const;
	int height() const;

	int waveAmp() const;
	int waveLength() const;
	int waveSpeed() const;
	float wavePhase() const;
	void setWaveAmp(int value);
	void setWaveLength(int value);
	void setWaveSpeed(int value);
	void setWavePhase(float value);

	// Children follow this sprite's position and zoom and add its colour, tone, opacity, z and
	// visibility to their own. Null, this sprite and disposed sprites are ignored.
	void addChild(Sprite *child);
	void removeChild(Sprite *child);
	void removeAllChildren();
	// The live parent, or null (also when the parent has been disposed).
	Sprite *parent() const;

	// Advances the video, the flash and the wave phase.
	void update() override;

	// A video in place of the bitmap.
	bool startVideo(const char *path, bool loop);
	void disposeVideo();
	void videoPlayback(int action);
	bool videoStatus(int kind) const;
	bool videoPlaying() const;
	int videoWidth() const;
	int videoHeight() const;
	double videoPlaytime() const;
	float videoDuration() const;

	void checkDisposed() const override { Disposable::checkDisposed(); }
	void draw() override;
	bool joinsDrawBatch() const override { return true; }
	void prepareDraw(bool snapshot) override;
	void prefetchDraw() const override;
	void sceneAreaChanged(const SceneArea &area) override;
	const char *typeName() const override { return "sprite"; }

protected:
	void zChanged() override;
	void visibleChanged() override;
	void disposeNative() override;
	std::unique_ptr<CustomShader> createShader(const std::string &name) override;

private:
	friend struct SpritePrivate;
	SpritePrivate &live() const;
	SpritePrivate *p = nullptr;
};
