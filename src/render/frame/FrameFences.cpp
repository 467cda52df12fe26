#include "render/frame/FrameFences.h"

namespace
{
// A driver that never signals must not hang the game: a second is more than any frame takes.
constexpr GLuint64 waitLimitNs = 1'000'000'000;
} // namespace

FrameFences::~FrameFences()
{
	if (!gl.DeleteSync)
		return;
	for (GLsync &fence : ring)
		if (fence)
			gl.DeleteSync(fence);
}

void FrameFences::frameQueued()
{
	if (!gl.FenceSync)
		return;
	GLsync &slot = ring[next];
	if (slot)
	{
		gl.ClientWaitSync(slot, GL_SYNC_FLUSH_COMMANDS_BIT, waitLimitNs);
		gl.DeleteSync(slot);
	}
	slot = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
	next = (next + 1) % InFlight;
}
