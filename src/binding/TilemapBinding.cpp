// The script class Tilemap of every API version, with the companion through which a script fills
// the tile sheets: TilemapAutotiles (version 1, seven autotiles) or Tilemap::BitmapArray
// (versions 2 and 3, nine sheets).
#include "binding/BindingInit.h"
#include "binding/BitmapBinding.h"
#include "binding/DisposableBinding.h"
#include "binding/DrawableBinding.h"
#include "binding/ValueTypeBinding.h"
#include "render/bitmap/Bitmap.h"
#include "scene/Table.h"
#include "scene/Viewport.h"
#include "scene/tilemap/Tilemap.h"
#include "scene/tilemap/TilemapQo.h"

// Both native classes appear to scripts as Tilemap. They do not collide, because
// tilemapBindingInit defines only one of them in a run.
DEF_TYPE(Tilemap);
DEF_TYPE_NAMED(TilemapQoType, "Tilemap", TilemapQo);
// The companions wrap a view that belongs to its tilemap: no free function.
DEF_TYPE_FULL(TilemapAutotilesType, "TilemapAutotiles", nullptr);
DEF_TYPE_FULL(BitmapArrayType, "BitmapArray", nullptr);

namespace
{
using namespace drawable_binding;

// nil becomes a null pointer, which the native setters receive as no table; other values must be a
// Table.
Table *tableArgument(VALUE value) { return NIL_P(value) ? nullptr : getPrivateDataCheck<Table>(value, TableType); }

// A companion of a tilemap: the native view and the slot count. A companion that a script
// allocated itself has neither.
template <class View> struct Companion
{
	static View *view(VALUE self) { return disposable_binding::nativeOrNull<View>(self); }

	static VALUE get(int argc, VALUE *argv, VALUE self)
	{
		int index = 0;
		parseArguments(argc, argv, "i", &index);
		const VALUE array = rb_iv_get(self, "array");
		// The range is tested here because rb_ary_entry counts negative indices from the end. With
		// seven slots, index 6 reads the last one, while 7 and -1 both give nil.
		if (!view(self) || index < 0 || index >= View::Count || !RB_TYPE_P(array, T_ARRAY))
			return Qnil;
		return rb_ary_entry(array, index);
	}

	// Slots outside the range are left alone, natively and in the kept array.
	static VALUE set(int argc, VALUE *argv, VALUE self)
	{
		int index = 0;
		VALUE value = Qnil;
		parseArguments(argc, argv, "io", &index, &value);
		// The type check precedes the range test, so a value of the wrong type is an error even
		// for a slot that would be ignored.
		Bitmap *bitmap = getPrivateDataCheck<Bitmap>(value, BitmapType);
		View *native = view(self);
		const VALUE array = rb_iv_get(self, "array");
		if (!native || index < 0 || index >= View::Count || !RB_TYPE_P(array, T_ARRAY))
			return self;
		native->set(index, bitmap);
		// The array is what the getter reads, and it keeps the script's Bitmap alive while the
		// native view uses it. It changes after the native side, so a throw there leaves the old
		// entry.
		rb_ary_store(array, index, value);
		return self;
	}

	static VALUE make(const char *className, VALUE outer, View &native, VALUE tilemap)
	{
		const VALUE klass = rb_const_get(outer, rb_intern(className));
		// Allocates without calling initialize; the view and the variables set below are all that
		// tells this object from one a script allocated.
		const VALUE object = rb_obj_alloc(klass);
		setPrivateData(object, &native);
		// The array is attached before it is filled, so the collector can reach it through the
		// object during the pushes.
		rb_iv_set(object, "array", rb_ary_new_from_args(0));
		const VALUE array = rb_iv_get(object, "array");
		// One nil per slot gives the array its full length at once, and an unset slot reads as
		// nil.
		for (int i = 0; i < View::Count; ++i)
			rb_ary_push(array, Qnil);
		// The view lives inside the native tilemap. This reference keeps the tilemap object alive
		// when a script holds on to the companion alone.
		rb_iv_set(object, "tilemap", tilemap);
		return object;
	}

	static void define(VALUE klass)
	{
		defineMethod<get>(klass, "[]");
		defineMethod<set>(klass, "[]=");
	}
};

// A setter of a kept table or bitmap: the native setter first, the hidden variable only when it
// did not throw.
template <class C, void (C::*Set)(Table *)> VALUE setTable(int argc, VALUE *argv, VALUE self, const char *name)
{
	checkSetterArgs(argc);
	(getPrivateData<C>(self)->*Set)(tableArgument(argv[0]));
	// Keeps the Table object reachable while it is assigned and gives the matching getter its
	// answer. Assigning nil clears both sides.
	rb_iv_set(self, name, argv[0]);
	return argv[0];
}

template <class C> VALUE setLayerZ(int argc, VALUE *argv, VALUE self)
{
	int layer = 0, z = 0;
	// The second number is optional: set_layer_z(2) sets layer 2 to z 0.
	parseArguments(argc, argv, "i|i", &layer, &z);
	getPrivateData<C>(self)->setLayerZ(layer, z);
	return Qnil;
}

// -- version 1 ------------------------------------------------------------------------------------

RB_METHOD(tilemapInitialize)
{
	// A non-null data pointer means initialize has already run; running it again would replace the
	// native tilemap and lose the first.
	if (RTYPEDDATA_DATA(self))
		throw ScriptError(rb_eTypeError, "already initialized Tilemap");
	VALUE viewport = Qnil;
	parseArguments(argc, argv, "|o", &viewport);
	Viewport *native = viewportArgument(viewport);
	// No version test is needed, since this initializer is registered for version 1 alone. Without
	// a viewport there is no list to join.
	if (native)
		addToViewportChildren(viewport, self);
	auto *tilemap = new Tilemap(native);
	setPrivateData(self, tilemap);
	rb_iv_set(self, "viewport", viewport);
	// Tilemap and companion refer to each other. The collector traces from its roots, so the cycle
	// does not keep the pair alive once scripts drop both.
	rb_iv_set(self, "autotiles",
	          Companion<TilemapAutotiles>::make("TilemapAutotiles", rb_cObject, tilemap->autotiles(), self));
	return self;
}

RB_METHOD(tilemapAutotiles) { return keptObject<Tilemap>(self, "autotiles"); }

// Like the other plain getters here, this reads the hidden variable, which is nil until the first
// assignment.
RB_METHOD(tilemapTileset) { return rb_iv_get(self, "tileset"); }

RB_METHOD(tilemapSetTileset) { return setKeptBitmap<Tilemap, &Tilemap::setTileset>(argc, argv, self, "tileset"); }

RB_METHOD(tilemapMapData) { return rb_iv_get(self, "map_data"); }
RB_METHOD(tilemapSetMapData) { return setTable<Tilemap, &Tilemap::setMapData>(argc, argv, self, "map_data"); }
RB_METHOD(tilemapFlashData) { return rb_iv_get(self, "flash_data"); }
RB_METHOD(tilemapSetFlashData) { return setTable<Tilemap, &Tilemap::setFlashData>(argc, argv, self, "flash_data"); }
RB_METHOD(tilemapPriorities) { return rb_iv_get(self, "priorities"); }
RB_METHOD(tilemapSetPriorities) { return setTable<Tilemap, &Tilemap::setPriorities>(argc, argv, self, "priorities"); }

void defineVersion1()
{
	// The companion must be a constant of Object by the time a Tilemap is created, because
	// Companion::make looks it up there by name.
	const VALUE autotiles = defineClass<&TilemapAutotilesType>("TilemapAutotiles");
	Companion<TilemapAutotiles>::define(autotiles);

	const VALUE klass = defineClass<&TilemapType>("Tilemap");
	defineDisposeFamily<Tilemap>(klass);
	defineMethod<tilemapInitialize>(klass, "initialize");
	defineMethod<tilemapAutotiles>(klass, "autotiles");
	// Version 1 registers only the reader; viewport= is added for versions 2 and 3.
	defineMethod<drawable_binding::viewport<Tilemap>>(klass, "viewport");
	defineMethod<drawable_binding::update<Tilemap>>(klass, "update");
	defineMethod<setLayerZ<Tilemap>>(klass, "set_layer_z");
	defineMethod<tilemapTileset>(klass, "tileset");
	defineMethod<tilemapSetTileset>(klass, "tileset=");
	defineMethod<tilemapMapData>(klass, "map_data");
	defineMethod<tilemapSetMapData>(klass, "map_data=");
	defineMethod<tilemapFlashData>(klass, "flash_data");
	defineMethod<tilemapSetFlashData>(klass, "flash_data=");
	defineMethod<tilemapPriorities>(klass, "priorities");
	defineMethod<tilemapSetPriorities>(klass, "priorities=");
	defineAttr<Tilemap, &Tilemap::visible, &Tilemap::setVisible>(klass, "visible");
	defineAttr<Tilemap, &Tilemap::ox, &Tilemap::setOX>(klass, "ox");
	defineAttr<Tilemap, &Tilemap::oy, &Tilemap::setOY>(klass, "oy");
}

// -- versions 2 and 3 -----------------------------------------------------------------------------

TilemapQo *tilemapQoOf(VALUE self) { return getPrivateData<TilemapQo>(self); }

RB_METHOD(tilemapQoInitialize)
{
	if (RTYPEDDATA_DATA(self))
		throw ScriptError(rb_eTypeError, "already initialized Tilemap");
	VALUE viewport = Qnil;
	parseArguments(argc, argv, "|o", &viewport);
	// Unlike version 1, the tilemap is not entered in the viewport's list of children.
	auto *tilemap = new TilemapQo(viewportArgument(viewport));
	setPrivateData(self, tilemap);
	rb_iv_set(self, "viewport", viewport);
	// BitmapArray is nested in Tilemap, so the lookup starts from that class. Going through Object
	// instead of the class of self gives a script's subclass the same companion.
	const VALUE outer = rb_const_get(rb_cObject, rb_intern("Tilemap"));
	// The variable is named bitmap_array, though scripts read it through the method bitmaps.
	rb_iv_set(self, "bitmap_array", Companion<TilemapBitmaps>::make("BitmapArray", outer, tilemap->bitmaps(), self));
	return self;
}

RB_METHOD(tilemapQoBitmaps) { return keptObject<TilemapQo>(self, "bitmap_array"); }

RB_METHOD(tilemapQoViewport) { return rb_iv_get(self, "viewport"); }

RB_METHOD(tilemapQoSetViewport)
{
	checkSetterArgs(argc);
	tilemapQoOf(self)->setViewport(viewportArgument(argv[0]));
	// Written after the native setter, so if the argument check or the setter throws, the reader
	// still answers the old viewport.
	rb_iv_set(self, "viewport", argv[0]);
	return argv[0];
}

RB_METHOD(tilemapQoMapData) { return rb_iv_get(self, "map_data"); }
RB_METHOD(tilemapQoSetMapData) { return setTable<TilemapQo, &TilemapQo::setMapData>(argc, argv, self, "map_data"); }
RB_METHOD(tilemapQoFlashData) { return rb_iv_get(self, "flash_data"); }
RB_METHOD(tilemapQoSetFlashData)
{
	return setTable<TilemapQo, &TilemapQo::setFlashData>(argc, argv, self, "flash_data");
}
// Serves both script names, flags and passages; the hidden variable is called flags in either
// case.
RB_METHOD(tilemapQoFlags) { return rb_iv_get(self, "flags"); }
RB_METHOD(tilemapQoSetFlags) { return setTable<TilemapQo, &TilemapQo::setFlags>(argc, argv, self, "flags"); }

void defineVersion2And3()
{
	const VALUE klass = defineClass<&TilemapQoType>("Tilemap");
	// The outer class has to exist first, because BitmapArray is defined inside it.
	const VALUE bitmaps = defineClass<&BitmapArrayType>("BitmapArray", rb_cObject, klass);
	Companion<TilemapBitmaps>::define(bitmaps);

	defineDisposeFamily<TilemapQo>(klass);
	defineMethod<tilemapQoInitialize>(klass, "initialize");
	defineMethod<tilemapQoBitmaps>(klass, "bitmaps");
	defineMethod<drawable_binding::update<TilemapQo>>(klass, "update");
	defineMethod<setLayerZ<TilemapQo>>(klass, "set_layer_z");
	defineMethod<tilemapQoViewport>(klass, "viewport");
	defineMethod<tilemapQoSetViewport>(klass, "viewport=");
	defineMethod<tilemapQoMapData>(klass, "map_data");
	defineMethod<tilemapQoSetMapData>(klass, "map_data=");
	defineMethod<tilemapQoFlashData>(klass, "flash_data");
	defineMethod<tilemapQoSetFlashData>(klass, "flash_data=");
	// Version 3 calls the table flags and version 2 calls it passages. Only the registered name
	// differs; the functions behind it are the same.
	const bool v3 = g_apiVersion >= 3;
	defineMethod<tilemapQoFlags>(klass, v3 ? "flags" : "passages");
	defineMethod<tilemapQoSetFlags>(klass, v3 ? "flags=" : "passages=");
	defineAttr<TilemapQo, &TilemapQo::visible, &TilemapQo::setVisible>(klass, "visible");
	defineAttr<TilemapQo, &TilemapQo::ox, &TilemapQo::setOX>(klass, "ox");
	defineAttr<TilemapQo, &TilemapQo::oy, &TilemapQo::setOY>(klass, "oy");
}
} // namespace

void tilemapBindingInit()
{
	// Read once, when the classes are defined, so the version must be set before this call. Any
	// value other than 1 takes the second branch.
	if (g_apiVersion == 1)
		defineVersion1();
	else
		defineVersion2And3();
}
