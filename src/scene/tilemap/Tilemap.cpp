#include "scene/tilemap/Tilemap.h"

#include "core/EngineState.h"
#include "core/base/Exception.h"
#include "core/base/SaturatingInt.h"
#include "render/bitmap/Bitmap.h"
#include "render/draw/Blit.h"
#include "render/draw/QuadBatch.h"
#include "render/gl/GLStateCache.h"
#include "render/screen/Scene.h"
#include "render/screen/ScreenScene.h"
#include "render/shader/BuiltinShaders.h"
#include "render/value/Rect.h"
#include "scene/Table.h"
#include "scene/Viewport.h"
#include "scene/ViewportElement.h"
#include "scene/tilemap/FlashMap.h"
#include "scene/tilemap/TileQuads.h"
#include "scene/tilemap/TilemapTiles.h"
#include "scene/tilemap/TilesetAtlas.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace
{
const uint8_t flashAlpha[32] = {60,  60,  60,  60,  75,  75,  75,  75,  90, 90, 90, 90, 105, 105, 105, 105,
                                120, 120, 120, 120, 105, 105, 105, 105, 90, 90, 90, 90, 75,  75,  75,  75};

bool usable(const Bitmap *b) { return b && !b->isDisposed(); }

// Draws the ground quads with the flash cells on them, and is the one layer that passes the scene
// area on to TilemapPrivate.
class GroundLayer : public ViewportElement
{
public:
	GroundLayer(Viewport *viewport, TilemapPrivate &p) : ViewportElement(viewport), p(p) {}
	void checkDisposed() const override {}
	void draw() override;
	void sceneAreaChanged(const SceneArea &area) override;

private:
	TilemapPrivate &p;
};

class ZLayer : public ViewportElement
{
public:
	ZLayer(Viewport *viewport, TilemapPrivate &p, size_t slot) : ViewportElement(viewport), slot(slot), p(p) {}
	void checkDisposed() const override {}
	void draw() override;

	// The layer's place among the tilemap's z layers.
	const size_t slot;
	int row = 0;
	int64_t firstQuad = 0, quadCount = 0;
	// Drawn by an earlier layer of the same run this frame; `mergedCount` is the quads that the
	// run's first layer draws for itself and the layers it absorbed.
	bool merged = false;
	int64_t mergedCount = 0;

private:
	TilemapPrivate &p;
};
} // namespace

struct TilemapPrivate
{
	Viewport *viewport;
	std::array<Bitmap *, TilemapAutotiles::Count> autotiles{};
	Bitmap *tileset = nullptr;
	Table *mapData = nullptr;
	Table *priorities = nullptr;
	bool visible = true;
	int ox = 0, oy = 0;

	Vec2i translation;
	int cols = 0, rows = 0;

	PooledTarget atlas;
	Vec2i atlasSize;
	int tilesetHeight = 0;
	bool animated = false;
	uint8_t aniIndex = 0, aniCounter = 0;

	Vec2i origin;
	// Makes the first scroll mark the tiles dirty even when the origin it finds is (0, 0).
	bool originKnown = false;
	TilemapTiles tiles;
	// First quad of the ground (0) and of each row list in the one buffer; the last is the total.
	std::vector<int64_t> quadOffsets;
	TexQuadBatch batch;

	FlashMap flashMap;
	uint8_t flashIndex = 0;

	std::unique_ptr<GroundLayer> ground;
	std::vector<std::unique_ptr<ZLayer>> zLayers;
	size_t activeZLayers = 0;
	SceneArea sceneArea;

	// tilesetChanged covers atlas layout and pixels, atlasDirty the pixels alone, tilesDirty the
	// quads, scrollDirty the origin and translation, zOrderDirty the z values.
	bool tilesetChanged = false, atlasDirty = false, tilesDirty = false, scrollDirty = true, zOrderDirty = false;
	bool live = false;

	sigc::connection tilesetConnection, mapConnection, prioritiesConnection, beforeDrawConnection;
	std::array<sigc::connection, TilemapAutotiles::Count> autotileChanged, autotileDisposed;

