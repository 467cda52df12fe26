#include "support/FrameEngine.h"

#include "render/screen/ScreenScene.h"

namespace
{
TestEngine::Options optionsFor(const FrameEngine::Setup &setup)
{
	TestEngine::Options o;
	// The GL window takes the window size; the screen size is applied at the end of the
	// constructor.
	o.screenSize = setup.window;
	o.profile = setup.profile;
	return o;
}
} // namespace

FrameEngine::FrameEngine(const Setup &setup) : DrawingEngine(setup.apiVersion, optionsFor(setup))
{
	if (!ok())
		return;
	GameConfig config;
	config.version = setup.apiVersion;
	config.windowWidth = setup.window.x;
	config.windowHeight = setup.window.y;
	config.fixedAspectRatio = true;
	config.smoothScale = false;
	config.title = "Frame test";
	bridge = std::make_unique<ThreadBridge>(&pump, "zeph", context.sdlWindow(), nullptr, 60, config);
	EngineState::Parts &parts = state.parts;
	parts.eventPump = &pump;
	parts.threadBridge = bridge.get();
	parts.config = &bridge->config;
	parts.window = context.sdlWindow();
	graphics = std::make_unique<Graphics>(*bridge);
	parts.graphics = graphics.get();
	parts.screenScene = &graphics->screen();
	glState->blend.set(true);
	glState->blendMode.force(Normal);
	graphics->setFpsLimiterDisabled(true);
	if (setup.screen.x > 0)
		graphics->resizeScreen(setup.screen.x, setup.screen.y);
}

FrameEngine::~FrameEngine()
{
	// The screen scene belongs to Graphics, so both pointers are cleared before Graphics is freed.
	state.parts.screenScene = nullptr;
	state.parts.graphics = nullptr;
	graphics.reset();
	state.parts.threadBridge = nullptr;
	state.parts.eventPump = nullptr;
	bridge.reset();
}
