#pragma once
// Plain sprites (no colour, tone, flash, bush, wave or custom effect) that follow each other in
// scene order and share a bitmap and a blend type are drawn as one run of quads: their corners
// are transformed on the CPU and sent in one buffer, one draw call for the run.
#include "render/draw/DrawBatch.h"
#include "render/draw/QuadBatch.h"
#include "render/gl/BlendType.h"

class Bitmap;

class SpriteBatch : public DrawBatch
{
public:
	SpriteBatch() = default;
	~SpriteBatch() override = default;

	// Appends one quad: `corners` in the sprite's own units, `matrix` the sprite's column-major
	// transform, `alpha` its opacity. A different bitmap or blend type flushes the run first.
	void add(const Bitmap &bitmap, BlendType blend, const Vertex corners[4], const float *matrix, float alpha);
	void flush() override;

	// Quads sent since construction (for tests and the benchmark's report).
	int64_t drawnQuads() const { return sentQuads; }
	int64_t drawCalls() const { return sentRuns; }

private:
	QuadBatch batch;
	const Bitmap *bitmap = nullptr;
	BlendType blend = Normal;
	int64_t quads = 0;
	int64_t sentQuads = 0;
	int64_t sentRuns = 0;
};
