#include "core/Startup.h"

#include "audio/decoder/SoundDecoder.h"
#include "binding/ScriptHost.h"
#include "core/EventPump.h"
#include "core/GameConfig.h"
#include "core/RenderThread.h"
#include "core/SoundProbe.h"
#include "core/ThreadBridge.h"
#include "core/base/LogLine.h"
#include "core/input/BindingFile.h"
#include "core/input/settings/BindingSettingsWindow.h"

#include <AL/alc.h>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{

// How long the main thread waits for the scripts at the end of the game: first until they reach a
// check point and acknowledge, then until they have unwound. The second wait is longer: a game
// may rescue the exit, or save in an ensure, and that takes time that the player expects to get.
constexpr int AcknowledgeWaitMs = 250;
constexpr int UnwindWaitMs = 3000;
constexpr int TerminatePollMs = 5;

// Waits at most `budgetMs` for `flag`, and no longer than it takes to be set.
bool awaitWithinBudget(const std::atomic<bool> &flag, int budgetMs)
{
	for (int i = 0; i < budgetMs / TerminatePollMs && !flag.load(std::memory_order_acquire); ++i)
		SDL_Delay(TerminatePollMs);
	return flag.load(std::memory_order_acquire);
}

// The render thread may still use the bridge, the window and the libraries, so nothing is freed
// and nothing shared is flushed: the process just ends.
[[noreturn]] void endWithoutTeardown()
{
	LogLine() << marked("The game did not stop in time; ending the process.");
	_exit(0);
}

// SIGHUP and SIGQUIT (a closed terminal, Ctrl+\) end the game like SIGTERM does: they are handed
// to the SIGTERM handler of SDL, which turns them into the window's close. Without that handler
// in place they keep their own meaning.
void forwardAsTerminate(int) { kill(getpid(), SIGTERM); }

void treatHangupAndQuitAsTerminate()
{
	struct sigaction term = {};
	if (sigaction(SIGTERM, nullptr, &term) != 0 || term.sa_handler == SIG_DFL || term.sa_handler == SIG_IGN)
		return;
	struct sigaction forward = {};
	forward.sa_handler = forwardAsTerminate;
	sigemptyset(&forward.sa_mask);
	forward.sa_flags = SA_RESTART;
	sigaction(SIGHUP, &forward, nullptr);
	sigaction(SIGQUIT, &forward, nullptr);
}

// The window at the configured size, or at the version's default size when the display cannot
// have one that large: a window size in the ini file is a wish, not a reason not to play.
SDL_Window *openWindow(GameConfig &config, Uint32 flags)
{
	auto create = [&] {
		return SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
		                        config.windowWidth, config.windowHeight, flags);
	};
	SDL_Window *window = create();
	const int width = defaultWindowWidth(config.version), height = defaultWindowHeight(config.version);
	if (window || (config.windowWidth == width && config.windowHeight == height))
		return window;
	char text[256];
	snprintf(text, sizeof(text), "A window of %dx%d is not possible (%s); using %dx%d.", config.windowWidth,
	         config.windowHeight, SDL_GetError(), width, height);
	LogLine() << marked(text);
	config.windowWidth = width;
	config.windowHeight = height;
	return create();
}

// When no display answers, SDL falls back to a driver that draws into memory: the game would run
// where nobody sees it. Such a driver is taken only when the user asked for it by name.
bool displayFound()
{
	const char *asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
	if (asked && *asked)
		return true;
	const char *driver = SDL_GetCurrentVideoDriver();
	return driver && strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0;
}

void teardown(ThreadBridge *bridge)
{
	if (bridge->audioDevice)
		alcCloseDevice(bridge->audioDevice);
	SDL_DestroyWindow(bridge->window);
	quitSoundDecoder();
	TTF_Quit();
	IMG_Quit();
	SDL_Quit();
	delete bridge->eventPump;
	delete bridge;
}

} // namespace

void showFatalError(const std::string &text)
{
	LogLine() << text;
	SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Program Error", text.c_str(), nullptr);
}

bool initSubsystems(GameConfig &config)
{
	LogLine() << marked("Version Sign:") << "SNAPSHOT_VER_20230106132504";

	SDL_SetHint("SDL_VIDEO_MINIMIZE_ON_FOCUS_LOSS", "0");
	SDL_SetHint("SDL_ACCELEROMETER_AS_JOYSTICK", "0");
	SDL_SetHint("SDL_IME_SHOW_UI", "1");

	if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) != 0)
	{
		showFatalError(marked("Error when initializing SDL: ") + SDL_GetError());
		return false;
	}

	if (!displayFound())
	{
		showFatalError(marked("No display was found: the game window cannot be shown. Set DISPLAY or "
		                      "WAYLAND_DISPLAY, or SDL_VIDEODRIVER=offscreen to run without a display."));
		SDL_Quit();
		return false;
	}

	// A machine without a sound card still plays the game, silently.
	if (!config.disableAudio)
	{
		SoundProbe probe;
		const bool found = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
		probe.finish(found);
		if (!found)
		{
			LogLine() << marked("SDL: Failed to initialize audio, now disable the audio:") << SDL_GetError();
			config.disableAudio = true;
		}
	}

	const Uint32 base = SDL_RegisterEvents(EventPump::RequestCount);
	if (base == Uint32(-1))
	{
		showFatalError(marked("Error allocating SDL user events"));
		SDL_Quit();
		return false;
	}
	EventPump::userEventBase = base;

	char version[128];
	snprintf(version, sizeof(version), "ZEPH Version: %d", config.version);
	LogLine() << marked(version);

	const int imageFlags = IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_WEBP;
	if ((IMG_Init(imageFlags) & imageFlags) != imageFlags)
	{
		showFatalError(marked("Error initializing SDL_image: ") + SDL_GetError());
		SDL_Quit();
		return false;
	}

	if (TTF_Init() < 0)
	{
		showFatalError(marked("Error initializing SDL_ttf: ") + SDL_GetError());
		IMG_Quit();
		SDL_Quit();
		return false;
	}

	if (!initSoundDecoder())
	{
		showFatalError(marked("Error initializing SDL_sound: ") + soundDecoderError());
		TTF_Quit();
		IMG_Quit();
		SDL_Quit();
		return false;
	}
	return true;
}

