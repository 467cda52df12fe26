#pragma once
// The render thread's frame driver: one `update` is one displayed frame. It owns the screen
// scene, keeps the frame rate, places the game's fixed-size image in a window of any size, and
// does the screen-wide operations of the scripts: freeze and transitions, fades, brightness,
// waiting, snapshots, screen and window size, the movie hand-over and the engine reset. It also
// keeps the list of every live disposable object. Render thread only.
#include "render/gl/GLFunctions.h"
#include "render/screen/DisposableList.h"

#include <SDL.h>
#include <atomic>
#include <memory>
#include <string>

struct ThreadBridge;
struct PooledTarget;
struct CustomBlend;
class ScreenScene;
class Disposable;
class Bitmap;

class Graphics
{
public:
	// Needs a current GL context; uses nothing of the engine state, which is built after it.
	explicit Graphics(ThreadBridge &bridge);
	~Graphics();
	Graphics(const Graphics &) = delete;
	Graphics &operator=(const Graphics &) = delete;

	void update();
	void freeze();
	// Without a transition image a plain cross-fade from the frozen image; with one, the image's
	// brightness decides where the new scene shows first. A disposed image raises its error.
	void transition(int frames, Bitmap *transitionMap = nullptr, int vague = 40);
	// An empty name is a plain cross-fade; an image that cannot be loaded raises before anything
	// changes (the screen stays frozen).
	void transitionFromFile(int frames, const char *fileName, int vague);
	void fadeout(int frames);
	void fadein(int frames);
	void wait(int frames);
	void frameReset();
	static void delay(int ms);

	// A new screen-sized bitmap holding the current scene (drawn live, also while frozen).
	Bitmap *snapToBitmap();

	void resizeScreen(int width, int height);
	void resizeWindow(int width, int height);

	// Disposes every live object and restores the frame state.
	void reset();

	// Keeps the last image on screen until `done` is set, polling terminate (and reset when
	// asked): while a message box is open or F12 is still held.
	void presentUntil(const std::atomic<bool> &done, bool checkReset);

	void playMovie(const char *file, int width, int height, const char *title, bool skippable);

	void addShader(const char *name, const char *vertexCode, const char *fragmentCode, const CustomBlend &blend);
	void removeShader(const char *name);

	void registerDisposable(Disposable &object);
	void unregisterDisposable(Disposable &object);
	size_t liveObjectCount() const;

	ScreenScene &screen();

	int frameRate() const;
	void setFrameRate(int rate);
	int frameCount() const;
	void setFrameCount(int count);
	int brightness() const;
	// Clamps to 0..255; returns whether the overlay is now drawn.
	bool setBrightness(int value);
	int width() const;
	int height() const;
	bool backgroundExec() const;
	void setBackgroundExec(bool on);
	bool fpsLimiterDisabled() const;
	void setFpsLimiterDisabled(bool on);
	bool smoothScale() const;
	void setSmoothScale(bool on);
	bool frameSkip() const;
	void setFrameSkip(bool on);
	bool fixedRatio() const;
	void setFixedRatio(bool on);
	bool vsync() const;
	void setVsync(bool on);
	bool fullscreen() const;
	void setFullscreen(bool on);
	int averageFps() const;
	std::string windowTitle() const;
	void setWindowTitle(const char *title);
	SDL_Point windowPosition() const;
	void setWindowPosition(int x, int y);
	SDL_Point windowSize() const;
	void setWindowIcon(Bitmap &icon);
	uint64_t windowHandle() const;
	// Width, height and refresh rate of display 0's first mode.
	void displayInfo(int &width, int &height, int &refreshRate) const;
	static uint32_t ticks();

	bool isFrozen() const;

	// Whether frames may go straight into the window when it allows (on by default); off, every
	// frame goes through the front buffer and the blit. For the tests that compare both.
	void allowWindowDrawing(bool allowed);
	// Whether the last frame drawn by update or wait went straight into the window.
	bool lastFrameInWindow() const;

private:
	struct Private;
	std::unique_ptr<Private> p;
};
