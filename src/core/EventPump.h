#pragma once
// The main thread's side of the running game: its loop turns SDL events into the input state the
// render thread reads, into focus and size notifications for the scripts, and into the runtime's
// own keys (F1 settings, F2 frame rate in the title, F12 reset, Alt+Enter fullscreen). The render
// thread asks it for everything SDL only allows on the main thread by pushing user events.
#include <SDL.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <sigc++/signal.h>
#include <string>

struct ThreadBridge;

class EventPump
{
public:
	// The requests the render thread pushes, as offsets from the first registered user event.
	enum Request
	{
		RequestFullscreen = 0,
		RequestWindowSize,
		RequestWindowPosition,
		RequestMessageBox,
		RequestCursorVisible,
		RequestTextInput,
		RequestFpsTitle,
		RequestScreenRect,
		// Only wakes the loop so that it looks at the movie request.
		RequestWake,
		RequestCount
	};

	// First of the user events registered at start-up.
	static Uint32 userEventBase;

	// The key-binding settings window that F1 opens; it runs inside this loop on the main thread.
	class SettingsWindow
	{
	public:
		virtual ~SettingsWindow() = default;
		// True when the event was the window's own.
		virtual bool handleEvent(const SDL_Event &event) = 0;
		// The window wants to be destroyed.
		virtual bool closing() const = 0;
		virtual void raise() = 0;
	};
	// Set by the settings window's code; F1 does nothing while it is null.
	static std::unique_ptr<SettingsWindow> (*createSettingsWindow)(ThreadBridge &bridge);

	// Plays the requested movie on the main thread and returns when it is over; the movie player
	// by default. While it is null a movie request ends at once.
	static void (*playMovie)(ThreadBridge &bridge, const std::string &path, int width, int height,
	                         const std::string &title, bool skippable);

	// Shows a message box on the main thread and returns when it is closed; SDL's simple box by
	// default.
	static int (*showSimpleMessageBox)(Uint32 flags, const char *title, const char *text, SDL_Window *window);

	EventPump();
	~EventPump();
	EventPump(const EventPump &) = delete;
	EventPump &operator=(const EventPump &) = delete;

	// ---- main thread ----

	// Connects the pump to the bridge and installs its event filter. SDL empties the event queue
	// when a filter is installed, so this comes before the render thread starts pushing.
	void attach(ThreadBridge &bridge);
	// The loop (attaching first when that has not been done); returns when the window is closed
	// or the game has ended.
	void run(ThreadBridge &bridge);
	// Polls every event still queued, freeing what requests carry.
	void drainEvents();
	void setFullscreen(SDL_Window *window, bool on);
	// Releases every key, joystick control and mouse button, so that nothing stays held across
	// a focus loss, a resize or a message box.
	void clearInput();

	// ---- render thread ----

	void requestFullscreen(bool on);
	void requestWindowSize(int width, int height);
	void requestWindowPosition(int x, int y);
	void requestCursorVisible(bool visible);
	void requestTextInput(bool start, const SDL_Rect &rect);
	void requestScreenRect(const SDL_Rect &rect);
	void requestQuit();
	// Hands a movie to the main thread; `movieDone()` turns true when it has finished.
	void requestMovie(const std::string &path, int width, int height, const std::string &title, bool skippable);
	bool movieDone() const { return movieDone_.load(std::memory_order_acquire); }

	// Shows a message box on the main thread and keeps the last frame on screen until it closes.
	// The wait is a check point for terminate requests, and with `checkReset` for reset requests
	// too. What a check throws leaves this call only once no box of it can still come up or stay
	// on screen: a box the main thread has not taken yet is withdrawn, one on screen is waited for.
	void showMessageBox(const char *text, Uint32 flags, bool checkReset = true);
	// How the render thread keeps the window alive while it waits for a box; the frame driver
	// installs its own, which runs the checks. Without one the thread only waits (and stops
	// waiting on terminate).
	std::function<void(const std::atomic<bool> &done, bool checkReset)> presentUntil;

	// First step of each frame: hands focus and size changes to the scripts.
	void emitPendingSignals();
	// Once per presented frame: averages the frame rate and reports it about once a second.
	void updateFpsCounter();

	void lockTextInput(bool lock);
	// Guarded by lockTextInput.
	std::string typedText;
	std::string compositionText;
	int compositionStart = 0;
	int compositionLength = 0;

	bool fullscreen() const { return fullscreen_.load(std::memory_order_acquire); }
	bool cursorVisible() const { return cursorVisible_.load(std::memory_order_acquire); }
	bool focused() const { return focused_.load(std::memory_order_acquire); }

	sigc::signal<void(bool)> focusChanged;
	sigc::signal<void(int, int)> windowSizeChanged;

	// Longest typed text kept between two reads by the scripts.
	static constexpr size_t TypedTextLimit = 512;

private:
	struct Loop;

	void pushRequest(Request request, int32_t code = 0, void *data1 = nullptr, void *data2 = nullptr,
	                 Uint32 windowID = 0);
	static int appEventFilter(void *userdata, SDL_Event *event);
	void serveMovie();

	std::mutex textLock;

	std::string moviePath;
	int movieWidth = 0;
	int movieHeight = 0;
	std::string movieTitle;
	bool movieSkippable = false;
	std::atomic<bool> movieRequest{false};
	std::atomic<bool> movieDone_{false};

	std::atomic<bool> focused_{true};
	std::atomic<bool> focusPending{false};
	bool pendingFocus = false;
	std::atomic<bool> sizePending{false};
	int pendingWidth = 0;
	int pendingHeight = 0;

	std::atomic<bool> fullscreen_{false};
	std::atomic<bool> cursorVisible_{true};
	std::atomic<bool> messageBoxDone{false};
	// The ticket of the box request that the main thread may still take (0: none). Whichever
	// thread takes it back first decides: the main thread shows the box, or the render thread has
	// withdrawn it and the main thread drops it.
	std::atomic<uint32_t> openMessageBox{0};
	uint32_t lastMessageBoxTicket = 0;
	bool withdrawMessageBox(uint32_t ticket);

	// Frame-rate counter; render thread only, except the two flags.
	uint64_t lastCounter = 0;
	uint64_t accumulatedTicks = 0;
	std::atomic<bool> fpsRestart{false};
	std::atomic<bool> fpsReportNow{false};
	double fpsSum = 0;
	uint32_t frameCount = 0;

	ThreadBridge *bridge = nullptr;
	// Set by the alc extension when the device can be paused while in the background.
	void (*alcDevicePause)(void *device) = nullptr;
	void (*alcDeviceResume)(void *device) = nullptr;
};