	explicit TilemapPrivate(Viewport *viewport) : viewport(viewport)
	{
		Vec2i size = viewport
		                 ? Vec2i{viewport->rect().width(), viewport->rect().height()}
		                 : Vec2i{g_state->screenScene().area().rect.width, g_state->screenScene().area().rect.height};
		cols = windowCells(size.x, 1);
		rows = windowCells(size.y, 2);
		ground = std::make_unique<GroundLayer>(viewport, *this);
		ground->sceneAreaChanged(ground->scene()->area());
		for (int i = 0; i < rows + MaxPriority; ++i)
			zLayers.push_back(std::make_unique<ZLayer>(viewport, *this, zLayers.size()));
		// Nothing shows until there is a tileset and a map.
		showLayers(false);
		beforeDrawConnection = g_state->beforeDraw.connect([this](bool) { prepare(); });
		flashMap.setWindow(Vec2i{0, 0}, cols, rows);
	}

	~TilemapPrivate()
	{
		// The slots capture this, so they go first. The layers follow while the members their draw
		// methods use still exist.
		beforeDrawConnection.disconnect();
		tilesetConnection.disconnect();
		mapConnection.disconnect();
		prioritiesConnection.disconnect();
		for (size_t i = 0; i < autotiles.size(); ++i)
		{
			autotileChanged[i].disconnect();
			autotileDisposed[i].disconnect();
		}
		zLayers.clear();
		ground.reset();
		g_state->releaseAtlasTarget(atlas);
	}

	// `show` says whether there is something to draw, `visible` what was asked for; a row layer
	// must also be in use.
	void showLayers(bool show)
	{
		ground->setVisible(show && visible);
		for (size_t i = 0; i < zLayers.size(); ++i)
			zLayers[i]->setVisible(show && visible && i < activeZLayers);
	}

	// Throws when the tileset's atlas cannot fit the GL texture limit.
	Vec2i layoutFor(const Bitmap *bitmap, int &height) const
	{
		// A partial last row of tiles is dropped: height 1000 gives 992.
		height = bitmap->height() / 32 * 32;
		const Vec2i size = TilesetAtlas::computeAtlasSize(height, g_state->glState().maxTextureSize);
		if (size.x < 0)
			throw Exception(Exception::ZEPHError, "Cannot allocate big enough texture for tileset atlas");
		return size;
	}

	void updateAutotileLists()
	{
		animated = false;
		for (Bitmap *b : autotiles)
			if (usable(b) && b->width() > 96)
				animated = true;
	}

	void buildAtlas()
	{
		updateAutotileLists();
		clearAtlas(atlas);

		bindBlitTarget(atlas);
		for (int i = 0; i < TilemapAutotiles::Count; ++i)
		{
			const Bitmap *b = autotiles[size_t(i)];
			if (!usable(b))
				continue;
			bindBlitSource(b->target());
			const int w = std::min(b->width(), TilesetAtlas::AutotileAreaWidth);
			const int h = std::min(b->height(), 128);
			// While any autotile is animated, a still one is repeated in the four frame places, 96
			// pixels apart, so that it looks the same whichever frame the shader shifts to.
			if (w <= 96 && animated)
				for (int f = 0; f < 4; ++f)
					blitAreaAt(IntRect{0, 0, w, h}, Vec2i{96 * f, 128 * i});
			else if (b->width() <= 128 && b->height() <= 32)
				for (int f = 0; f < 4; ++f)
				{
					// Single-tile autotiles have frames 32 pixels wide, spread out here to the
					// 96-pixel spacing: frame 1 moves from x 32 to x 96. A width of 100 leaves 4
					// pixels for frame 3.
					const int fw = std::min(32, b->width() - 32 * f);
					if (fw > 0)
						blitAreaAt(IntRect{32 * f, 0, fw, h}, Vec2i{96 * f, 128 * i});
				}
			else
				blitAreaAt(IntRect{0, 0, w, h}, Vec2i{0, 128 * i});
		}
		bindBlitSource(tileset->target());
		for (const TilesetAtlas::StripCut &cut : TilesetAtlas::stripCuts(tilesetHeight, atlasSize))
		{
			// A tileset narrower than 256 pixels gives what it has.
			const int w = std::min(TilesetAtlas::ColumnWidth, tileset->width() - cut.sourceX);
			if (w > 0)
				blitAreaAt(IntRect{cut.sourceX, cut.sourceY, w, cut.height}, cut.target);
		}
		endBlit();
	}

