#include "core/EventPump.h"

#include "core/ThreadBridge.h"
#include "core/base/LogLine.h"
#include "core/input/RawInputState.h"
#include "core/video/MoviePlayer.h"

#include <AL/alc.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Uint32 EventPump::userEventBase = 0;
std::unique_ptr<EventPump::SettingsWindow> (*EventPump::createSettingsWindow)(ThreadBridge &) = nullptr;
void (*EventPump::playMovie)(ThreadBridge &, const std::string &, int, int, const std::string &,
                             bool) = &MoviePlayer::playFile;
int (*EventPump::showSimpleMessageBox)(Uint32, const char *, const char *, SDL_Window *) = &SDL_ShowSimpleMessageBox;

namespace
{

// SDL scancodes of the runtime keys.
constexpr int ScancodeReturn = SDL_SCANCODE_RETURN;
constexpr int ScancodeF1 = SDL_SCANCODE_F1;
constexpr int ScancodeF2 = SDL_SCANCODE_F2;
constexpr int ScancodeF12 = SDL_SCANCODE_F12;

// Carries two ints in one event pointer. Going through uint32_t keeps a negative low value from
// filling the upper half with sign bits. For example, 640 and 480 become 0x000001E000000280.
void *packPair(int low, int high)
{
	const uint64_t v = uint64_t(uint32_t(low)) | (uint64_t(uint32_t(high)) << 32);
	return reinterpret_cast<void *>(uintptr_t(v));
}

void unpackPair(void *p, int &low, int &high)
{
	const uint64_t v = uint64_t(reinterpret_cast<uintptr_t>(p));
	low = int(uint32_t(v & 0xFFFFFFFFu));
	high = int(uint32_t(v >> 32));
}

bool isRequest(Uint32 type, EventPump::Request r) { return type == EventPump::userEventBase + Uint32(r); }

} // namespace

// The loop's own state, alive while `run` runs.
struct EventPump::Loop
{
	EventPump &pump;
	ThreadBridge &bridge;
	Uint32 windowID;
	SDL_Joystick *joystick = nullptr;
	int windowWidth = 0;
	int windowHeight = 0;
	SDL_Rect screenRect{0, 0, 0, 0};
	int mouseX = 0;
	int mouseY = 0;
	bool pointerInWindow = false;
	bool fpsDisplay = false;
	std::string pendingTitle;
	bool hasPendingTitle = false;
	bool f12Held = false;
	// The Return of Alt+Return toggled full screen: its repeats stay ours until it is released,
	// also once Alt is let go.
	bool returnTaken = false;
	std::unique_ptr<SettingsWindow> settings;
	bool running = true;

	Loop(EventPump &pump, ThreadBridge &bridge)
	    : pump(pump), bridge(bridge), windowID(bridge.window ? SDL_GetWindowID(bridge.window) : 0)
	{
	}

	~Loop()
	{
		if (joystick && SDL_JoystickGetAttached(joystick))
			SDL_JoystickClose(joystick);
		settings.reset();
	}

	// With a false, or the pointer outside screenRect, the cursor is shown whatever was requested.
	// The right and bottom edges count as outside: x 0 with width 640 covers 0 to 639.
	void updateCursor(bool a)
	{
		const SDL_Rect &r = screenRect;
		const bool inside = mouseX >= r.x && mouseX < r.x + r.w && mouseY >= r.y && mouseY < r.y + r.h;
		SDL_ShowCursor(a && inside ? (pump.cursorVisible() ? SDL_ENABLE : SDL_DISABLE) : SDL_ENABLE);
	}

	void setTitle(const std::string &text)
	{
		// A title set while fullscreen would flash up on some desktops; it waits for windowed mode.
		if (pump.fullscreen())
		{
			pendingTitle = text;
			hasPendingTitle = true;
		}
		else
		{
			SDL_SetWindowTitle(bridge.window, text.c_str());
		}
	}

	void clearInput() { pump.clearInput(); }

