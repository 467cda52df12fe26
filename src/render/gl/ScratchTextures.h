#pragma once
// The engine's reusable GL surfaces: the texture text surfaces are uploaded through, a temporary
// target for text and stretched blits, and one tilemap atlas target kept between maps. Each of the
// first two grows to the smallest power of two that holds a request, never shrinks and never
// passes `limit`, the driver's maximum texture size. Render thread only.
#include "render/gl/PooledTarget.h"
#include "render/value/ValueTypes.h"

class ScratchTextures
{
public:
	ScratchTextures() = default;
	~ScratchTextures() { release(); }
	ScratchTextures(const ScratchTextures &) = delete;
	ScratchTextures &operator=(const ScratchTextures &) = delete;

	// Grows the upload texture's size to hold w x h; returns the size it has now, which the
	// caller must not exceed. Storage follows on the next bind.
	Vec2i ensureUploadSize(int w, int h, int limit);
	// Binds the upload texture, giving it storage of the current size first when it grew.
	void bindUpload();

	// The temporary target, grown to hold w x h; its contents are undefined.
	PooledTarget &scratch(int w, int h, int limit);

	// The kept atlas target when its size is exactly w x h, otherwise a new target (its
	// framebuffer left bound).
	PooledTarget acquireAtlas(int w, int h);
	// Keeps `target` for the next acquire; the one kept before is deleted.
	void releaseAtlas(PooledTarget target);

	// Deletes every GL name held; the next use makes them again.
	void release();

private:
	GLuint uploadTexture = 0;
	Vec2i uploadSize{128, 64};
	bool uploadDirty = true;
	PooledTarget scratchTarget;
	PooledTarget keptAtlas;
};
