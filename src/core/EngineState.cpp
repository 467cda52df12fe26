#include "core/EngineState.h"

#include "binding/ScriptHost.h"
#include "core/ThreadBridge.h"
#include "render/GLStateCache.h"
#include "render/QuadIndexBuffer.h"
#include "render/TargetPool.h"

#include <algorithm>

EngineState *g_state = nullptr;
int g_apiVersion = 0;

namespace
{

// The smallest power of two not below `want`, growing `have` only, capped at `limit`.
int grownSide(int have, int want, int limit)
{
	if (want <= have)
		return have;
	long long side = 1;
	while (side < want)
		side *= 2;
	return (int)std::min<long long>(std::max<long long>(side, have), std::max(limit, have));
}

} // namespace

EngineState::EngineState() = default;

EngineState::~EngineState()
{
	if (uploadTexture)
		gl.DeleteTextures(1, &uploadTexture);
	if (scratch.exists())
		scratch.destroy();
	if (keptAtlas.exists())
		keptAtlas.destroy();
}

QuadIndexBuffer &EngineState::quadIndexBuffer() { return QuadIndexBuffer::shared(); }

void EngineState::ensureQuadIndices(int quads) { QuadIndexBuffer::shared().ensure(quads); }

int EngineState::maxTextureSize() const
{
	// Without a state cache (some tests) no limit is known; GL itself then refuses what it must.
	return parts.glState ? parts.glState->maxTextureSize : 1 << 30;
}

Vec2i EngineState::ensureUploadTextureSize(int w, int h)
{
	const Vec2i grown{grownSide(uploadSize.x, w, maxTextureSize()), grownSide(uploadSize.y, h, maxTextureSize())};
	if (!(grown == uploadSize)) {
		uploadSize = grown;
		uploadDirty = true;
	}
	return uploadSize;
}

void EngineState::bindUploadTexture()
{
	if (!uploadTexture) {
		gl.GenTextures(1, &uploadTexture);
		gl.BindTexture(GL_TEXTURE_2D, uploadTexture);
		setClampedNearest();
		uploadDirty = true;
	} else {
		gl.BindTexture(GL_TEXTURE_2D, uploadTexture);
	}
	if (uploadDirty) {
		gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, uploadSize.x, uploadSize.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
		uploadDirty = false;
	}
}

PooledTarget &EngineState::scratchTarget(int w, int h)
{
	if (!scratch.exists()) {
		scratch = PooledTarget::create(grownSide(128, w, maxTextureSize()), grownSide(64, h, maxTextureSize()));
		return scratch;
	}
	const int gw = grownSide(scratch.width, w, maxTextureSize());
	const int gh = grownSide(scratch.height, h, maxTextureSize());
	if (gw != scratch.width || gh != scratch.height)
		scratch.allocate(gw, gh);
	return scratch;
}

PooledTarget EngineState::acquireAtlasTarget(int w, int h)
{
	if (keptAtlas.exists() && keptAtlas.width == w && keptAtlas.height == h) {
		PooledTarget t = keptAtlas;
		keptAtlas = PooledTarget();
		return t;
	}
	return PooledTarget::create(w, h);
}

void EngineState::releaseAtlasTarget(PooledTarget target)
{
	if (!target.exists())
		return;
	if (keptAtlas.exists())
		keptAtlas.destroy();
	keptAtlas = target;
}

const char *archiveExtension(int version)
{
	switch (version) {
	case 1:
		return ".zephad";
	case 2:
		return ".zeph2a";
	case 3:
		return ".zeph3a";
	default:
		return "";
	}
}

void EngineState::pollTerminate()
{
	ThreadBridge *bridge = parts.threadBridge;
	if (!bridge || !bridge->terminateRequest.load(std::memory_order_acquire))
		return;
	bridge->terminateAck.store(true, std::memory_order_release);
	// From now on released targets are deleted, not kept: the engine is going away.
	if (parts.targetPool)
		parts.targetPool->disable();
	ScriptHost::terminate();
}

void EngineState::pollReset()
{
	ThreadBridge *bridge = parts.threadBridge;
	if (!bridge || !bridge->resetRequest.exchange(false, std::memory_order_acq_rel))
		return;
	ScriptHost::reset();
}