	void scroll()
	{
		const int64_t sx = int64_t(ox) + sceneArea.origin.x, sy = int64_t(oy) + sceneArea.origin.y;
		const Vec2i o{int(cellOf(sx)), int(cellOf(sy))};
		if (!originKnown || !(o == origin))
		{
			origin = o;
			originKnown = true;
			tilesDirty = true;
			flashMap.setWindow(origin, cols, rows);
		}
		// Only cut where the scene's corner lies at the very end of the range, far from any screen.
		translation = Vec2i{saturateToInt(int64_t(sceneArea.rect.x) - pixelInCell(sx)),
		                    saturateToInt(int64_t(sceneArea.rect.y) - pixelInCell(sy))};
	}

	void rebuildTiles()
	{
		TilemapTilesInput in;
		in.map = mapData;
		in.priorities = priorities;
		in.origin = origin;
		in.cols = cols;
		in.rows = rows;
		in.tilesetWidth = tileset->width();
		in.tilesetHeight = tilesetHeight;
		in.atlasSize = atlasSize;
		for (size_t i = 0; i < autotiles.size(); ++i)
			in.autotileSizes[i] = usable(autotiles[i]) ? Vec2i{autotiles[i]->width(), autotiles[i]->height()} : Vec2i{};
		readTilemapTiles(in, tiles);

		std::vector<TexVertex> &all = batch.vertices;
		all.assign(tiles.ground.begin(), tiles.ground.end());
		// With 10 ground quads and row lists of 3 and 0 this becomes {10, 13, 13}: list r spans
		// entry r to entry r + 1.
		quadOffsets.assign(1, int64_t(all.size() / 4));
		for (const auto &list : tiles.rows)
		{
			all.insert(all.end(), list.begin(), list.end());
			quadOffsets.push_back(int64_t(all.size() / 4));
		}
		batch.quadCount = int64_t(all.size() / 4);
		batch.upload();
		assignRows();
	}

	// The screen y of the row's bottom edge; a far scrolled map keeps to the range of z.
	int rowZ(int row) const
	{
		const int64_t z = (int64_t(origin.y) + row + 1) * 32 - oy;
		return int(std::clamp<int64_t>(z, INT32_MIN, INT32_MAX));
	}

	// Packs the non-empty rows into the first layers and hides the rest. It needs the quadOffsets
	// of the same rebuild, and it sets z itself, which is why zOrderDirty can be cleared.
	void assignRows()
	{
		activeZLayers = 0;
		for (size_t r = 0; r < tiles.rows.size(); ++r)
		{
			if (tiles.rows[r].empty())
				continue;
			ZLayer &layer = *zLayers[activeZLayers++];
			layer.row = int(r);
			layer.setZ(rowZ(int(r)));
			layer.firstQuad = quadOffsets[r];
			layer.quadCount = quadOffsets[r + 1] - quadOffsets[r];
		}
		for (size_t i = 0; i < zLayers.size(); ++i)
			zLayers[i]->setVisible(visible && i < activeZLayers);
		zOrderDirty = false;
	}

	// Enough when oy changed but the origin cell did not: quads and row assignment still hold.
	void resort()
	{
		for (size_t i = 0; i < activeZLayers; ++i)
			zLayers[i]->setZ(rowZ(zLayers[i]->row));
	}

