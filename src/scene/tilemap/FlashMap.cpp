#include "scene/tilemap/FlashMap.h"

#include "core/EngineState.h"
#include "render/draw/QuadBatch.h"
#include "render/gl/GLStateCache.h"
#include "render/shader/BuiltinShaders.h"
#include "scene/Table.h"
#include "scene/tilemap/TileQuads.h"

FlashMap::FlashMap() : batch(std::make_unique<ColorQuadBatch>()) {}

// The slot captures this, so it must not stay connected to a table that outlives the map.
FlashMap::~FlashMap() { tableChanged.disconnect(); }

void FlashMap::setTable(Table *value)
{
	if (value == table)
		return;
	table = value;
	tableChanged.disconnect();
	dirty = true;
	if (table)
		tableChanged = table->changed.connect([this] { dirty = true; });
}

void FlashMap::setWindow(Vec2i o, int c, int r)
{
	origin = o;
	cols = c;
	rows = r;
	dirty = true;
}

bool FlashMap::cellColor(int value, Vec4 &color)
{
	// Example: 0x0F80 gives red 15/15, green 8/15 and blue 0.
	const unsigned v = unsigned(value) & 0xFFFF;
	if (v == 0)
		return false;
	color = Vec4{float((v >> 8) & 15) / 15.f, float((v >> 4) & 15) / 15.f, float(v & 15) / 15.f, 1};
	return true;
}

void FlashMap::readCells(const Table *t, Vec2i o, int c, int r, std::vector<ColorVertex> &out)
{
	out.clear();
	if (!t || t->xSize() <= 0 || t->ySize() <= 0 || t->zSize() <= 0)
		return;
	for (int i = 0; i < c; ++i)
	{
		const int x = wrapCell(int64_t(o.x) + i, t->xSize());
		for (int j = 0; j < r; ++j)
		{
			Vec4 color;
			if (!cellColor(t->get(x, wrapCell(int64_t(o.y) + j, t->ySize()), 0), color))
				continue;
			const float l = float(32 * i), top = float(32 * j);
			out.push_back(ColorVertex{Vec2{l, top}, color});
			out.push_back(ColorVertex{Vec2{l + 32, top}, color});
			out.push_back(ColorVertex{Vec2{l + 32, top + 32}, color});
			out.push_back(ColorVertex{Vec2{l, top + 32}, color});
		}
	}
}

void FlashMap::rebuild()
{
	readCells(table, origin, cols, rows, batch->vertices);
	batch->quadCount = int64_t(batch->vertices.size() / 4);
	// An empty batch is not uploaded; draw returns early on the zero count.
	if (batch->quadCount > 0)
		batch->upload();
	dirty = false;
}

void FlashMap::draw(float alpha, Vec2i translation)
{
	if (batch->quadCount == 0)
		return;
	GLStateCache &state = g_state->glState();
	state.blendMode.saveAndSet(Add);
	FlashMapShader &shader = g_state->shaders().flashMap;
	shader.bind();
	shader.refreshProjection();
	shader.setAlpha(alpha);
	shader.setTranslation(translation);
	batch->draw();
	state.blendMode.restore();
}