ThreadBridge *runGame(GameConfig &config)
{
	Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_INPUT_FOCUS;
	if (config.resizableWindow)
		flags |= SDL_WINDOW_RESIZABLE;
	SDL_Window *window = openWindow(config, flags);
	if (!window)
	{
		showFatalError(marked("Error creating window: ") + SDL_GetError());
		return nullptr;
	}

	ALCdevice *device = nullptr;
	if (!config.disableAudio)
	{
		SoundProbe probe;
		device = alcOpenDevice(nullptr);
		probe.finish(device != nullptr);
		if (!device)
		{
			LogLine() << marked("OpenAL: Failed to find audio device, now disable the audio.");
			config.disableAudio = true;
		}
	}

	int refreshRate = 0;
	SDL_DisplayMode mode;
	if (SDL_GetDisplayMode(0, 0, &mode) == 0)
		refreshRate = mode.refresh_rate;
	if (refreshRate == 0)
		config.vsync = false;

	EventPump *pump = new EventPump;
	EventPump::createSettingsWindow = &BindingSettingsWindow::create;
	ThreadBridge *bridge = new ThreadBridge(pump, config.argv0.c_str(), window, device, refreshRate, config);
	bridge->runScripts = &ScriptHost::execute;

	WindowSize size;
	SDL_GetWindowSize(window, &size.width, &size.height);
	bridge->windowSizeBox.post(size);
	bridge->bindingsBox.post(loadBindings(config.version));

	pump->attach(*bridge);
	bridge->renderThread = SDL_CreateThread(renderThreadMain, "renderer", bridge);
	if (bridge->renderThread)
	{
		pump->run(*bridge);
	}
	else
	{
		bridge->errorText = marked("Error creating the render thread: ") + SDL_GetError();
		bridge->terminateAck.store(true);
	}

	bridge->terminateRequest.store(true, std::memory_order_release);
	// First the scripts must reach a check point; then they get a few seconds to unwind (a script
	// may rescue the exit and go on, or save in an ensure). The teardown after them is ours.
	if (!awaitWithinBudget(bridge->terminateAck, AcknowledgeWaitMs) ||
	    !awaitWithinBudget(bridge->scriptsEnded, UnwindWaitMs))
		endWithoutTeardown();
	if (bridge->renderThread)
		SDL_WaitThread(bridge->renderThread, nullptr);
	bridge->renderThread = nullptr;

	if (!bridge->errorText.empty())
	{
		LogLine() << bridge->errorText;
		SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, config.title.c_str(), bridge->errorText.c_str(), window);
	}

	pump->drainEvents();
	return bridge;
}

int programMain(int argc, char **argv)
{
	// The log goes to standard output; a launcher that closes its end of the pipe must not kill
	// the game (and lose its save) with SIGPIPE.
	signal(SIGPIPE, SIG_IGN);

	GameConfig config;
	readCommandLine(config, argc, argv);

	if (!loadIniFile(config))
	{
		// The name follows the executable's and the folder is the working directory, which
		// surprises whoever starts build/zeph or the game from another folder: say both.
		char cwd[4096];
		const std::string folder = getcwd(cwd, sizeof(cwd)) ? cwd : "the working directory";
		showFatalError("Unable to find configure or failed to load configure.\nMaybe missing ini file?\n"
		               "Looked for " +
		               config.executableName + ".ini in " + folder + ".");
		return 1;
	}
	if (config.version < 1 || config.version > 3)
	{
		const std::string written =
		    config.unsupportedVersion.empty() ? std::to_string(config.version) : config.unsupportedVersion;
		showFatalError(marked("ZEPHVersion " + written + " is not supported: it must be 1, 2 or 3."));
		return 1;
	}

	if (!initSubsystems(config))
		return 1;
	treatHangupAndQuitAsTerminate();

	ThreadBridge *bridge = runGame(config);
	if (!bridge)
	{
		quitSoundDecoder();
		TTF_Quit();
		IMG_Quit();
		SDL_Quit();
		return 1;
	}

	const bool failed = !bridge->errorText.empty() || bridge->gameFailed;
	teardown(bridge);
	return failed ? 1 : 0;
}