	void handle(const SDL_Event &e);
	void handleWindow(const SDL_WindowEvent &w);
	bool takeFullscreenKey(const SDL_KeyboardEvent &k);
	void handleKeyDown(const SDL_KeyboardEvent &k);
	void handleRequest(const SDL_UserEvent &u);
};

void EventPump::Loop::handleWindow(const SDL_WindowEvent &w)
{
	// Only the game window's events count; a movie or settings window has windows of its own.
	if (w.windowID != windowID)
		return;

	switch (w.event)
	{
	case SDL_WINDOWEVENT_SIZE_CHANGED:
		windowWidth = w.data1;
		windowHeight = w.data2;
		bridge.windowSizeBox.post(WindowSize{windowWidth, windowHeight});
		clearInput();
		if (!pump.sizePending.load(std::memory_order_acquire))
		{
			pump.pendingWidth = windowWidth;
			pump.pendingHeight = windowHeight;
			pump.sizePending.store(true, std::memory_order_release);
		}
		break;
	case SDL_WINDOWEVENT_ENTER:
		pointerInWindow = true;
		updateCursor(pump.focused() && !settings);
		break;
	case SDL_WINDOWEVENT_LEAVE:
		pointerInWindow = false;
		updateCursor(false);
		break;
	case SDL_WINDOWEVENT_FOCUS_GAINED:
		pump.focused_.store(true, std::memory_order_release);
		updateCursor(pointerInWindow && !settings);
		if (!pump.focusPending.load(std::memory_order_acquire))
		{
			pump.pendingFocus = true;
			pump.focusPending.store(true, std::memory_order_release);
		}
		break;
	case SDL_WINDOWEVENT_FOCUS_LOST:
		pump.focused_.store(false, std::memory_order_release);
		updateCursor(false);
		clearInput();
		if (!pump.focusPending.load(std::memory_order_acquire))
		{
			pump.pendingFocus = false;
			pump.focusPending.store(true, std::memory_order_release);
		}
		break;
	case SDL_WINDOWEVENT_CLOSE: running = false; break;
	default: break;
	}
}

// Alt+Return toggles full screen and is the runtime's alone: were its Return a key of the game, the
// toggle would also confirm the game's menu, or leave Return held. Alt itself stays the game's.
bool EventPump::Loop::takeFullscreenKey(const SDL_KeyboardEvent &k)
{
	if (k.keysym.scancode != ScancodeReturn)
		return false;
	if (k.repeat)
		return returnTaken || (k.keysym.mod & KMOD_ALT);
	returnTaken = (k.keysym.mod & KMOD_ALT) != 0;
	if (!returnTaken)
		return false;
	pump.setFullscreen(bridge.window, !pump.fullscreen());
	if (!pump.fullscreen() && hasPendingTitle)
	{
		SDL_SetWindowTitle(bridge.window, pendingTitle.c_str());
		hasPendingTitle = false;
	}
	return true;
}

void EventPump::Loop::handleKeyDown(const SDL_KeyboardEvent &k)
{
	const int sc = k.keysym.scancode;
	const GameConfig &config = bridge.config;

	// Holding a runtime key must not toggle it again and again through key repeat.
	if (k.repeat)
		return;

	if (sc == ScancodeF1 && config.enableSettings)
	{
		if (!settings && EventPump::createSettingsWindow)
		{
			settings = EventPump::createSettingsWindow(bridge);
			// The game gets no key releases while the window has the keyboard: nothing may stay held.
			if (settings)
				clearInput();
			updateCursor(false);
		}
		if (settings)
			settings->raise();
		return;
	}

	if (sc == ScancodeF2 && config.enableFps)
	{
		if (!fpsDisplay)
		{
			pump.fpsRestart.store(true, std::memory_order_release);
			fpsDisplay = true;
		}
		else
		{
			fpsDisplay = false;
			setTitle(bridge.title());
		}
		return;
	}

	if (sc == ScancodeF12 && config.enableReset && !f12Held)
	{
		f12Held = true;
		bridge.resetKeyReleased.store(false, std::memory_order_release);
		bridge.resetRequest.store(true, std::memory_order_release);
	}
}

