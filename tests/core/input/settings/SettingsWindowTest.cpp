// The key-binding settings window: its layout and its editing model without a window, then the
// real window driven with synthetic SDL events, directly and through the event loop's F1.
#include "core/EventPump.h"
#include "core/GameConfig.h"
#include "core/ThreadBridge.h"
#include "core/input/BindingFile.h"
#include "core/input/Input.h"
#include "core/input/RawInputState.h"
#include "core/input/settings/BindingGrid.h"
#include "core/input/settings/BindingSettingsWindow.h"
#include "core/input/settings/SettingsLayout.h"
#include "support/ChangeDir.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace settings_layout;

namespace
{
// -- layout ------------------------------------------------------------------------------------------

TEST(SettingsLayout, WidgetsLandWhereTheWindowPutsThem)
{
	EXPECT_EQ(rowBox(0), (Box{0, 0, 200, 64}));
	EXPECT_EQ(rowBox(2), (Box{400, 0, 200, 64}));
	EXPECT_EQ(rowBox(4), (Box{200, 64, 200, 64}));
	EXPECT_EQ(rowBox(11), (Box{400, 192, 200, 64}));
	EXPECT_STREQ(Rows[0].label, "Up");
	EXPECT_EQ(Rows[2].target, ButtonL);
	EXPECT_STREQ(Rows[5].label, "R");
	EXPECT_EQ(Rows[11].target, ButtonZ);

	EXPECT_EQ(buttonBox(ResetButton), (Box{384, 310, 64, 32}));
	EXPECT_EQ(buttonBox(CancelButton), (Box{456, 310, 64, 32}));
	EXPECT_EQ(buttonBox(OkButton), (Box{528, 310, 64, 32}));
	EXPECT_EQ(buttonBox(OkButton, 800, 500), (Box{728, 460, 64, 32}));
	EXPECT_EQ(infoLabelBox(), (Box{16, 266, 600, 16}));
	EXPECT_EQ(warningLabelBox(), (Box{16, 286, 600, 16}));

	EXPECT_EQ(labelColumnWidth(), 50);
	EXPECT_EQ(cellBox(0), (Box{50, 1, 75, 32}));
	EXPECT_EQ(cellBox(1), (Box{125, 1, 75, 32}));
	EXPECT_EQ(cellBox(2), (Box{50, 32, 75, 32}));
	EXPECT_EQ(cellBox(3), (Box{125, 32, 75, 32}));

	const struct
	{
		int x, y, cell;
	} points[] = {{0, 0, -1},  {49, 40, -1}, {50, 0, 0},   {124, 31, 0}, {125, 31, 1},
	              {50, 32, 2}, {199, 63, 3}, {124, 32, 2}, {125, 63, 3}};
	for (const auto &p : points)
		EXPECT_EQ(cellAt(p.x, p.y), p.cell) << p.x << "," << p.y;

	// Edges belong to the box on every side.
	const Box b{10, 10, 5, 5};
	EXPECT_TRUE(b.contains(10, 10));
	EXPECT_TRUE(b.contains(15, 15));
	EXPECT_FALSE(b.contains(16, 15));
	EXPECT_FALSE(b.contains(10, 9));
}

// -- editing model ---------------------------------------------------------------------------------

// Key names come from SDL's key map, which the video subsystem loads.
class GridEditing : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
	static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

BindingCell keyCell(int scancode)
{
	BindingCell c;
	SDL_Event e{};
	e.type = SDL_KEYDOWN;
	e.key.keysym.scancode = SDL_Scancode(scancode);
	captureControl(e, c);
	return c;
}

TEST_F(GridEditing, DistributesAndCollectsKeepingWhatHasNoCell)
{
	std::vector<BindingRecord> list = {
	    BindingRecord::key(SDL_SCANCODE_UP, ButtonUp),  BindingRecord::key(SDL_SCANCODE_LSHIFT, ButtonShift), // no row
	    BindingRecord::joyHat(0, SDL_HAT_UP, ButtonUp), BindingRecord::key(SDL_SCANCODE_W, ButtonUp),
	    BindingRecord::joyAxis(1, 0, ButtonUp),         BindingRecord::key(SDL_SCANCODE_K, ButtonUp), // a fifth for Up
	    BindingRecord::joyButton(3, ButtonZ),
	};
	BindingGrid grid;
	grid.distribute(list);
	EXPECT_EQ(grid.rows[0].cells[0].name(), "Up");
	EXPECT_EQ(grid.rows[0].cells[1].name(), "Hat 0:U");
	EXPECT_EQ(grid.rows[0].cells[2].name(), "W");
	EXPECT_EQ(grid.rows[0].cells[3].name(), "Axis 1-");
	EXPECT_EQ(grid.rows[11].cells[0].name(), "JS 3");
	ASSERT_EQ(grid.keptAside.size(), 2u);

	// Row by row in layout order, then what had no cell: nothing is lost.
	const std::vector<BindingRecord> back = grid.collect();
	ASSERT_EQ(back.size(), list.size());
	EXPECT_EQ(back[0], list[0]);
	EXPECT_EQ(back[1], list[2]);
	EXPECT_EQ(back[3], list[4]);
	EXPECT_EQ(back[4], list[6]);
	EXPECT_EQ(back[5], list[1]);
	EXPECT_EQ(back[6], list[5]);

	// Distributing again starts from empty cells.
	grid.distribute({BindingRecord::key(SDL_SCANCODE_A, ButtonB)});
	EXPECT_TRUE(grid.rows[0].cells[0].empty());
	EXPECT_EQ(grid.collect().size(), 1u);
	EXPECT_TRUE(grid.keptAside.empty());
}

TEST_F(GridEditing, DuplicatesAcrossRowsOnly)
{
	BindingGrid grid;
	grid.rows[0].cells[0] = keyCell(SDL_SCANCODE_Q); // Up
	grid.rows[0].cells[1] = keyCell(SDL_SCANCODE_Q); // Up again: same row
	EXPECT_FALSE(grid.checkDuplicates());

	grid.rows[1].cells[3] = keyCell(SDL_SCANCODE_Q); // Down
	EXPECT_TRUE(grid.checkDuplicates());
	EXPECT_TRUE(grid.rows[0].duplicate[0]);
	EXPECT_TRUE(grid.rows[0].duplicate[1]);
	EXPECT_TRUE(grid.rows[1].duplicate[3]);
	EXPECT_FALSE(grid.rows[1].duplicate[0]);

	grid.rows[1].cells[3] = BindingCell{};
	EXPECT_FALSE(grid.checkDuplicates());
	EXPECT_FALSE(grid.rows[0].duplicate[0]);

	// Joystick controls compare by what their kind uses.
	BindingCell a, b;
	SDL_Event e{};
	e.type = SDL_JOYAXISMOTION;
	e.jaxis.axis = 2;
	e.jaxis.value = 30000;
	captureControl(e, a);
	e.jaxis.value = -30000;
	captureControl(e, b);
	EXPECT_FALSE(a.sameControl(b)) << "opposite directions of one axis";
	e.jaxis.value = 20000;
	captureControl(e, b);
	EXPECT_TRUE(a.sameControl(b));
}

TEST_F(GridEditing, CaptureRules)
{
	const auto key = [](int sc) {
		SDL_Event e{};
		e.type = SDL_KEYDOWN;
		e.key.keysym.scancode = SDL_Scancode(sc);
		return e;
	};
	const auto axis = [](int value) {
		SDL_Event e{};
		e.type = SDL_JOYAXISMOTION;
		e.jaxis.axis = 1;
		e.jaxis.value = Sint16(value);
		return e;
	};
	const auto hat = [](int value) {
		SDL_Event e{};
		e.type = SDL_JOYHATMOTION;
		e.jhat.hat = 2;
		e.jhat.value = Uint8(value);
		return e;
	};
	SDL_Event button{};
	button.type = SDL_JOYBUTTONDOWN;
	button.jbutton.button = 7;
	SDL_Event motion{};
	motion.type = SDL_MOUSEMOTION;

	const struct
	{
		const char *what;
		SDL_Event event;
		bool binds;
		const char *name;
	} cases[] = {
	    {"letter", key(SDL_SCANCODE_Q), true, "Q"},
	    {"F1", key(SDL_SCANCODE_F1), false, ""},
	    {"F2", key(SDL_SCANCODE_F2), false, ""},
	    {"F12", key(SDL_SCANCODE_F12), false, ""},
	    {"F3", key(SDL_SCANCODE_F3), true, "F3"},
	    {"rshift", key(SDL_SCANCODE_RSHIFT), true, "Shift"},
	    {"kp enter", key(SDL_SCANCODE_KP_ENTER), true, "Return"},
	    {"no name", key(SDL_SCANCODE_UNKNOWN), true, "Unknown key"},
	    {"axis +light", axis(16383), false, ""},
	    {"axis -light", axis(-16383), false, ""},
	    {"axis +", axis(16384), true, "Axis 1+"},
	    {"axis -", axis(-16384), true, "Axis 1-"},
	    {"hat up", hat(SDL_HAT_UP), true, "Hat 2:U"},
	    {"hat left", hat(SDL_HAT_LEFT), true, "Hat 2:L"},
	    {"hat centre", hat(SDL_HAT_CENTERED), false, ""},
	    {"hat diagonal", hat(SDL_HAT_RIGHTUP), false, ""},
	    {"button", button, true, "JS 7"},
	    {"mouse", motion, false, ""},
	};
	for (const auto &c : cases)
	{
		BindingCell cell;
		EXPECT_EQ(captureControl(c.event, cell), c.binds) << c.what;
		EXPECT_EQ(cell.name(), c.name) << c.what;
	}
}

// -- the window ------------------------------------------------------------------------------------

SDL_Color pixelAt(SDL_Surface *s, int x, int y)
{
	const Uint8 *row = static_cast<const Uint8 *>(s->pixels) + size_t(y) * size_t(s->pitch);
	Uint32 v = 0;
	std::memcpy(&v, row + size_t(x) * s->format->BytesPerPixel, s->format->BytesPerPixel);
	SDL_Color c{};
	SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
	return c;
}

class SettingsWindow : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
		ASSERT_EQ(TTF_Init(), 0);
		if (EventPump::userEventBase == 0)
			EventPump::userEventBase = SDL_RegisterEvents(EventPump::RequestCount);
	}
	static void TearDownTestSuite()
	{
		TTF_Quit();
		SDL_Quit();
	}

	void SetUp() override
	{
		dir.mkdir("Fonts");
		std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir.path() / "Fonts/Default.ttf");
		config.version = 1;
		window = SDL_CreateWindow("Game", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
		ASSERT_NE(window, nullptr) << SDL_GetError();
		pump = std::make_unique<EventPump>();
		bridge = std::make_unique<ThreadBridge>(pump.get(), "zeph", window, nullptr, 60, config);
		std::vector<BindingRecord> start = defaultBindings(config.version);
		start.push_back(BindingRecord::key(SDL_SCANCODE_LCTRL, ButtonCtrl));
		bridge->bindingsBox.post(start);
		std::vector<BindingRecord> drained;
		bridge->bindingsBox.poll(drained);
		// Attached before anything is pushed: attaching empties the queue.
		pump->attach(*bridge);
		SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
		RawInputState::shared().clearInput();
		EventPump::createSettingsWindow = &BindingSettingsWindow::create;
	}

	void TearDown() override
	{
		EventPump::createSettingsWindow = nullptr;
		bridge.reset();
		pump.reset();
		SDL_DestroyWindow(window);
		SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
	}

	std::unique_ptr<BindingSettingsWindow> openDirectly()
	{
		auto made = BindingSettingsWindow::create(*bridge);
		return std::unique_ptr<BindingSettingsWindow>(static_cast<BindingSettingsWindow *>(made.release()));
	}

	static SDL_Event keyEvent(Uint32 id, SDL_Scancode sc, Uint32 type = SDL_KEYDOWN)
	{
		SDL_Event e{};
		e.type = type;
		e.key.windowID = id;
		e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
		e.key.keysym.scancode = sc;
		e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
		return e;
	}

	static SDL_Event clickEvent(Uint32 id, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
	{
		SDL_Event e{};
		e.type = SDL_MOUSEBUTTONDOWN;
		e.button.windowID = id;
		e.button.button = button;
		e.button.state = SDL_PRESSED;
		e.button.x = x;
		e.button.y = y;
		return e;
	}

	static SDL_Event windowEvent(Uint32 id, Uint8 what)
	{
		SDL_Event e{};
		e.type = SDL_WINDOWEVENT;
		e.window.windowID = id;
		e.window.event = what;
		return e;
	}

	// Runs the event loop on this thread while `script` feeds it from another; the script gets
	// the settings window's id once F1 has opened it. The loop ends when the script is done.
	void drive(const std::function<void(Uint32 settingsID)> &script)
	{
		std::thread feeder([&] {
			SDL_Event f1 = keyEvent(SDL_GetWindowID(window), SDL_SCANCODE_F1);
			SDL_PushEvent(&f1);
			const Uint32 id = waitFor([] { return BindingSettingsWindow::openWindowID() != 0; })
			                      ? BindingSettingsWindow::openWindowID()
			                      : 0;
			if (id)
			{
				script(id);
				closedInTime = waitFor([] { return BindingSettingsWindow::openWindowID() == 0; });
			}
			opened = id != 0;
			pump->requestQuit();
		});
		pump->run(*bridge);
		feeder.join();
	}

	static bool waitFor(const std::function<bool()> &done)
	{
		for (int i = 0; i < 1000; ++i)
		{
			if (done())
				return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		return false;
	}

	static void push(SDL_Event e) { SDL_PushEvent(&e); }

	// Up's first cell, then a key, in the settings window `id`.
	static void rebindUp(Uint32 id, SDL_Scancode sc)
	{
		const Box cell = cellBox(0);
		push(clickEvent(id, rowBox(0).x + cell.x + 5, rowBox(0).y + cell.y + 5));
		push(keyEvent(id, sc));
		push(keyEvent(id, sc, SDL_KEYUP));
	}

	bool upBoundTo(const std::vector<BindingRecord> &list, SDL_Scancode sc) const
	{
		return std::find(list.begin(), list.end(), BindingRecord::key(sc, ButtonUp)) != list.end();
	}

	TempDir dir{"zeph-settings"};
	ChangeDir into{dir.path()};
	GameConfig config;
	SDL_Window *window = nullptr;
	std::unique_ptr<EventPump> pump;
	std::unique_ptr<ThreadBridge> bridge;
	bool opened = false;
	bool closedInTime = false;
};

TEST_F(SettingsWindow, F1RebindOkReachesInputAndTheFile)
{
	// A key held when the window opens must not stay held in the game.
	RawInputState::shared().keyDown(SDL_SCANCODE_X);
	drive([&](Uint32 id) {
		rebindUp(id, SDL_SCANCODE_J);
		push(keyEvent(id, SDL_SCANCODE_RETURN));
	});
	ASSERT_TRUE(opened);
	EXPECT_TRUE(closedInTime);

	Input input(bridge.get());
	input.update();
	EXPECT_FALSE(input.pressKey(SDL_SCANCODE_X)) << "input cleared when the window opened";
	RawInputState::shared().keyDown(SDL_SCANCODE_J);
	input.update();
	EXPECT_TRUE(input.press(ButtonUp)) << "the game sees the new key at once";
	RawInputState::shared().clearInput();

	// The next start reads it from the file, with every other default kept.
	const std::vector<BindingRecord> restarted = loadBindings(config.version);
	EXPECT_TRUE(upBoundTo(restarted, SDL_SCANCODE_J));
	EXPECT_FALSE(upBoundTo(restarted, SDL_SCANCODE_UP)) << "the cell held Up before";
	EXPECT_EQ(restarted.size(), defaultBindings(config.version).size() + 1);
	const auto ctrl = BindingRecord::key(SDL_SCANCODE_LCTRL, ButtonCtrl);
	EXPECT_EQ(std::count(restarted.begin(), restarted.end(), ctrl), 1) << "a binding without a cell survives OK";
}

TEST_F(SettingsWindow, CancelEscapeAndCloseChangeNothing)
{
	const struct
	{
		const char *what;
		std::function<void(Uint32)> close;
	} ways[] = {
	    {"cancel",
	     [](Uint32 id) {
		     const Box b = buttonBox(CancelButton);
		     push(clickEvent(id, b.x + 5, b.y + 5));
	     }},
	    {"escape", [](Uint32 id) { push(keyEvent(id, SDL_SCANCODE_ESCAPE)); }},
	    {"close box", [](Uint32 id) { push(windowEvent(id, SDL_WINDOWEVENT_CLOSE)); }},
	    {"reset, cancel",
	     [](Uint32 id) {
		     const Box r = buttonBox(ResetButton), c = buttonBox(CancelButton);
		     push(clickEvent(id, r.x + 5, r.y + 5));
		     push(clickEvent(id, c.x + 5, c.y + 5));
	     }},
	};
	for (const auto &way : ways)
	{
		drive([&](Uint32 id) {
			rebindUp(id, SDL_SCANCODE_J);
			way.close(id);
		});
		ASSERT_TRUE(opened) << way.what;
		EXPECT_TRUE(closedInTime) << way.what;
		std::vector<BindingRecord> posted;
		EXPECT_FALSE(bridge->bindingsBox.poll(posted)) << way.what;
		EXPECT_FALSE(std::filesystem::exists(BindingFile::fileName(config.version))) << way.what;
	}
}

TEST_F(SettingsWindow, MissingOrBrokenFontRefusesToOpen)
{
	for (const char *content : {"", "not a font at all"})
	{
		std::filesystem::remove(dir.path() / "Fonts/Default.ttf");
		if (*content)
			dir.write("Fonts/Default.ttf", content);
		testing::internal::CaptureStdout();
		EXPECT_EQ(BindingSettingsWindow::create(*bridge), nullptr);
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
		EXPECT_NE(out.find("Button Settings"), std::string::npos) << out;
		EXPECT_EQ(BindingSettingsWindow::openWindowID(), 0u);
	}

	// Through F1 the loop goes on without a window.
	SDL_Event f1 = keyEvent(SDL_GetWindowID(window), SDL_SCANCODE_F1);
	SDL_PushEvent(&f1);
	testing::internal::CaptureStdout();
	pump->requestQuit();
	pump->run(*bridge);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(BindingSettingsWindow::openWindowID(), 0u);
}

// The surface as a PNG in the build folder, for a person to look at.
void saveForALook(SDL_Surface *s, const char *name)
{
	const char *build = std::getenv("ZEPH_BUILD_DIR");
	const std::string png = std::string(build ? build : ".") + "/" + name;
	EXPECT_EQ(IMG_SavePNG(s, png.c_str()), 0) << IMG_GetError();
	std::printf("settings window saved to %s\n", png.c_str());
}

// Pixels of the surface inside `b` that pass `test`, and their bounding box.
int countPixels(SDL_Surface *s, const Box &b, bool (*test)(SDL_Color), Box *bounds = nullptr)
{
	int n = 0, x0 = b.x + b.w, y0 = b.y + b.h, x1 = -1, y1 = -1;
	for (int y = b.y; y < b.y + b.h; ++y)
		for (int x = b.x; x < b.x + b.w; ++x)
			if (test(pixelAt(s, x, y)))
			{
				++n;
				x0 = std::min(x0, x);
				y0 = std::min(y0, y);
				x1 = std::max(x1, x);
				y1 = std::max(y1, y);
			}
	if (bounds)
		*bounds = n ? Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1} : Box{};
	return n;
}

