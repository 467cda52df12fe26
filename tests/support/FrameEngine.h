#pragma once
// The drawing test engine plus the frame driver: an event pump, a thread bridge over the test
// window and a Graphics whose screen scene is the engine's. Frame pacing starts off, so tests
// run as fast as the driver draws.
#include "core/EventPump.h"
#include "core/GameConfig.h"
#include "core/ThreadBridge.h"
#include "render/frame/Graphics.h"
#include "support/DrawingEngine.h"

#include <memory>

class FrameEngine : public DrawingEngine
{
public:
	struct Setup
	{
		int apiVersion = 3;
		Vec2i window{64, 64};
		// Screen size after construction; {0, 0} keeps the API version's default.
		Vec2i screen{32, 16};
		GLTestContext::Profile profile = GLTestContext::Desktop;
	};

	FrameEngine() : FrameEngine(Setup{}) {}
	explicit FrameEngine(const Setup &setup);
	~FrameEngine();

	EventPump pump;
	std::unique_ptr<ThreadBridge> bridge;
	std::unique_ptr<Graphics> graphics;
};
