#include "scene/SpriteBatch.h"

#include "core/EngineState.h"
#include "render/bitmap/Bitmap.h"
#include "render/gl/GLStateCache.h"
#include "render/screen/FramePhases.h"
#include "render/shader/BuiltinShaders.h"

void SpriteBatch::add(const Bitmap &source, BlendType type, const Vertex corners[4], const float *m, float alpha)
{
	if (quads > 0 && (&source != bitmap || type != blend))
		flush();
	bitmap = &source;
	blend = type;
	// Each quad takes four vertices, so with 3 quads waiting the new one fills 12 to 15.
	const size_t at = size_t(quads) * 4;
	if (batch.vertices.size() < at + 4)
		batch.vertices.resize(at + 4);
	Vertex *out = &batch.vertices[at];
	for (int i = 0; i < 4; ++i)
	{
		const Vec2 p = corners[i].pos;
		out[i].pos = Vec2{m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
		out[i].texPos = corners[i].texPos;
		out[i].color = Vec4{1, 1, 1, alpha};
	}
	++quads;
	pending = this;
}

void SpriteBatch::flush()
{
	// Cleared even when no quads wait.
	if (pending == this)
		pending = nullptr;
	if (quads == 0)
		return;
	FramePhases::Scope timed(FramePhases::Draw);
	// Only the quads of this run are sent; the vector keeps its capacity for the next frame.
	batch.vertices.resize(size_t(quads) * 4);
	batch.quadCount = quads;
	batch.upload();

	SimpleAlphaShader &shader = g_state->shaders().simpleAlpha;
	shader.bind();
	shader.refreshProjection();
	// The corners were already placed by add, so any translation here would move them twice.
	shader.setTranslation(Vec2i{0, 0});
	bitmap->bindTexture(shader);
	GLStateCache &glState = g_state->glState();
	glState.blendMode.saveAndSet(blend);
	batch.draw();
	glState.blendMode.restore();

	sentQuads += quads;
	++sentRuns;
	quads = 0;
	bitmap = nullptr;
}