// Text is dark grey; duplicate frames and the warning are red.
int darkPixels(SDL_Surface *s, const Box &b, Box *bounds = nullptr)
{
	return countPixels(
	    s, b, [](SDL_Color c) { return c.r < 128 && c.g < 128 && c.b < 128; }, bounds);
}

int redPixels(SDL_Surface *s, const Box &b)
{
	return countPixels(s, b, [](SDL_Color c) { return c.r > 200 && c.g < 60 && c.b < 60; });
}

TEST_F(SettingsWindow, LabelsAreDrawnWhereTheLayoutPutsThem)
{
	auto w = openDirectly();
	ASSERT_NE(w, nullptr);
	SDL_Surface *s = w->surface();
	ASSERT_EQ(s->format->BytesPerPixel, 4);
	ASSERT_EQ(SDL_LockSurface(s), 0);

	// Each caption centred in its button.
	for (ButtonId id : {ResetButton, CancelButton, OkButton})
	{
		const Box b = buttonBox(id);
		Box text;
		EXPECT_GT(darkPixels(s, b, &text), 10) << id;
		EXPECT_NEAR(text.x + text.w / 2.0, b.x + b.w / 2.0, 3) << id;
		EXPECT_NEAR(text.y + text.h / 2.0, b.y + b.h / 2.0, 4) << id;
	}
	// Each row label centred in its label column at half height.
	for (int r = 0; r < RowCount; ++r)
	{
		const Box row = rowBox(r);
		Box text;
		EXPECT_GT(darkPixels(s, Box{row.x, row.y, labelColumnWidth(), row.h}, &text), 5) << Rows[r].label;
		EXPECT_NEAR(text.x + text.w / 2.0, row.x + 25, 3) << Rows[r].label;
		EXPECT_NEAR(text.y + text.h / 2.0, row.y + 32, 4) << Rows[r].label;
	}
	// The info line starts at its label's left edge; nothing dark between the rows and the
	// buttons' line except it.
	Box info;
	EXPECT_GT(darkPixels(s, infoLabelBox(), &info), 50);
	EXPECT_NEAR(info.x, 16, 2);
	EXPECT_EQ(darkPixels(s, Box{0, 300, 380, 50}), 0);
	EXPECT_EQ(redPixels(s, warningLabelBox()), 0) << "no duplicates in the defaults";
	SDL_UnlockSurface(s);

	saveForALook(s, "settings-window.png");
}

