#pragma once
// The GL half of the engine for tests that draw: a context, the shared quad index buffer, the
// state cache, the built-in programs, the target pool and the shared quad, wired into an
// EngineState published as g_state. Parts without GL (file system, graphics, input) stay null;
// a test that needs one points `state.parts` at its own.
#include "core/EngineState.h"
#include "render/draw/Quad.h"
#include "render/gl/GLStateCache.h"
#include "render/gl/TargetPool.h"
#include "render/shader/BuiltinShaders.h"
#include "support/GLTestContext.h"

#include <memory>
#include <string>

class TestEngine
{
public:
	struct Options
	{
		GLTestContext::Profile profile = GLTestContext::Desktop;
		Vec2i screenSize{64, 64};
		// Take framebuffer blit or vertex array objects away, as a driver without them would.
		bool framebufferBlit = true;
		bool vertexArrays = true;
		uint32_t poolBudget = 20000000;
	};

	TestEngine() : TestEngine(Options{}) {}
	explicit TestEngine(const Options &options);
	~TestEngine();

	// False (with the reason in error()) when the context or a program could not be made.
	bool ok() const { return made; }
	const std::string &error() const { return why; }

	GLTestContext context;
	EngineState state;
	std::unique_ptr<GLStateCache> glState;
	std::unique_ptr<BuiltinShaders> shaders;
	std::unique_ptr<TargetPool> targetPool;
	std::unique_ptr<Quad> globalQuad;

private:
	bool made = false;
	std::string why;
};
