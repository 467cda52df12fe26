// The event loop on a real (offscreen) window, fed with synthetic SDL events.
#include "core/EventPump.h"
#include "core/GameConfig.h"
#include "core/ThreadBridge.h"
#include "core/input/RawInputState.h"

#include <SDL.h>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

class EventPumpTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// SDL is started once for the whole suite. ASSERT_EQ stops the set-up if that fails.
		ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
		// The base is static and zero means not yet registered. Each request kind is this base
		// plus its own offset, so one block of RequestCount event numbers is reserved.
		if (EventPump::userEventBase == 0)
			EventPump::userEventBase = SDL_RegisterEvents(EventPump::RequestCount);
	}
	static void TearDownTestSuite() { SDL_Quit(); }

	void SetUp() override
	{
		config.title = "Pump Game";
		window = SDL_CreateWindow("Pump Game", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
		ASSERT_NE(window, nullptr) << SDL_GetError();
		// Creating the window queues events of its own, and an earlier test may have left some.
		// Several tests count what is in the queue, so it must start empty.
		SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
		// The input state is shared by the whole process. Without this, a key held at the end of
		// one test would still be held in the next.
		RawInputState::shared().clearInput();
	}

	void TearDown() override
	{
		// Tear-down runs against the order of creation: the bridge was given raw pointers to the
		// pump and the window, so it goes first and the window last.
		bridge.reset();
		pump.reset();
		SDL_DestroyWindow(window);
	}

	// Builds the pump before the bridge, which takes its pointer, and then attaches the two. Call
	// it after changing config and before using pump or bridge, which are null until then.
	void makeBridge()
	{
		pump = std::make_unique<EventPump>();
		bridge = std::make_unique<ThreadBridge>(pump.get(), "zeph", window, nullptr, 60, config);
		pump->attach(*bridge);
	}

	Uint32 windowID() const { return SDL_GetWindowID(window); }

	// SDL takes a non-const pointer but copies the event into its queue, so callers may change and
	// push the same event again. A result of 1 means queued; 0 would mean filtered out.
	void push(const SDL_Event &e) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event *>(&e)), 1); }

	void pushKey(Uint32 type, SDL_Scancode sc, bool repeat = false, Uint16 mod = 0)
	{
		SDL_Event e{};
		e.type = type;
		e.key.windowID = windowID();
		e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
		e.key.repeat = repeat ? 1 : 0;
		e.key.keysym.scancode = sc;
		e.key.keysym.mod = mod;
		push(e);
	}

	void pushWindow(Uint8 event, int d1 = 0, int d2 = 0)
	{
		SDL_Event e{};
		e.type = SDL_WINDOWEVENT;
		e.window.windowID = windowID();
		e.window.event = event;
		e.window.data1 = d1;
		e.window.data2 = d2;
		push(e);
	}

	// Feeds the queued events to the loop, which ends at the SDL_QUIT pushed last.
	void runQueued()
	{
		// The quit must be queued before run is called, as both happen on this thread and run does
		// not return until something ends the loop. It can be called several times in one test,
		// once for each batch of events.
		pump->requestQuit();
		pump->run(*bridge);
	}

	GameConfig config;
	SDL_Window *window = nullptr;
	std::unique_ptr<EventPump> pump;
	std::unique_ptr<ThreadBridge> bridge;
};

// Two flags work together: the press sets resetRequest and clears resetKeyReleased, and only a
// key-up sets the latter again. While it is clear, further F12 events request nothing.
TEST_F(EventPumpTest, HeldF12RequestsOneResetUntilReleased)
{
	makeBridge();
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F12);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F12, true);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F12, true);
	runQueued();
	EXPECT_TRUE(bridge->resetRequest);
	EXPECT_FALSE(bridge->resetKeyReleased);

	bridge->resetRequest = false; // the render thread has reset
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F12, true);
	runQueued();
	EXPECT_FALSE(bridge->resetRequest) << "a repeat without release must not reset again";

	pushKey(SDL_KEYUP, SDL_SCANCODE_F12);
	runQueued();
	EXPECT_TRUE(bridge->resetKeyReleased);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F12);
	runQueued();
	EXPECT_TRUE(bridge->resetRequest) << "a new press after the release resets again";
}