TEST_F(SettingsWindow, DuplicatesShowTheWarningUntilCleared)
{
	auto w = openDirectly();
	ASSERT_NE(w, nullptr);
	const Uint32 id = BindingSettingsWindow::openWindowID();
	ASSERT_NE(id, 0u);
	const Box up = rowBox(0), down = rowBox(1);
	const Box cell = cellBox(3);
	// Up's and Down's last cells both to J.
	for (const Box &row : {up, down})
	{
		w->handleEvent(clickEvent(id, row.x + cell.x + 5, row.y + cell.y + 5));
		// While capturing, F1 binds nothing.
		w->handleEvent(keyEvent(id, SDL_SCANCODE_F1));
		w->handleEvent(keyEvent(id, SDL_SCANCODE_J));
	}
	EXPECT_EQ(w->grid().rows[0].cells[3].name(), "J");
	EXPECT_EQ(w->grid().rows[1].cells[3].name(), "J");
	SDL_Surface *s = w->surface();
	ASSERT_EQ(SDL_LockSurface(s), 0);
	EXPECT_GT(redPixels(s, warningLabelBox()), 50);
	EXPECT_GT(redPixels(s, Box{up.x + cell.x, up.y + cell.y, cell.w, cell.h}), 100) << "framed";
	SDL_UnlockSurface(s);

	// Right click clears Down's cell: no more warning.
	w->handleEvent(clickEvent(id, down.x + cell.x + 5, down.y + cell.y + 5, SDL_BUTTON_RIGHT));
	EXPECT_TRUE(w->grid().rows[1].cells[3].empty());
	ASSERT_EQ(SDL_LockSurface(s), 0);
	EXPECT_EQ(redPixels(s, warningLabelBox()), 0);
	SDL_UnlockSurface(s);

	// Capturing darkens the window by half around a white prompt box in its middle; a click
	// ends the capture with nothing bound.
	w->handleEvent(clickEvent(id, down.x + cell.x + 5, down.y + cell.y + 5));
	ASSERT_EQ(SDL_LockSurface(s), 0);
	const SDL_Color corner = pixelAt(s, WindowWidth - 2, WindowHeight - 2);
	EXPECT_NEAR(corner.r, 127, 2);
	EXPECT_NEAR(corner.g, 127, 2);
	Box prompt;
	EXPECT_GT(darkPixels(s, Box{150, 150, 300, 50}, &prompt), 100) << "the prompt's frame and text";
	EXPECT_NEAR(prompt.x + prompt.w / 2.0, WindowWidth / 2.0, 2);
	EXPECT_NEAR(prompt.y + prompt.h / 2.0, WindowHeight / 2.0, 2);
	SDL_UnlockSurface(s);
	saveForALook(s, "settings-window-capture.png");
	w->handleEvent(clickEvent(id, 300, 300));
	ASSERT_EQ(SDL_LockSurface(s), 0);
	EXPECT_EQ(pixelAt(s, WindowWidth - 2, WindowHeight - 2).r, 255) << "the overlay is gone";
	SDL_UnlockSurface(s);
	w->handleEvent(keyEvent(id, SDL_SCANCODE_Z));
	EXPECT_TRUE(w->grid().rows[1].cells[3].empty());
	EXPECT_FALSE(w->closing());

	// Events of other windows are not the settings window's.
	EXPECT_FALSE(w->handleEvent(keyEvent(SDL_GetWindowID(window), SDL_SCANCODE_ESCAPE)));
	EXPECT_FALSE(w->closing());
}
} // namespace

