#pragma once
// The map renderer of API versions 2 and 3: a Table of tile ids (layers 0..2, and in version 3 a
// layer 3 of shadow bits) drawn from nine tile sheets copied into one atlas. Two scene elements:
// the ground at z 0 and the layer above the characters at z 200, for tiles whose flags say so.
// Water and waterfalls animate in the shader; flash cells pulse over both.
#include "render/screen/Disposable.h"

class Bitmap;
class Table;
class Viewport;
struct TilemapQoPrivate;

// The script's view onto the nine sheet slots (A1, A2, A3, A4, A5, B, C, D, E); writes through
// it are ignored once the tilemap is disposed.
class TilemapBitmaps
{
public:
	static constexpr int Count = 9;

	// Index outside 0..8 or a disposed tilemap: nothing happens.
	void set(int index, Bitmap *bitmap);

private:
	friend class TilemapQo;
	TilemapQoPrivate *p = nullptr;
};

class TilemapQo : public Disposable
{
public:
	explicit TilemapQo(Viewport *viewport = nullptr);
	~TilemapQo() override;

	void setMapData(Table *table);
	// Per tile id: 0x10 draws the tile above the characters; 0x80 (version 3) makes an A2 tile a
	// table.
	void setFlags(Table *table);
	void setFlashData(Table *table);
	void setOX(int value);
	void setOY(int value);
	void setVisible(bool value);
	void setViewport(Viewport *viewport);
	// Layer 0 is the ground, 1 the layer above; others are ignored.
	void setLayerZ(int layer, int z);
	// Advances the water, waterfall and flash animation.
	void update();

	int ox() const;
	int oy() const;
	bool visible() const;
	TilemapBitmaps &bitmaps();

	const char *typeName() const override { return "tilemap"; }

protected:
	void disposeNative() override;

private:
	TilemapQoPrivate *p = nullptr;
	TilemapBitmaps view;
};