TEST_F(EventPumpTest, F12DoesNothingWhenResetDisabled)
{
	config.enableReset = false;
	makeBridge();
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F12);
	runQueued();
	EXPECT_FALSE(bridge->resetRequest);
	// The release flag stays set, since a press that is not taken as a reset does not clear it.
	EXPECT_TRUE(bridge->resetKeyReleased);
	// The key itself still reaches the game's input.
	EXPECT_TRUE(RawInputState::shared().key(SDL_SCANCODE_F12));
}

TEST_F(EventPumpTest, KeysAndFocusLossReachTheInputState)
{
	makeBridge();
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_Z);
	runQueued();
	EXPECT_TRUE(RawInputState::shared().key(SDL_SCANCODE_Z));
	EXPECT_EQ(RawInputState::shared().lastScancode(), SDL_SCANCODE_Z);

	// No key-up for Z is pushed: the focus loss alone must release it, because the real key-up
	// would go to another window.
	pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
	runQueued();
	EXPECT_FALSE(RawInputState::shared().key(SDL_SCANCODE_Z)) << "nothing stays held after a focus loss";
	EXPECT_FALSE(pump->focused());
}

// The loop only records a focus change; emitPendingSignals passes it on. With lost and then gained
// queued, the listener gets the first value, false, while focused() already gives the latest,
// true. The second emit has nothing left to send.
TEST_F(EventPumpTest, OnlyFirstFocusChangeBeforeAFrameIsEmitted)
{
	makeBridge();
	std::vector<bool> seen;
	pump->focusChanged.connect([&](bool f) { seen.push_back(f); });
	pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
	pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
	runQueued();
	pump->emitPendingSignals();
	pump->emitPendingSignals();
	EXPECT_EQ(seen, std::vector<bool>({false}));
	EXPECT_TRUE(pump->focused());
}

TEST_F(EventPumpTest, SizeChangeGoesToMailboxAndSignal)
{
	makeBridge();
	std::vector<std::pair<int, int>> seen;
	pump->windowSizeChanged.connect([&](int w, int h) { seen.push_back({w, h}); });
	pushWindow(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
	pushWindow(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768);
	runQueued();
	WindowSize size;
	ASSERT_TRUE(bridge->windowSizeBox.poll(size));
	EXPECT_EQ(size.width, 1024);
	EXPECT_EQ(size.height, 768);
	pump->emitPendingSignals();
	EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{800, 600}}));
}

TEST_F(EventPumpTest, OtherWindowsCloseDoesNotEndTheLoop)
{
	makeBridge();
	SDL_Event e{};
	e.type = SDL_WINDOWEVENT;
	e.window.windowID = windowID() + 1000;
	e.window.event = SDL_WINDOWEVENT_CLOSE;
	push(e);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
	pushWindow(SDL_WINDOWEVENT_CLOSE);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_B); // after the game window's close: not handled
	pump->run(*bridge);
	EXPECT_TRUE(RawInputState::shared().key(SDL_SCANCODE_A));
	EXPECT_FALSE(RawInputState::shared().key(SDL_SCANCODE_B));
	pump->drainEvents();
}

TEST_F(EventPumpTest, TypedTextStopsAtLimit)
{
	makeBridge();
	SDL_Event e{};
	e.type = SDL_TEXTINPUT;
	e.text.windowID = windowID();
	memset(e.text.text, 'x', 31);
	e.text.text[31] = 0;
	for (int i = 0; i < 20; ++i) // 620 bytes offered
		push(e);
	runQueued();
	pump->lockTextInput(true);
	const size_t n = pump->typedText.size();
	pump->lockTextInput(false);
	EXPECT_GE(n, EventPump::TypedTextLimit);
	EXPECT_LT(n, EventPump::TypedTextLimit + 31);
}

