// The script class Table.
#include "binding/ValueTypeBinding.h"
#include "scene/Table.h"

#include <algorithm>
#include <array>

DEF_TYPE(Table);

namespace
{
using namespace value_binding;

// The interpreter's integer conversion (a Float truncates, nil is a TypeError), cut to 32 bits.
int toInt32(VALUE v)
{
	// Scripts index tables in their inner loops (passability, map data): plain Integers skip the
	// protected call.
	if (FIXNUM_P(v))
		return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(FIX2LONG(v))));
	long long n = 0;
	protectedCall([&] {
		n = NUM2LL(v);
		return Qnil;
	});
	return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(n)));
}

// One to three sizes, missing ones 1; a negative size counts as 0.
std::array<int, 3> readSizes(int argc, VALUE *argv)
{
	if (argc < 1 || argc > 3)
		throw ScriptError(rb_eArgError, "wrong number of arguments (given %d, expected 1..3)", argc);
	std::array<int, 3> sizes{1, 1, 1};
	for (int i = 0; i < argc; ++i)
		sizes[i] = std::max(0, toInt32(argv[i]));
	return sizes;
}

RB_METHOD(tableInitialize)
{
	const auto [x, y, z] = readSizes(argc, argv);
	attach(self, std::make_unique<Table>(x, y, z));
	return self;
}

RB_METHOD(tableResize)
{
	const auto [x, y, z] = readSizes(argc, argv);
	getPrivateData<Table>(self)->resize(x, y, z);
	return Qnil;
}

RB_METHOD(tableXSize) { return toRuby(getPrivateData<Table>(self)->xSize()); }
RB_METHOD(tableYSize) { return toRuby(getPrivateData<Table>(self)->ySize()); }
RB_METHOD(tableZSize) { return toRuby(getPrivateData<Table>(self)->zSize()); }

RB_METHOD(tableGet)
{
	const Table *t = getPrivateData<Table>(self);
	if (argc < 1 || argc > 3)
		throw ScriptError(rb_eArgError, "wrong number of arguments");
	int at[3] = {0, 0, 0};
	for (int i = 0; i < argc; ++i)
		at[i] = toInt32(argv[i]);
	if (!t->contains(at[0], at[1], at[2]))
		return Qnil;
	return toRuby(static_cast<int>(t->get(at[0], at[1], at[2])));
}

// x, value / x, y, value / x, y, z, value; with five or more the second is the value.
RB_METHOD(tableSet)
{
	Table *t = getPrivateData<Table>(self);
	if (argc < 2)
		throw ScriptError(rb_eArgError, "wrong number of arguments");
	const int indexCount = argc > 4 ? 1 : argc - 1;
	const VALUE value = argc > 4 ? argv[1] : argv[argc - 1];
	int at[3] = {0, 0, 0};
	for (int i = 0; i < indexCount; ++i)
		at[i] = toInt32(argv[i]);
	// Cells are 16 bits: the value keeps its low 16 bits, two's complement.
	const auto cell = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(toInt32(value))));
	t->set(cell, at[0], at[1], at[2]);
	return argv[argc - 1];
}
} // namespace

void tableBindingInit()
{
	const VALUE klass = defineClass<&TableType>("Table");
	defineShared<Table, &TableType>(klass);
	defineMethod<tableInitialize>(klass, "initialize");
	defineMethod<tableResize>(klass, "resize");
	defineMethod<tableXSize>(klass, "xsize");
	defineMethod<tableYSize>(klass, "ysize");
	defineMethod<tableZSize>(klass, "zsize");
	defineMethod<tableGet>(klass, "[]");
	defineMethod<tableSet>(klass, "[]=");
}
