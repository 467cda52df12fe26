// Loading of the value types that game data files carry (Table, Color, Tone, Rect). Every input
// goes to all four loaders; whatever is accepted must write back the very bytes it came from
// (the table's dimension count aside) and keep every cell inside its storage.
#include "core/base/Exception.h"
#include "render/value/Color.h"
#include "render/value/Rect.h"
#include "render/value/Tone.h"
#include "scene/Table.h"

#include <cstring>
#include <string>

namespace
{
template <typename T> void roundTrip(const char *data, size_t size, size_t skip = 0)
{
	try
	{
		auto value = T::deserialize(data, size);
		std::string out(value->serializedSize(), '\0');
		value->writeSerialized(out.data());
		if (out.size() != size || std::memcmp(out.data() + skip, data + skip, size - skip) != 0)
			__builtin_trap();
	}
	catch (const Exception &)
	{
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
	const char *data = reinterpret_cast<const char *>(bytes);
	roundTrip<Color>(data, size);
	roundTrip<Tone>(data, size);
	roundTrip<Rect>(data, size);
	roundTrip<Table>(data, size, 4);
	try
	{
		auto t = Table::deserialize(data, size);
		long sum = 0;
		// Sizes may be huge while the cell count is 0: walk only tables that hold cells.
		for (int z = 0; t->serializedSize() > Table::HeaderLength && z < t->zSize(); ++z)
			for (int y = 0; y < t->ySize(); ++y)
				for (int x = 0; x < t->xSize(); ++x)
					sum += t->get(x, y, z);
		t->resize(t->ySize(), t->xSize(), t->zSize());
		(void)sum;
	}
	catch (const Exception &)
	{
	}
	return 0;
}
