#pragma once
// Recycles render targets by exact size, so effects that need a temporary target (blurs, hue,
// text, viewports) do not create GL textures every time. Idle targets are kept under a byte
// budget, the least recently released evicted first. Render thread only.
#include "render/gl/PooledTarget.h"

#include <cstdint>
#include <memory>

class TargetPool
{
public:
	// `maxTextureSize` is the driver's limit (GLStateCache::maxTextureSize): larger requests are
	// refused.
	TargetPool(uint32_t budget, int maxTextureSize);
	~TargetPool();
	TargetPool(const TargetPool &) = delete;
	TargetPool &operator=(const TargetPool &) = delete;

	// A target of exactly w x h with undefined contents: the one of that size released last, or a
	// new one whose framebuffer is left bound. Throws Exception for a size outside
	// 1..maxTextureSize.
	PooledTarget request(int w, int h);
	// Takes the target back (always pooled, evicting what the budget needs), or deletes it when
	// the pool is disabled or the target is not a whole one.
	void release(PooledTarget target);
	// From now on every release deletes: the engine is shutting down.
	void disable();

	uint64_t pooledBytes() const;
	size_t pooledCount() const;

private:
	struct Private;
	std::unique_ptr<Private> p;
};
