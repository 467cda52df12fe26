#pragma once
// What the main thread and the render thread share. The main thread makes it before the render
// thread starts and frees it only after the render thread has been joined.
#include "core/GameConfig.h"
#include "core/ScriptEntry.h"
#include "core/base/Mailbox.h"
#include "core/base/Rendezvous.h"

#include <AL/alc.h>
#include <SDL.h>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class EventPump;
struct BindingRecord;

struct WindowSize
{
	int width = 0;
	int height = 0;
};

struct ThreadBridge
{
	ThreadBridge(EventPump *pump, const char *argv0, SDL_Window *window, ALCdevice *audioDevice, int refreshRate,
	             const GameConfig &config);
	~ThreadBridge();
	ThreadBridge(const ThreadBridge &) = delete;
	ThreadBridge &operator=(const ThreadBridge &) = delete;

	// Set by the main thread when its event loop has ended; never cleared.
	std::atomic<bool> terminateRequest{false};
	// Set by the render thread once it has honoured the request, or has ended.
	std::atomic<bool> terminateAck{false};
	// Set by the render thread once no script code can run any more (the interpreter has ended,
	// or never started); what is left of its end is the engine's own teardown.
	std::atomic<bool> scriptsEnded{false};
	// F12: set by the main thread, cleared by the render thread when it resets.
	std::atomic<bool> resetRequest{false};
	// Cleared while F12 is held, so that a reset waits for the key to be let go.
	std::atomic<bool> resetKeyReleased{true};

	SDL_Thread *renderThread = nullptr;
	// Set by start-up before the render thread starts: runs the game's scripts there.
	ScriptEntry runScripts = nullptr;
	EventPump *eventPump;

	Mailbox<WindowSize> windowSizeBox;
	Mailbox<std::vector<BindingRecord>> bindingsBox;
	Rendezvous rendezvous;

	const char *argv0;
	SDL_Window *window;
	ALCdevice *audioDevice;

	// Game screen size divided by the size it is drawn at in the window, and the screen's
	// position in the window: written by the frame, read by mouse input.
	std::atomic<float> scaleX{1.0f};
	std::atomic<float> scaleY{1.0f};
	std::atomic<int> offsetX{0};
	std::atomic<int> offsetY{0};

	int refreshRate;
	// The frame rate last reported to the main thread.
	std::atomic<int> shownFps{0};

	// The render thread's configuration. Its title is also read by the main thread (FPS title,
	// message boxes): change it only through setTitle and read it there through title().
	GameConfig config;

	// Text that the main thread shows in a box once the render thread has ended.
	std::string errorText;
	// Set by the render thread when the game could not run or a script crashed (its box is already
	// shown); read by the main thread once it has joined the render thread, for the exit status.
	bool gameFailed = false;

	// Render thread: a start-up failure. Stores the text, ends the main loop and acknowledges
	// termination so that the main thread does not wait for a thread that is about to end.
	void setStartupError(const std::string &text);

	// The game title, safe from either thread.
	std::string title();
	void setTitle(const std::string &text);

private:
	std::mutex titleLock;
};