void EventPump::Loop::handleRequest(const SDL_UserEvent &u)
{
	const Uint32 base = EventPump::userEventBase;
	switch (u.type - base)
	{
	case RequestFullscreen: pump.setFullscreen(bridge.window, u.code != 0); break;
	case RequestWindowSize: {
		int w, h;
		unpackPair(u.data1, w, h);
		SDL_SetWindowSize(bridge.window, w, h);
		break;
	}
	case RequestWindowPosition: {
		int x, y;
		unpackPair(u.data1, x, y);
		SDL_SetWindowPosition(bridge.window, x, y);
		break;
	}
	case RequestMessageBox: {
		char *text = static_cast<char *>(u.data1);
		uint32_t ticket = uint32_t(reinterpret_cast<uintptr_t>(u.data2));
		// A box the scripts no longer wait for (they restart or end) is dropped unseen.
		if (pump.openMessageBox.compare_exchange_strong(ticket, 0, std::memory_order_acq_rel))
		{
			const std::string title = bridge.title();
			// Where no box can show (headless, a broken desktop) the text must still reach someone.
			LogLine() << text;
			EventPump::showSimpleMessageBox(Uint32(u.code), title.c_str(), text, bridge.window);
			pump.messageBoxDone.store(true, std::memory_order_release);
		}
		free(text);
		break;
	}
	case RequestCursorVisible:
		pump.cursorVisible_.store(u.code != 0, std::memory_order_release);
		updateCursor(pointerInWindow);
		break;
	case RequestTextInput: {
		SDL_Rect *rect = static_cast<SDL_Rect *>(u.data1);
		if (u.code)
		{
			if (rect)
				SDL_SetTextInputRect(rect);
			SDL_StartTextInput();
		}
		else
		{
			SDL_StopTextInput();
		}
		{
			std::lock_guard<std::mutex> lock(pump.textLock);
			pump.compositionText.clear();
			pump.typedText.clear();
		}
		delete rect;
		break;
	}
	case RequestFpsTitle: {
		bridge.shownFps.store(u.code, std::memory_order_relaxed);
		if (fpsDisplay && bridge.config.enableFps)
		{
			char buf[128];
			const bool debug = bridge.config.testMode || bridge.config.battleTest;
			snprintf(buf, sizeof(buf), debug ? "[Debug] %s - FPS: %d" : "%s - FPS: %d", bridge.title().c_str(),
			         int(u.code));
			setTitle(buf);
		}
		break;
	}
	case RequestScreenRect:
		screenRect = SDL_Rect{int(u.windowID), u.code, int(intptr_t(u.data1)), int(intptr_t(u.data2))};
		updateCursor(pointerInWindow);
		break;
	default: break;
	}
}