	void prepare()
	{
		if (!usable(tileset) || !mapData)
		{
			if (live)
				showLayers(false);
			live = false;
			return;
		}
		if (tilesetChanged)
		{
			tilesetChanged = false;
			int height = 0;
			Vec2i size;
			try
			{
				size = layoutFor(tileset, height);
			}
			catch (const Exception &)
			{
				// The bitmap no longer fits (it cannot throw from the frame): it draws nothing.
				tileset = nullptr;
				showLayers(false);
				live = false;
				return;
			}
			tilesetHeight = height;
			if (!(size == atlasSize) || !atlas.exists())
			{
				g_state->releaseAtlasTarget(atlas);
				atlas = g_state->acquireAtlasTarget(size.x, size.y);
				atlasSize = size;
			}
			buildAtlas();
			atlasDirty = false;
			tilesDirty = true;
		}
		else if (atlasDirty)
		{
			buildAtlas();
			atlasDirty = false;
		}
		if (scrollDirty)
		{
			scroll();
			scrollDirty = false;
		}
		if (tilesDirty)
		{
			rebuildTiles();
			tilesDirty = false;
		}
		if (flashMap.isDirty())
			flashMap.rebuild();
		if (zOrderDirty)
		{
			resort();
			zOrderDirty = false;
		}
		// The scene is sorted only right before its walk, and other drawables may still move
		// their elements after this step: the runs are found while drawing (drawRow).
		for (size_t i = 0; i < activeZLayers; ++i)
			zLayers[i]->merged = false;
		if (!live)
			showLayers(true);
		live = true;
	}

	void bindProgram()
	{
		ShaderBase *shader;
		if (animated)
		{
			TilemapShader &s = g_state->shaders().tilemap;
			s.bind();
			s.setAniIndex(aniIndex);
			shader = &s;
		}
		else
		{
			shader = &g_state->shaders().simple;
			shader->bind();
		}
		useAtlas(*shader, atlas.texture, atlasSize, translation);
	}

	void drawGround()
	{
		if (quadOffsets.empty() || quadOffsets[0] == 0)
			return;
		bindProgram();
		batch.draw(0, quadOffsets[0]);
		flashMap.draw(float(flashAlpha[flashIndex]) / 255.f, translation);
	}

	// Layers in use that follow each other directly in the scene's list, with no other element
	// between them, are one run: row lists lie in row order, so the run's quads are one range.
	void mergeFrom(ZLayer &first)
	{
		first.mergedCount = first.quadCount;
		const ZLayer *last = &first;
		for (size_t i = first.slot + 1; i < activeZLayers; ++i)
		{
			ZLayer &next = *zLayers[i];
			if (last->nextInScene() != &next || !next.visible())
				break;
			next.merged = true;
			first.mergedCount += next.quadCount;
			last = &next;
		}
	}

	void drawRow(ZLayer &layer)
	{
		if (layer.merged)
			return;
		mergeFrom(layer);
		if (layer.mergedCount == 0)
			return;
		bindProgram();
		batch.draw(layer.firstQuad, layer.mergedCount);
	}

	void setSceneArea(const SceneArea &area)
	{
		sceneArea = area;
		scrollDirty = true;
	}

	void watchTable(Table *&stored, sigc::connection &connection, Table *table);

	// A changed autotile needs new atlas pixels; a disposed one also needs new quads, as
	// rebuildTiles stops passing its size. Disconnecting first drops the slots on the bitmap held
	// before.
	void connectAutotile(size_t i)
	{
		autotileChanged[i].disconnect();
		autotileDisposed[i].disconnect();
		if (!autotiles[i])
			return;
		autotileChanged[i] = autotiles[i]->changed.connect([this] { atlasDirty = true; });
		autotileDisposed[i] = autotiles[i]->disposed.connect([this] {
			atlasDirty = true;
			tilesDirty = true;
		});
	}
};

namespace
{
void GroundLayer::draw() { p.drawGround(); }
void GroundLayer::sceneAreaChanged(const SceneArea &area) { p.setSceneArea(area); }
void ZLayer::draw() { p.drawRow(*this); }
} // namespace

void TilemapAutotiles::set(int index, Bitmap *bitmap)
{
	// p is null once the tilemap is disposed, so a view still held elsewhere does nothing.
	if (!p || index < 0 || index >= Count)
		return;
	const size_t i = size_t(index);
	if (p->autotiles[i] == bitmap)
		return;
	p->autotiles[i] = bitmap;
	p->atlasDirty = true;
	// Whether the autotile is drawn as one tile or four quarters depends on its size.
	p->tilesDirty = true;
	p->connectAutotile(i);
	p->updateAutotileLists();
}

