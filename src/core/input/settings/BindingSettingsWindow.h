#pragma once
// The "Button Settings" window that F1 opens: the player binds keys and joystick controls to the
// game's twelve main buttons. It runs on the main thread inside the event loop and draws with SDL
// surfaces and SDL_ttf; the game keeps running behind it. It edits a copy of the bindings; OK
// hands the edited list to the render thread and writes the binding file, Cancel, Escape and the
// close box drop the edits.
#include "core/EventPump.h"
#include "core/input/settings/BindingGrid.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <atomic>
#include <memory>
#include <vector>

struct ThreadBridge;

class BindingSettingsWindow : public EventPump::SettingsWindow
{
public:
	// The window, or null (with one log line) when it cannot be made: no font, no window.
	static std::unique_ptr<EventPump::SettingsWindow> create(ThreadBridge &bridge);
	// The id of the open settings window, 0 while none is open: for whoever drives it with
	// synthetic events.
	static Uint32 openWindowID() { return openID.load(std::memory_order_acquire); }

	~BindingSettingsWindow() override;

	bool handleEvent(const SDL_Event &event) override;
	bool closing() const override { return wantsClose; }
	void raise() override;

	// The window's surface as it was last drawn.
	SDL_Surface *surface() const { return windowSurface; }
	const BindingGrid &grid() const { return bindings; }

private:
	class Widget;
	class Row;
	class Button;
	class Label;

	BindingSettingsWindow(ThreadBridge &bridge, SDL_Window *window, TTF_Font *font);

	bool belongs(const SDL_Event &event) const;
	void handleWindowEvent(const SDL_WindowEvent &event);
	void handleKey(const SDL_KeyboardEvent &event);
	void mouseMoved(int x, int y);
	void mouseDown(int x, int y, int button);
	void capture(const SDL_Event &event);

	Widget *widgetAt(int x, int y) const;
	void beginCapture(int row, int cell);
	void updateDuplicates();
	void redraw();

	// Drawing helpers, offset by the widget being drawn.
	void fill(int x, int y, int w, int h, SDL_Color color);
	enum class Align
	{
		Left,
		Centre
	};
	// Text whose vertical centre lies on y; left-aligned at x or centred in [x, x + width).
	void text(const char *utf8, int x, int y, int width, Align align, bool bold, SDL_Color color);
	void drawCapturePrompt();

	void reset();
	void cancel() { wantsClose = true; }
	void confirm();

	ThreadBridge &bridge;
	SDL_Window *window;
	SDL_Surface *windowSurface;
	Uint32 windowID;
	TTF_Font *font;
	int originX = 0, originY = 0;
	bool capturing = false;
	bool wantsClose = false;
	bool focused = false;

	BindingGrid bindings;
	std::vector<std::unique_ptr<Widget>> widgets;
	Label *warning = nullptr;
	Widget *hovered = nullptr;
	int captureRow = -1, captureCell = -1;

	static std::atomic<Uint32> openID;
};