TEST_F(EventPumpTest, TouchEmulatedMouseIsIgnored)
{
	makeBridge();
	SDL_Event e{};
	e.type = SDL_MOUSEMOTION;
	e.motion.windowID = windowID();
	e.motion.x = 10;
	e.motion.y = 20;
	push(e);
	e.motion.which = SDL_TOUCH_MOUSEID;
	e.motion.x = 30;
	e.motion.y = 40;
	push(e);
	runQueued();
	EXPECT_EQ(RawInputState::shared().mouseX(), 10);
	EXPECT_EQ(RawInputState::shared().mouseY(), 20);
}

// showMessageBox blocks its caller until the loop has served the box, so it needs a second thread
// while this one runs the loop. The quit is requested only after the call returns, so the loop
// ending at all shows that completion was reported.
TEST_F(EventPumpTest, MessageBoxTextIsLoggedAndReportedDone)
{
	makeBridge();
	// The render thread's side, without a frame driver: wait until the loop has served the box.
	bridge->terminateRequest = false;
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_A); // held when the box comes up
	SDL_Thread *render = SDL_CreateThread(
	    [](void *p) {
		    auto *pump = static_cast<EventPump *>(p);
		    pump->showMessageBox("Something went wrong", SDL_MESSAGEBOX_ERROR);
		    pump->requestQuit();
		    return 0;
	    },
	    "box", pump.get());
	::testing::internal::CaptureStdout();
	pump->run(*bridge);
	const std::string out = ::testing::internal::GetCapturedStdout();
	// The thread uses the pump, so it must have ended before TearDown destroys it.
	SDL_WaitThread(render, nullptr);
	// The log puts a space before the line end, so the text searched for has one as well.
	EXPECT_NE(out.find("Something went wrong \n"), std::string::npos) << out;
	EXPECT_FALSE(RawInputState::shared().key(SDL_SCANCODE_A)) << "nothing stays held across a box";
}

// Message boxes shown by a stand-in that stays open until released, and a render thread whose
// wait checks for a reset request the way the frame driver's does.
class MessageBoxCheck : public EventPumpTest
{
protected:
	struct ResetRaised
	{
	};

	static inline std::atomic<bool> open{false}, closed{false}, release{false};
	static inline std::vector<std::string> shown;

	static int showBox(Uint32, const char *, const char *text, SDL_Window *)
	{
		shown.push_back(text);
		open = true;
		while (!release)
			SDL_Delay(1);
		open = false;
		closed = true;
		return 0;
	}

	void SetUp() override
	{
		EventPumpTest::SetUp();
		open = closed = release = false;
		shown.clear();
		EventPump::showSimpleMessageBox = &showBox;
		makeBridge();
		pump->presentUntil = [this](const std::atomic<bool> &done, bool checkReset) {
			while (!done)
			{
				if (checkReset && bridge->resetRequest.exchange(false))
					throw ResetRaised{};
				SDL_Delay(1);
			}
		};
	}

	void TearDown() override
	{
		EventPump::showSimpleMessageBox = &SDL_ShowSimpleMessageBox;
		EventPumpTest::TearDown();
	}

	// The render thread's box; true when the wait ended with the reset.
	bool boxEndsInReset(const char *text)
	{
		try
		{
			pump->showMessageBox(text, 0);
		}
		catch (const ResetRaised &)
		{
			return true;
		}
		return false;
	}
};