Tilemap::Tilemap(Viewport *viewport)
{
	p = new TilemapPrivate(viewport);
	view.p = p;
}

Tilemap::~Tilemap() { dispose(); }

void Tilemap::disposeNative()
{
	view.p = nullptr;
	delete p;
	p = nullptr;
}

void Tilemap::setTileset(Bitmap *bitmap)
{
	checkDisposed();
	if (bitmap == p->tileset)
		return;
	// A disposed bitmap has no size to check; it is stored and simply draws nothing.
	if (usable(bitmap))
	{
		// Called for its exception alone: it is thrown before anything is stored, so the old
		// tileset stays.
		int height = 0;
		p->layoutFor(bitmap, height);
	}
	p->tileset = bitmap;
	p->tilesetConnection.disconnect();
	if (!bitmap)
		return;
	p->tilesetChanged = true;
	p->tilesetConnection = bitmap->changed.connect([this] { p->tilesetChanged = true; });
}

// Nil only stores: the old table stays connected and the buffers keep the last rebuild until
// something else marks them (a nil map hides the layers at the next frame; a nil priority table
// makes every tile ground only at the next rebuild).
void TilemapPrivate::watchTable(Table *&stored, sigc::connection &connection, Table *table)
{
	stored = table;
	if (!table)
		return;
	tilesDirty = true;
	connection.disconnect();
	connection = table->changed.connect([this] { tilesDirty = true; });
}

void Tilemap::setMapData(Table *table)
{
	checkDisposed();
	if (table != p->mapData)
		p->watchTable(p->mapData, p->mapConnection, table);
}

void Tilemap::setPriorities(Table *table)
{
	checkDisposed();
	if (table != p->priorities)
		p->watchTable(p->priorities, p->prioritiesConnection, table);
}

void Tilemap::setFlashData(Table *table)
{
	checkDisposed();
	p->flashMap.setTable(table);
}

void Tilemap::setVisible(bool value)
{
	checkDisposed();
	if (value == p->visible)
		return;
	p->visible = value;
	// Before the tilemap is live, the stored value waits for prepare to apply it through
	// showLayers.
	if (p->live)
		p->showLayers(true);
}

void Tilemap::setOX(int value)
{
	checkDisposed();
	if (value == p->ox)
		return;
	p->ox = value;
	p->scrollDirty = true;
}

void Tilemap::setOY(int value)
{
	checkDisposed();
	if (value == p->oy)
		return;
	p->oy = value;
	p->scrollDirty = true;
	// A row's z follows its place on the screen, so a vertical scroll moves it; setOX has no such
	// need.
	p->zOrderDirty = true;
}

void Tilemap::setLayerZ(int layer, int z)
{
	checkDisposed();
	// Negative means the ground; an index past the end means the last layer. The z given to an
	// active row layer lasts until assignRows or resort sets it again.
	if (layer < 0)
		p->ground->setZ(z);
	else
		p->zLayers[size_t(std::min<int64_t>(layer, int64_t(p->zLayers.size()) - 1))]->setZ(z);
}

void Tilemap::update()
{
	checkDisposed();
	if (!p->live)
		return;
	p->flashIndex = uint8_t((p->flashIndex + 1) % 32);
	if (p->animated)
	{
		// A frame lasts 16 updates: counter 15 gives index 0, 16 gives 1, and after 63 the counter
		// wraps to 0.
		p->aniIndex = uint8_t(p->aniCounter / 16);
		p->aniCounter = uint8_t((p->aniCounter + 1) % 64);
	}
}

int Tilemap::ox() const
{
	checkDisposed();
	return p->ox;
}

int Tilemap::oy() const
{
	checkDisposed();
	return p->oy;
}

bool Tilemap::visible() const
{
	checkDisposed();
	return p->visible;
}

TilemapAutotiles &Tilemap::autotiles()
{
	checkDisposed();
	return view;
}