void EventPump::Loop::handle(const SDL_Event &e)
{
	if (settings)
	{
		if (settings->handleEvent(e))
		{
			if (settings->closing())
			{
				settings.reset();
				clearInput();
				updateCursor(pointerInWindow && pump.focused());
			}
			return;
		}
	}

	// A touch screen also sends emulated mouse events; touch is not part of the input model.
	if ((e.type == SDL_MOUSEMOTION && e.motion.which == SDL_TOUCH_MOUSEID) ||
	    ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.which == SDL_TOUCH_MOUSEID))
		return;

	switch (e.type)
	{
	case SDL_QUIT: running = false; break;
	case SDL_WINDOWEVENT: handleWindow(e.window); break;
	case SDL_KEYDOWN:
		if (takeFullscreenKey(e.key))
			break;
		RawInputState::shared().keyDown(e.key.keysym.scancode);
		handleKeyDown(e.key);
		break;
	case SDL_KEYUP:
		if (e.key.keysym.scancode == ScancodeReturn)
			returnTaken = false;
		RawInputState::shared().keyUp(e.key.keysym.scancode);
		if (e.key.keysym.scancode == ScancodeF12 && bridge.config.enableReset)
		{
			f12Held = false;
			bridge.resetKeyReleased.store(true, std::memory_order_release);
		}
		break;
	case SDL_TEXTEDITING: {
		std::lock_guard<std::mutex> lock(pump.textLock);
		pump.compositionText = e.edit.text;
		pump.compositionStart = e.edit.start;
		pump.compositionLength = e.edit.length;
		break;
	}
	case SDL_TEXTINPUT: {
		std::lock_guard<std::mutex> lock(pump.textLock);
		if (pump.typedText.size() < TypedTextLimit)
			pump.typedText += e.text.text;
		break;
	}
	case SDL_MOUSEMOTION:
		mouseX = e.motion.x;
		mouseY = e.motion.y;
		RawInputState::shared().setMousePosition(mouseX, mouseY);
		updateCursor(pointerInWindow);
		break;
	case SDL_MOUSEBUTTONDOWN: RawInputState::shared().mouseButtonDown(e.button.button, e.button.clicks); break;
	case SDL_MOUSEBUTTONUP: RawInputState::shared().mouseButtonUp(e.button.button); break;
	case SDL_MOUSEWHEEL: RawInputState::shared().addMouseWheel(e.wheel.y); break;
	case SDL_JOYAXISMOTION: RawInputState::shared().setJoyAxis(e.jaxis.axis, e.jaxis.value); break;
	case SDL_JOYHATMOTION: RawInputState::shared().setJoyHat(e.jhat.hat, e.jhat.value); break;
	case SDL_JOYBUTTONDOWN:
	case SDL_JOYBUTTONUP: RawInputState::shared().setJoyButton(e.jbutton.button, e.type == SDL_JOYBUTTONDOWN); break;
	case SDL_JOYDEVICEADDED:
		if (e.jdevice.which == 0 && !joystick)
			joystick = SDL_JoystickOpen(0);
		break;
	case SDL_JOYDEVICEREMOVED:
		if (joystick && SDL_JoystickInstanceID(joystick) == e.jdevice.which)
		{
			SDL_JoystickClose(joystick);
			joystick = nullptr;
		}
		clearInput();
		break;
	default:
		if (e.type >= EventPump::userEventBase && e.type < EventPump::userEventBase + RequestCount)
			handleRequest(e.user);
		break;
	}
}

EventPump::EventPump() = default;
EventPump::~EventPump()
{
	// SDL keeps the raw pointer passed in attach, so the filter has to go before the object does.
	if (bridge)
		SDL_SetEventFilter(nullptr, nullptr);
}

void EventPump::attach(ThreadBridge &b)
{
	bridge = &b;

	alcDevicePause = nullptr;
	alcDeviceResume = nullptr;
	if (b.audioDevice && alcIsExtensionPresent(b.audioDevice, "ALC_SOFT_pause_device"))
	{
		alcDevicePause = reinterpret_cast<void (*)(void *)>(alcGetProcAddress(b.audioDevice, "alcDevicePauseSOFT"));
		alcDeviceResume = reinterpret_cast<void (*)(void *)>(alcGetProcAddress(b.audioDevice, "alcDeviceResumeSOFT"));
	}
	// Installing a filter empties the queue, so it must happen before anyone else pushes.
	SDL_SetEventFilter(&EventPump::appEventFilter, this);

	// Reset here, before the render thread starts, not when the loop starts: by then the render
	// thread may already count frames or wait for a movie it asked for.
	moviePath.clear();
	movieTitle.clear();
	movieWidth = movieHeight = 0;
	movieSkippable = false;
	movieRequest.store(false);
	movieDone_.store(false);

	lastCounter = SDL_GetPerformanceCounter();
	accumulatedTicks = 0;
	fpsSum = 0;
	frameCount = 0;
	cursorVisible_.store(true);
	RawInputState::shared().resetMouse();
}

void EventPump::run(ThreadBridge &b)
{
	if (bridge != &b)
		attach(b);

	Loop l(*this, b);
	if (SDL_NumJoysticks() >= 1)
		l.joystick = SDL_JoystickOpen(0);
	if (b.window)
		SDL_GetWindowSize(b.window, &l.windowWidth, &l.windowHeight);

	SDL_Event e;
	while (l.running)
	{
		if (!SDL_WaitEvent(&e))
		{
			LogLine() << "[RenderThread] Failed to get event.";
			break;
		}
		l.handle(e);
		// Once the game is to end, a movie asked for meanwhile is not shown: the render thread
		// stops waiting for it at the terminate request.
		if (l.running && movieRequest.load(std::memory_order_acquire))
			serveMovie();
	}
}