namespace
{
TEST_F(SettingsWindow, PointerHoversAndOnlyLeftOrRightClicksAct)
{
	auto w = openDirectly();
	ASSERT_NE(w, nullptr);
	const Uint32 id = BindingSettingsWindow::openWindowID();
	ASSERT_NE(id, 0u);
	struct Point
	{
		int x, y;
	};
	const auto inCell = [](int cell) {
		const Box r = rowBox(0), c = cellBox(cell);
		return Point{r.x + c.x + 4, r.y + c.y + 4};
	};
	const auto inButton = [](ButtonId b) { return Point{buttonBox(b).x + 2, buttonBox(b).y + 2}; };
	const Point cell0 = inCell(0), cell1 = inCell(1), ok = inButton(OkButton), cancel = inButton(CancelButton);
	const Point corner{WindowWidth - 2, WindowHeight - 2};
	const auto motion = [id](Point p) {
		SDL_Event e{};
		e.type = SDL_MOUSEMOTION;
		e.motion.windowID = id;
		e.motion.x = p.x;
		e.motion.y = p.y;
		return e;
	};
	const auto click = [id](Point p, Uint8 button) { return clickEvent(id, p.x, p.y, button); };
	const SDL_Event look{}; // no event: only the look at a point

	// Plain cells and buttons are grey 232, the one under the pointer 220; the capture overlay
	// halves the white corner.
	const struct
	{
		const char *what;
		SDL_Event event;
		Point at;
		int red;
	} steps[] = {
	    {"over a cell", motion(cell0), cell0, 220},
	    {"its neighbour plain", look, cell1, 232},
	    {"to the next cell", motion(cell1), cell1, 220},
	    {"the first plain again", look, cell0, 232},
	    {"onto a button", motion(ok), ok, 220},
	    {"the row left", look, cell1, 232},
	    {"the pointer leaves", windowEvent(id, SDL_WINDOWEVENT_LEAVE), ok, 232},
	    {"over Cancel", motion(cancel), cancel, 220},
	    {"middle click on Cancel", click(cancel, SDL_BUTTON_MIDDLE), cancel, 220},
	    {"right click on Cancel", click(cancel, SDL_BUTTON_RIGHT), cancel, 220},
	    {"left click on a cell", click(cell0, SDL_BUTTON_LEFT), corner, 127},
	    {"moving while capturing", motion(ok), corner, 127},
	    {"middle click capturing", click(ok, SDL_BUTTON_MIDDLE), corner, 127},
	    {"left click ends it", click(ok, SDL_BUTTON_LEFT), corner, 255},
	    {"Cancel still hovered", look, cancel, 220},
	    {"OK was never hovered", look, ok, 232},
	};
	for (const auto &step : steps)
	{
		EXPECT_EQ(w->handleEvent(step.event), step.event.type != 0) << step.what;
		SDL_Surface *s = w->surface();
		ASSERT_EQ(SDL_LockSurface(s), 0);
		EXPECT_NEAR(pixelAt(s, step.at.x, step.at.y).r, step.red, 2) << step.what;
		SDL_UnlockSurface(s);
		EXPECT_FALSE(w->closing()) << step.what;
	}
	EXPECT_EQ(w->grid().rows[0].cells[0].name(), "Up") << "the capture ended with nothing bound";

	// The pointer over another window is not this window's.
	SDL_Event elsewhere = motion(cell0);
	elsewhere.motion.windowID = SDL_GetWindowID(window);
	EXPECT_FALSE(w->handleEvent(elsewhere));
}
} // namespace
