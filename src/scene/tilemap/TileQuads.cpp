#include "scene/tilemap/TileQuads.h"

#include "core/EngineState.h"
#include "render/gl/GLStateCache.h"
#include "render/gl/PooledTarget.h"
#include "render/shader/ShaderBase.h"
#include "scene/Table.h"

#include <algorithm>

void appendTileQuad(std::vector<TexVertex> &out, const RectF &tex, const RectF &pos)
{
	const float l = pos.x, t = pos.y, r = pos.x + pos.width, b = pos.y + pos.height;
	const float tl = tex.x, tt = tex.y, tr = tex.x + tex.width, tb = tex.y + tex.height;
	out.push_back(TexVertex{Vec2{l, t}, Vec2{tl, tt}});
	out.push_back(TexVertex{Vec2{r, t}, Vec2{tr, tt}});
	out.push_back(TexVertex{Vec2{r, b}, Vec2{tr, tb}});
	out.push_back(TexVertex{Vec2{l, b}, Vec2{tl, tb}});
}

int windowCells(int64_t extent, int extra)
{
	if (extent < 0)
		extent = 0;
	// 640 pixels with extra 1 give 20 + 1 = 21 cells; 650 give 22 for the partial one. The clamp
	// comes before the narrowing to int.
	const int64_t cells = extent / 32 + extra + (extent % 32 != 0 ? 1 : 0);
	return int(std::clamp<int64_t>(cells, 0, 256));
}

int tileTableValue(const Table *table, int id)
{
	if (!table || id < 0 || id >= table->xSize() || table->ySize() <= 0 || table->zSize() <= 0)
		return 0;
	return table->get(id, 0, 0);
}

void clearAtlas(const PooledTarget &atlas)
{
	GLStateCache &state = g_state->glState();
	gl.BindFramebuffer(GL_FRAMEBUFFER, atlas.framebuffer);
	state.clearColor.saveAndSet(Vec4{0, 0, 0, 0});
	// glClear obeys the scissor rectangle, so with the test on, part of the atlas could keep old
	// pixels.
	state.scissorTest.saveAndSet(false);
	gl.Clear(GL_COLOR_BUFFER_BIT);
	state.scissorTest.restore();
	state.clearColor.restore();
}

void useAtlas(ShaderBase &shader, GLuint texture, Vec2i atlasSize, Vec2i translation)
{
	shader.refreshProjection();
	shader.setTexSizeInv(atlasSize);
	shader.setTranslation(translation);
	gl.BindTexture(GL_TEXTURE_2D, texture);
}