void EventPump::drainEvents()
{
	// SDL_PollEvent would stop early at the marker SDL leaves in the queue when it pumps, and
	// leave requests behind unfreed; taking events straight from the queue empties it.
	SDL_PumpEvents();
	SDL_Event e;
	while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
	{
		if (isRequest(e.type, RequestMessageBox))
			free(e.user.data1);
		else if (isRequest(e.type, RequestTextInput))
			delete static_cast<SDL_Rect *>(e.user.data1);
	}
}

void EventPump::setFullscreen(SDL_Window *window, bool on)
{
	SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
	fullscreen_.store(on, std::memory_order_release);
}

int EventPump::appEventFilter(void *userdata, SDL_Event *event)
{
	EventPump *pump = static_cast<EventPump *>(userdata);
	switch (event->type)
	{
	case SDL_APP_TERMINATING:
	case SDL_APP_LOWMEMORY:
	case SDL_APP_DIDENTERBACKGROUND:
	case SDL_APP_WILLENTERFOREGROUND: return 0;
	case SDL_APP_WILLENTERBACKGROUND:
		if (pump->alcDevicePause)
			pump->alcDevicePause(pump->bridge->audioDevice);
		pump->bridge->rendezvous.pauseThreads();
		return 0;
	case SDL_APP_DIDENTERFOREGROUND:
		if (pump->alcDeviceResume)
			pump->alcDeviceResume(pump->bridge->audioDevice);
		pump->bridge->rendezvous.resumeThreads();
		return 0;
	default: return 1;
	}
}

void EventPump::serveMovie()
{
	if (playMovie)
		playMovie(*bridge, moviePath, movieWidth, movieHeight, movieTitle, movieSkippable);
	// Cleared before the done flag is set: a waiting thread may ask for another movie as soon as
	// it sees that flag, and clearing afterwards would erase the new request.
	movieRequest.store(false, std::memory_order_release);
	movieDone_.store(true, std::memory_order_release);
}

void EventPump::pushRequest(Request request, int32_t code, void *data1, void *data2, Uint32 windowID)
{
	SDL_Event e;
	SDL_zero(e);
	e.type = userEventBase + Uint32(request);
	e.user.code = code;
	e.user.data1 = data1;
	e.user.data2 = data2;
	e.user.windowID = windowID;
	if (SDL_PushEvent(&e) != 1)
	{
		// A full queue or a filtered event: nobody will free what the request carries.
		if (request == RequestMessageBox)
		{
			free(data1);
			openMessageBox.store(0, std::memory_order_release);
			messageBoxDone.store(true, std::memory_order_release);
		}
		else if (request == RequestTextInput)
		{
			delete static_cast<SDL_Rect *>(data1);
		}
	}
}

void EventPump::requestFullscreen(bool on)
{
	if (on == fullscreen())
		return;
	// Stored before the main thread acts, so fullscreen() gives the wanted mode at once and a
	// repeated call pushes nothing.
	fullscreen_.store(on, std::memory_order_release);
	pushRequest(RequestFullscreen, on ? 1 : 0);
}

void EventPump::requestWindowSize(int width, int height) { pushRequest(RequestWindowSize, 0, packPair(width, height)); }

void EventPump::requestWindowPosition(int x, int y) { pushRequest(RequestWindowPosition, 0, packPair(x, y)); }

void EventPump::requestCursorVisible(bool visible) { pushRequest(RequestCursorVisible, visible ? 1 : 0); }

void EventPump::requestTextInput(bool start, const SDL_Rect &rect)
{
	pushRequest(RequestTextInput, start ? 1 : 0, new SDL_Rect(rect));
}

void EventPump::requestScreenRect(const SDL_Rect &rect)
{
	pushRequest(RequestScreenRect, rect.y, reinterpret_cast<void *>(intptr_t(rect.w)),
	            reinterpret_cast<void *>(intptr_t(rect.h)), Uint32(rect.x));
}