TEST_F(MessageBoxCheck, AResetBeforeTheBoxIsTakenWithdrawsIt)
{
	bridge->resetRequest = true;
	// The loop is not running yet: the box is still queued when the wait sees the request.
	std::thread first([&] { EXPECT_TRUE(boxEndsInReset("withdrawn box")); });
	first.join();
	release = true;
	::testing::internal::CaptureStdout();
	runQueued();
	const std::string out = ::testing::internal::GetCapturedStdout();
	EXPECT_TRUE(shown.empty());
	EXPECT_EQ(out.find("withdrawn box"), std::string::npos) << out;

	std::thread next([&] {
		EXPECT_FALSE(boxEndsInReset("next box"));
		pump->requestQuit();
	});
	::testing::internal::CaptureStdout();
	pump->run(*bridge);
	::testing::internal::GetCapturedStdout();
	next.join();
	EXPECT_EQ(shown, std::vector<std::string>{"next box"});
}

TEST_F(MessageBoxCheck, AResetWhileTheBoxIsOpenEndsTheWaitWhenItCloses)
{
	std::atomic<bool> thrown{false};
	bool closedFirst = false;
	std::thread render([&] {
		thrown = boxEndsInReset("open box");
		closedFirst = closed;
		pump->requestQuit();
	});
	std::thread player([&] {
		while (!open)
			SDL_Delay(1);
		bridge->resetRequest = true;
		// Long enough for a wait that ended at once to be seen ending.
		SDL_Delay(100);
		EXPECT_FALSE(thrown) << "the box is still open";
		release = true;
	});
	::testing::internal::CaptureStdout();
	pump->run(*bridge);
	::testing::internal::GetCapturedStdout();
	render.join();
	player.join();
	EXPECT_TRUE(thrown);
	EXPECT_TRUE(closedFirst) << "the reset left before the box closed";
	EXPECT_FALSE(bridge->resetRequest) << "the request became the reset";
}

TEST_F(EventPumpTest, F2ShowsFrameRateInTitleAndRestoresIt)
{
	config.testMode = true;
	makeBridge();
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F2);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F2, true); // a repeat must not switch it off again
	SDL_Event fps{};
	fps.type = EventPump::userEventBase + EventPump::RequestFpsTitle;
	fps.user.code = 42;
	push(fps);
	runQueued();
	EXPECT_STREQ(SDL_GetWindowTitle(window), "[Debug] Pump Game - FPS: 42");
	EXPECT_EQ(bridge->shownFps, 42);

	// The display state lives as long as one run of the loop: on, a report, off, a report.
	SDL_SetWindowTitle(window, "Pump Game");
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F2);
	fps.user.code = 43;
	push(fps);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F2);
	fps.user.code = 50;
	push(fps);
	runQueued();
	EXPECT_STREQ(SDL_GetWindowTitle(window), "Pump Game") << "display off: the title is restored and stays";
	EXPECT_EQ(bridge->shownFps, 50);
}

// The render thread's side of the frame-rate display: F2 restarts the count, the next frame
// reports at once, and the report becomes the title.
TEST_F(EventPumpTest, FrameRateReportAfterF2ReachesTheTitle)
{
	makeBridge();
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F2);
	runQueued();
	// Leaves the queue empty, so that the counts below see only what updateFpsCounter pushes.
	SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

	pump->updateFpsCounter(); // consumes the restart: this frame is not counted
	SDL_Event e;
	EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
	// SDL_Delay waits at least the time given, so one frame in 20 ms or more gives a rate of at
	// most 1000 / 20 = 50. A slow machine only lowers it.
	SDL_Delay(20);
	pump->updateFpsCounter(); // reports now, about 50 frames per second
	// Peeking leaves the report in the queue, so it has to be flushed before the next count.
	ASSERT_EQ(SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1);
	ASSERT_EQ(e.type, EventPump::userEventBase + EventPump::RequestFpsTitle);
	EXPECT_GT(e.user.code, 0);
	EXPECT_LE(e.user.code, 50);

	// Without a restart the next report waits for a whole second of frames.
	SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
	pump->updateFpsCounter();
	EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

