#include "support/TestEngine.h"

#include "core/base/Exception.h"
#include "render/gl/QuadIndexBuffer.h"

TestEngine::TestEngine(const Options &options) : context(options.profile, options.screenSize.x, options.screenSize.y)
{
	if (!context.ok())
	{
		why = context.error();
		return;
	}
	if (!options.framebufferBlit)
		gl.BlitFramebuffer = nullptr;
	if (!options.vertexArrays)
	{
		gl.GenVertexArrays = nullptr;
		gl.DeleteVertexArrays = nullptr;
		gl.BindVertexArray = nullptr;
	}
	try
	{
		QuadIndexBuffer::createShared();
		glState = std::make_unique<GLStateCache>(options.screenSize);
		state.parts.glState = glState.get();
		g_state = &state;
		shaders = std::make_unique<BuiltinShaders>();
		state.parts.shaders = shaders.get();
		targetPool = std::make_unique<TargetPool>(options.poolBudget, glState->maxTextureSize);
		state.parts.targetPool = targetPool.get();
		globalQuad = std::make_unique<Quad>();
		state.parts.globalQuad = globalQuad.get();
		made = true;
	}
	catch (const Exception &e)
	{
		why = e.message();
	}
}

TestEngine::~TestEngine()
{
	if (!context.ok())
		return;
	globalQuad.reset();
	targetPool.reset();
	shaders.reset();
	// Another engine may have published its own state since.
	if (g_state == &state)
		g_state = nullptr;
	QuadIndexBuffer::destroyShared();
	// `state` frees its own GL names next, before `context` (declared first) goes.
}
