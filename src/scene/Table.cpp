#include "scene/Table.h"

#include "core/base/Exception.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// The cell count of valid sizes, or -1 when a size is negative or the table could not be saved:
// its serialised form, header and two bytes a cell, is one string, whose length Marshal writes as
// a signed 32-bit number. Computed in 64 bits: each factor is below 2^31, and the running product
// is tested before the next multiplication, so nothing can wrap. A zero size makes the product 0
// whatever the others are.
int64_t cellCount(int64_t x, int64_t y, int64_t z)
{
	constexpr int64_t limit = (std::numeric_limits<int32_t>::max() - Table::HeaderLength) / 2;
	if (x < 0 || y < 0 || z < 0)
		return -1;
	if (x == 0 || y == 0 || z == 0)
		return 0;
	int64_t n = x * y;
	if (n > limit)
		return -1;
	n *= z;
	return n > limit ? -1 : n;
}

size_t checkedCount(int x, int y, int z)
{
	int64_t n = cellCount(x, y, z);
	if (n < 0)
		throw Exception(Exception::ArgumentError, "Table: bad size (%d, %d, %d)", x, y, z);
	return size_t(n);
}
} // namespace

Table::Table(int xsize, int ysize, int zsize)
    : xs(xsize), ys(ysize), zs(zsize), data(checkedCount(xsize, ysize, zsize), 0)
{
}

Table::Table(const Table &other) : Serializable(), xs(other.xs), ys(other.ys), zs(other.zs), data(other.data) {}

void Table::assign(const Table &other)
{
	if (this != &other)
	{
		data = other.data;
		xs = other.xs;
		ys = other.ys;
		zs = other.zs;
	}
	changed.emit();
}

bool Table::contains(int x, int y, int z) const { return x >= 0 && x < xs && y >= 0 && y < ys && z >= 0 && z < zs; }

void Table::set(int16_t value, int x, int y, int z)
{
	if (!contains(x, y, z))
		return;
	data[size_t(x) + (size_t(y) + size_t(z) * ys) * xs] = value;
	changed.emit();
}

void Table::resize(int xsize, int ysize, int zsize)
{
	if (xsize == xs && ysize == ys && zsize == zs)
		return;
	std::vector<int16_t> next(checkedCount(xsize, ysize, zsize), 0);
	const int mx = std::min(xs, xsize), my = std::min(ys, ysize), mz = std::min(zs, zsize);
	// A table with no cells may still have a huge size in another dimension: without any overlap
	// there is nothing to walk.
	const bool overlap = mx > 0 && my > 0 && mz > 0;
	for (int z = 0; overlap && z < mz; ++z)
		for (int y = 0; y < my; ++y)
		{
			const int16_t *from = &data[(size_t(y) + size_t(z) * ys) * xs];
			std::copy(from, from + mx, &next[(size_t(y) + size_t(z) * ysize) * xsize]);
		}
	data.swap(next);
	xs = xsize;
	ys = ysize;
	zs = zsize;
}

void Table::writeSerialized(char *buffer) const
{
	serial::writeI32(buffer, dimensionCount());
	serial::writeI32(buffer + 4, xs);
	serial::writeI32(buffer + 8, ys);
	serial::writeI32(buffer + 12, zs);
	serial::writeI32(buffer + 16, int32_t(data.size()));
	char *cells = buffer + HeaderLength;
	for (size_t i = 0; i < data.size(); ++i)
		serial::writeI16(cells + 2 * i, data[i]);
}

std::unique_ptr<Table> Table::deserialize(const char *bytes, size_t length)
{
	auto refuse = [] { return Exception(Exception::ZEPHError, "Marshal: Table: bad file format"); };
	if (length < HeaderLength)
		throw refuse();
	// The dimension count at offset 0 is written for other readers but not trusted here.
	const int32_t x = serial::readI32(bytes + 4), y = serial::readI32(bytes + 8), z = serial::readI32(bytes + 12),
	              n = serial::readI32(bytes + 16);
	const int64_t count = cellCount(x, y, z);
	if (count < 0 || count != n || uint64_t(length) != HeaderLength + 2 * uint64_t(count))
		throw refuse();
	auto table = std::make_unique<Table>(x, y, z);
	const char *cells = bytes + HeaderLength;
	for (int64_t i = 0; i < count; ++i)
		table->data[size_t(i)] = serial::readI16(cells + 2 * i);
	return table;
}
