#include "render/screen/DoubleTarget.h"

#include "core/EngineState.h"
#include "render/gl/GLStateCache.h"

DoubleTarget::DoubleTarget(int width, int height) : w(width), h(height)
{
	// The screen's pair is made with Graphics, before the GL state cache exists, so the clear
	// colour is set directly and the cache, when there is one, told to send its own again.
	gl.ClearColor(0, 0, 0, 1);
	for (PooledTarget &t : targets)
	{
		t = PooledTarget::create(width, height);
		gl.Clear(GL_COLOR_BUFFER_BIT);
	}
	if (g_state)
		g_state->glState().clearColor.refresh();
}

DoubleTarget::~DoubleTarget()
{
	for (PooledTarget &t : targets)
		t.destroy();
}

void DoubleTarget::resize(int width, int height)
{
	w = width;
	h = height;
	for (PooledTarget &t : targets)
		t.allocate(width, height);
}