// Either Alt key works: the left one switches fullscreen on here and the right one switches it
// off.
TEST_F(EventPumpTest, AltEnterTogglesFullscreenOncePerPress)
{
	makeBridge();
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, false, KMOD_LALT);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, true, KMOD_LALT);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, true, KMOD_LALT);
	runQueued();
	EXPECT_TRUE(pump->fullscreen());

	pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN); // without Alt: only a key for the game
	runQueued();
	EXPECT_TRUE(pump->fullscreen());

	pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, false, KMOD_RALT);
	runQueued();
	EXPECT_FALSE(pump->fullscreen());
}

// The Return that toggles full screen is not the game's: not pressed, not held by its repeats (also
// once Alt is let go), while Return alone, keypad Enter and Alt still reach the game.
TEST_F(EventPumpTest, AltEnterKeepsItsReturnFromTheGame)
{
	struct Key
	{
		Uint32 type;
		SDL_Scancode sc;
		bool repeat;
		Uint16 mod;
	};
	const Key altDown{SDL_KEYDOWN, SDL_SCANCODE_LALT, false, KMOD_LALT};
	const Key altUp{SDL_KEYUP, SDL_SCANCODE_LALT, false, 0};
	const Key altReturn{SDL_KEYDOWN, SDL_SCANCODE_RETURN, false, KMOD_LALT};
	const Key returnRepeat{SDL_KEYDOWN, SDL_SCANCODE_RETURN, true, 0};
	const Key returnDown{SDL_KEYDOWN, SDL_SCANCODE_RETURN, false, 0};
	const Key returnUp{SDL_KEYUP, SDL_SCANCODE_RETURN, false, 0};
	struct Case
	{
		const char *name;
		std::vector<Key> keys;
		SDL_Scancode key; // the key whose state is checked
		bool held;
		bool fullscreen;
	};
	const Case cases[] = {
	    {"alt+return", {altDown, altReturn}, SDL_SCANCODE_RETURN, false, true},
	    {"alt+return, alt up, repeats",
	     {altDown, altReturn, altUp, returnRepeat, returnRepeat},
	     SDL_SCANCODE_RETURN,
	     false,
	     true},
	    {"alt+return, then return", {altDown, altReturn, returnUp, returnDown}, SDL_SCANCODE_RETURN, true, true},
	    {"return", {returnDown, returnRepeat}, SDL_SCANCODE_RETURN, true, false},
	    {"keypad enter", {{SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, false, 0}}, SDL_SCANCODE_KP_ENTER, true, false},
	    {"alt+keypad enter",
	     {altDown, {SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, false, KMOD_LALT}},
	     SDL_SCANCODE_KP_ENTER,
	     true,
	     false},
	    {"alt alone", {altDown}, SDL_SCANCODE_LALT, true, false},
	    {"alt of alt+return", {altDown, altReturn}, SDL_SCANCODE_LALT, true, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		RawInputState::shared().clearInput();
		makeBridge();
		for (const Key &k : c.keys)
			pushKey(k.type, k.sc, k.repeat, k.mod);
		runQueued();
		EXPECT_EQ(RawInputState::shared().key(c.key), c.held);
		EXPECT_EQ(pump->fullscreen(), c.fullscreen);
		pump->setFullscreen(window, false);
	}
}

TEST_F(EventPumpTest, TitleChangesWaitForWindowedMode)
{
	makeBridge();
	SDL_SetWindowTitle(window, "Start");
	SDL_Event fps{};
	fps.type = EventPump::userEventBase + EventPump::RequestFpsTitle;
	fps.user.code = 30;

	pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, false, KMOD_LALT);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F2);
	push(fps);
	runQueued();
	EXPECT_STREQ(SDL_GetWindowTitle(window), "Start") << "fullscreen: the frame-rate title waits";

	// Same again, then the display is switched off and the window goes back to windowed mode.
	pump->setFullscreen(window, false);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, false, KMOD_LALT);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F2);
	push(fps);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_F2);
	pushKey(SDL_KEYUP, SDL_SCANCODE_RETURN);
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, false, KMOD_LALT);
	runQueued();
	EXPECT_FALSE(pump->fullscreen());
	EXPECT_STREQ(SDL_GetWindowTitle(window), "Pump Game") << "the configured title comes back with windowed mode";
}

