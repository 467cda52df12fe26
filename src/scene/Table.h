#pragma once
// A three-dimensional array of signed 16-bit cells: map data, priorities, passages and any table a
// game data file stores. (x, y, z) lives at x + (y + z * ysize) * xsize.
#include "render/value/Serializable.h"

#include <cstdint>
#include <memory>
#include <sigc++/signal.h>
#include <vector>

class Table : public Serializable
{
public:
	static constexpr size_t HeaderLength = 20;

	// Zero-filled. Throws Exception (ArgumentError) for a negative size or a cell count above
	// the signed 32-bit range, so no index computed from the sizes can leave the storage.
	Table(int xsize, int ysize, int zsize);
	// Copies sizes and cells, never the connections.
	Table(const Table &other);
	Table &operator=(const Table &) = delete;

	// Takes the other table's sizes and cells in place, for holders of this object; emits.
	void assign(const Table &other);

	int xSize() const { return xs; }
	int ySize() const { return ys; }
	int zSize() const { return zs; }

	// Unchecked: callers stay inside the table (the tilemaps read every visible cell through it).
	int16_t get(int x, int y, int z) const { return data[size_t(x) + (size_t(y) + size_t(z) * ys) * xs]; }
	bool contains(int x, int y, int z) const;
	// Stores and emits `changed` when the position lies inside; else does nothing at all.
	void set(int16_t value, int x, int y, int z);
	// Keeps the overlapping cells in their places; does not emit. Same checks as the constructor.
	void resize(int xsize, int ysize, int zsize);

	// The dimension count written into the serialised form.
	int dimensionCount() const { return zs >= 2 ? 3 : ys >= 2 ? 2 : 1; }

	size_t serializedSize() const override { return HeaderLength + 2 * data.size(); }
	void writeSerialized(char *buffer) const override;
	// Throws Exception (ZEPHError) "Marshal: Table: bad file format" for any form that does not
	// describe exactly the cells it carries.
	static std::unique_ptr<Table> deserialize(const char *bytes, size_t length);

	sigc::signal<void()> changed;

private:
	int xs = 0, ys = 0, zs = 0;
	std::vector<int16_t> data;
};
