#pragma once
// The screen: the scene that drawables without a viewport join. It composes each frame into one
// of its two screen-sized buffers, darkens it by the brightness overlay, and applies the passes by
// which a viewport's gray, tone, colour, flash and custom effect change the image under it.
#include "render/draw/Quad.h"
#include "render/screen/DoubleTarget.h"
#include "render/screen/Scene.h"

#include <vector>

class ScreenScene : public Scene
{
public:
	ScreenScene(int width, int height);
	~ScreenScene() override;

	// Draws the frame into the front buffer, which stays bound with the GL viewport set to it.
	void drawElements() override;
	// Draws the frame straight into the window's framebuffer, whose size must be the screen's,
	// upside up by the clip control, so that no copy and no wait for the finished image is
	// needed. Needs gl.ClipControl. The front buffer keeps its older image.
	void drawIntoWindow();
	// Whether some element of this frame reads the image under it back (a viewport's gray or
	// custom effect): such a frame has to go through the front buffer.
	bool readsImageBack() const;
	// Elements that may read the image back, asked by readsImageBack (viewports register).
	void addImageReader(SceneElement &element);
	void removeImageReader(SceneElement &element);
	void applyViewportEffects(const Vec4 &color, const Vec4 &flash, const Vec4 &tone) override;
	void applyViewportShader(CustomViewportShader &shader) override;

	// The area and both quads follow the size; elements are told.
	void setSize(int width, int height);
	// New buffers of that size (contents undefined until the next frame), then setSize.
	void resize(int width, int height);
	// Both buffers to opaque black (engine reset).
	void clearBuffers();

	// The overlay's alpha: 0 shows the image unchanged, 1 makes it black.
	void setBrightnessAlpha(float alpha);
	bool brightnessOn() const { return overlayOn; }

	DoubleTarget &buffers() { return targets; }
	Quad &fullScreenQuad() { return screenQuad; }

private:
	// Drawables that rebuild through the signal; they may bind framebuffers of their own.
	void emitBeforeDraw();
	// Everything after the target is bound: clear, walk, brightness overlay.
	void compose();

	DoubleTarget targets;
	std::vector<SceneElement *> imageReaders;
	Quad screenQuad;
	Quad brightnessQuad;
	bool overlayOn = false;
};