TEST_F(EventPumpTest, FullscreenRequestOnlyWhenItChanges)
{
	makeBridge();
	pump->requestFullscreen(false); // already windowed: nothing to push
	SDL_Event e;
	EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
	pump->requestFullscreen(true);
	// The state changes with the request itself, before the loop has touched the window. The
	// window's own flag is checked after the run.
	EXPECT_TRUE(pump->fullscreen());
	runQueued();
	EXPECT_TRUE(pump->fullscreen());
	EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

struct MovieSeen
{
	std::string path, title;
	int width = 0, height = 0;
	bool skippable = false;
	int calls = 0;
};
MovieSeen movieSeen;

TEST_F(EventPumpTest, MovieRequestIsServedOnTheLoopAndReportedDone)
{
	makeBridge();
	EventPump::playMovie = [](ThreadBridge &, const std::string &path, int w, int h, const std::string &title,
	                          bool skippable) {
		movieSeen = MovieSeen{path, title, w, h, skippable, movieSeen.calls + 1};
	};
	pump->requestMovie("Movies/Intro", 320, 240, "Intro", true);
	EXPECT_FALSE(pump->movieDone());
	runQueued();
	EventPump::playMovie = nullptr;
	EXPECT_TRUE(pump->movieDone());
	EXPECT_EQ(movieSeen.calls, 1);
	EXPECT_EQ(movieSeen.path, "Movies/Intro");
	EXPECT_EQ(movieSeen.title, "Intro");
	EXPECT_EQ(movieSeen.width, 320);
	EXPECT_EQ(movieSeen.height, 240);
	EXPECT_TRUE(movieSeen.skippable);

	// Without a player the request still ends, so the waiting game goes on.
	pump->requestMovie("Movies/Other", 0, 0, "", false);
	runQueued();
	EXPECT_TRUE(pump->movieDone());
	EXPECT_EQ(movieSeen.calls, 1);
}

TEST_F(EventPumpTest, RequestsCarryTheirValues)
{
	makeBridge();
	pump->requestWindowSize(320, 200);
	pump->requestCursorVisible(false);
	pump->requestTextInput(true, SDL_Rect{1, 2, 3, 4});
	pump->requestTextInput(false, SDL_Rect{0, 0, 0, 0});
	runQueued();
	int w = 0, h = 0;
	SDL_GetWindowSize(window, &w, &h);
	EXPECT_EQ(w, 320);
	EXPECT_EQ(h, 200);
	EXPECT_FALSE(pump->cursorVisible());
}

TEST_F(EventPumpTest, DrainFreesQueuedRequests)
{
	makeBridge();
	pump->requestTextInput(true, SDL_Rect{1, 2, 3, 4});
	SDL_Event e{};
	e.type = EventPump::userEventBase + EventPump::RequestMessageBox;
	e.user.data1 = strdup("queued box");
	push(e);
	pump->drainEvents(); // the leak checker of the sanitizer build catches a miss
	SDL_Event left;
	EXPECT_EQ(SDL_PollEvent(&left), 0);
}

// The main loop leaves SDL's poll marker in the queue; requests queued behind it must still go.
TEST_F(EventPumpTest, DrainEmptiesTheQueuePastThePollMarker)
{
	makeBridge();
	pushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
	SDL_Event e;
	ASSERT_EQ(SDL_PollEvent(&e), 1); // pumping leaves the marker behind the key event
	pump->requestTextInput(true, SDL_Rect{1, 2, 3, 4});
	SDL_Event box{};
	box.type = EventPump::userEventBase + EventPump::RequestMessageBox;
	box.user.data1 = strdup("behind the marker");
	push(box);
	pump->drainEvents();
	EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

} // namespace