void EventPump::requestQuit()
{
	SDL_Event e;
	SDL_zero(e);
	e.type = SDL_QUIT;
	SDL_PushEvent(&e);
}

void EventPump::requestMovie(const std::string &path, int width, int height, const std::string &title, bool skippable)
{
	// These fields have no lock: they may change only while no request is pending, and the release
	// store of movieRequest hands them to the loop. movieDone_ is cleared before that store, so a
	// movie that ends at once keeps its answer.
	moviePath = path;
	movieWidth = width;
	movieHeight = height;
	movieTitle = title;
	movieSkippable = skippable;
	movieDone_.store(false, std::memory_order_release);
	movieRequest.store(true, std::memory_order_release);
	pushRequest(RequestWake);
}

bool EventPump::withdrawMessageBox(uint32_t ticket)
{
	return openMessageBox.compare_exchange_strong(ticket, 0, std::memory_order_acq_rel);
}

void EventPump::showMessageBox(const char *text, Uint32 flags, bool checkReset)
{
	if (++lastMessageBoxTicket == 0)
		++lastMessageBoxTicket;
	const uint32_t ticket = lastMessageBoxTicket;
	messageBoxDone.store(false, std::memory_order_release);
	openMessageBox.store(ticket, std::memory_order_release);
	pushRequest(RequestMessageBox, int32_t(flags), strdup(text ? text : ""),
	            reinterpret_cast<void *>(uintptr_t(ticket)));
	if (!presentUntil)
	{
		while (!messageBoxDone.load(std::memory_order_acquire) &&
		       !(bridge && bridge->terminateRequest.load(std::memory_order_acquire)))
			SDL_Delay(10);
		clearInput();
		return;
	}
	try
	{
		presentUntil(messageBoxDone, checkReset);
	}
	catch (...)
	{
		// The scripts restart or end from here. A box left on screen would outlive the run that
		// asked for it, and the next run's first box would queue behind it and take its closing
		// for its own.
		if (!withdrawMessageBox(ticket))
			presentUntil(messageBoxDone, false);
		clearInput();
		throw;
	}
	clearInput();
}

void EventPump::emitPendingSignals()
{
	// Each flag is cleared before its signal, so a slot that fails does not fire again every
	// frame; the values are read first, while the main thread still leaves them alone.
	if (focusPending.load(std::memory_order_acquire))
	{
		const bool focus = pendingFocus;
		focusPending.store(false, std::memory_order_release);
		focusChanged.emit(focus);
	}
	if (sizePending.load(std::memory_order_acquire))
	{
		const int width = pendingWidth, height = pendingHeight;
		sizePending.store(false, std::memory_order_release);
		windowSizeChanged.emit(width, height);
	}
}

void EventPump::updateFpsCounter()
{
	static const double frequency = double(SDL_GetPerformanceFrequency());
	const uint64_t now = SDL_GetPerformanceCounter();
	const uint64_t dt = now - lastCounter;
	lastCounter = now;

	if (fpsRestart.exchange(false, std::memory_order_acq_rel))
	{
		fpsReportNow.store(true, std::memory_order_release);
		return;
	}

	accumulatedTicks += dt;
	frameCount += 1;
	if (dt > 0)
		fpsSum += frequency / double(dt);

	if (accumulatedTicks >= uint64_t(frequency) || fpsReportNow.load(std::memory_order_acquire))
	{
		accumulatedTicks = 0;
		fpsReportNow.store(false, std::memory_order_release);
		pushRequest(RequestFpsTitle, int32_t(fpsSum / frameCount));
		fpsSum = 0;
		frameCount = 0;
	}
}

void EventPump::clearInput() { RawInputState::shared().clearInput(); }

// Lets another thread read the typed and composed text. Each lock needs an unlock from the same
// thread, and soon, since the loop waits on this mutex at its next text event.
void EventPump::lockTextInput(bool lock)
{
	if (lock)
		textLock.lock();
	else
		textLock.unlock();
}
