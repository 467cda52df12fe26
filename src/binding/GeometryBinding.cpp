// The script class Geometry.
#include "binding/BindingInit.h"
#include "binding/BitmapBinding.h"
#include "binding/DisposableBinding.h"
#include "binding/DrawableBinding.h"
#include "binding/ValueTypeBinding.h"
#include "render/bitmap/Bitmap.h"
#include "render/value/Color.h"
#include "scene/Geometry.h"
#include "scene/Viewport.h"

// Exposes the native Geometry to scripts as a set of triangles whose points get their position,
// colour and texture coordinates by triangle and point index. The methods unpack script arguments
// and forward them to the native object held as the receiver's typed data, passing the indices on
// as given. The viewport and bitmaps are also kept in instance variables, which keeps their script
// objects alive while the native side refers to them. An object is initialized once, and the other
// methods rely on that having happened.
DEF_TYPE(Geometry);

namespace
{
using namespace drawable_binding;

Geometry *geometryOf(VALUE self) { return getPrivateData<Geometry>(self); }

RB_METHOD(geometryInitialize)
{
	// Unlike Font, a second initialize is refused: replacing the pointer would lose the native
	// object that is already there.
	if (RTYPEDDATA_DATA(self))
		throw ScriptError(rb_eTypeError, "already initialized Geometry");
	VALUE viewport = Qnil;
	parseArguments(argc, argv, "|o", &viewport);
	// Converted before the native object is made, so a bad argument leaves the receiver
	// uninitialized.
	Viewport *native = viewportArgument(viewport);
	// Only API version 1 lists the object among the viewport's children, and only when a viewport
	// was given.
	if (native && g_apiVersion == 1)
		addToViewportChildren(viewport, self);
	setPrivateData(self, new Geometry(native));
	rb_iv_set(self, "viewport", viewport);
	return self;
}

RB_METHOD(geometryBitmap) { return rb_iv_get(self, "bitmap"); }

RB_METHOD(geometrySetBitmap)
{
	checkSetterArgs(argc);
	// Resolved before anything changes, so a wrong type leaves the old bitmap in place on both
	// sides.
	Bitmap *bitmap = NIL_P(argv[0]) ? nullptr : getPrivateDataCheck<Bitmap>(argv[0], BitmapType);
	Geometry *geometry = geometryOf(self);
	geometry->setBitmap(bitmap);
	// The getter reports what was assigned, not what is drawn: after setting a and then nil,
	// bitmap is nil while drawn_bitmap is still a.
	rb_iv_set(self, "bitmap", argv[0]);
	// nil or a disposed bitmap leaves the native side drawing the previous one; this keeps that
	// one's script object, and so its texture, alive for as long as it is drawn.
	if (bitmap && geometry->bitmap() == bitmap)
		rb_iv_set(self, "drawn_bitmap", argv[0]);
	return argv[0];
}

RB_METHOD(geometryTriangles) { return toRuby(geometryOf(self)->triangles()); }

RB_METHOD(geometrySetTriangles)
{
	checkSetterArgs(argc);
	int count = 0;
	parseArguments(argc, argv, "i", &count);
	geometryOf(self)->setTriangles(count);
	return argv[0];
}

RB_METHOD(geometrySetPointPosition)
{
	int triangle = 0, point = 0, x = 0, y = 0;
	// Defaults for the two optional arguments. They are doubles because the "f" format fills a
	// double, and are narrowed to float for the call.
	double z = 0.5, w = 1.0;
	parseArguments(argc, argv, "iiii|ff", &triangle, &point, &x, &y, &z, &w);
	geometryOf(self)->setPointPosition(triangle, point, x, y, float(z), float(w));
	// The point setters return the receiver, so scripts can chain them.
	return self;
}

// A Color made by allocate alone has no native value: it counts as opaque black.
Color colorArgument(VALUE value)
{
	// The order matters: the value must be known to be typed data of the Color type before its
	// data pointer is read. Everything else falls through to the ordinary checked lookup.
	if (RB_TYPE_P(value, T_DATA) && rb_typeddata_is_kind_of(value, &ColorType) && !RTYPEDDATA_DATA(value))
		return Color(0, 0, 0, 255);
	return *getPrivateDataCheck<Color>(value, ColorType);
}

RB_METHOD(geometrySetPointColor)
{
	int triangle = 0, point = 0;
	VALUE color = Qnil;
	parseArguments(argc, argv, "iio", &triangle, &point, &color);
	// A copy by value, so the native call does not depend on the script's Color object.
	const Color copy = colorArgument(color);
	geometryOf(self)->setPointColor(triangle, point, copy);
	return self;
}

RB_METHOD(geometrySetPointTexcoord)
{
	int triangle = 0, point = 0;
	double u = 0, v = 0;
	parseArguments(argc, argv, "iiff", &triangle, &point, &u, &v);
	geometryOf(self)->setPointTexcoord(triangle, point, float(u), float(v));
	return self;
}

RB_METHOD(geometrySetTriangleVisible)
{
	int triangle = 0;
	bool visible = false;
	parseArguments(argc, argv, "ib", &triangle, &visible);
	geometryOf(self)->setTriangleVisible(triangle, visible);
	return self;
}
} // namespace

void geometryBindingInit()
{
	// The class must exist first, since the shared method families and the methods below are all
	// attached to it.
	const VALUE klass = defineClass<&GeometryType>("Geometry");
	defineDisposeFamily<Geometry>(klass);
	defineViewportFamily<Geometry>(klass);

	defineMethod<geometryInitialize>(klass, "initialize");
	defineMethod<geometryBitmap>(klass, "bitmap");
	defineMethod<geometrySetBitmap>(klass, "bitmap=");
	defineAttr<Geometry, &Geometry::blendType, &Geometry::setBlendType>(klass, "blend_type");
	defineMethod<geometryTriangles>(klass, "triangles");
	defineMethod<geometrySetTriangles>(klass, "triangles=");
	defineMethod<geometrySetPointPosition>(klass, "set_point_position");
	defineMethod<geometrySetPointColor>(klass, "set_point_color");
	defineMethod<geometrySetPointTexcoord>(klass, "set_point_texcoord");
	defineMethod<geometrySetTriangleVisible>(klass, "set_triangle_visible");
	defineEffectFamily<Geometry>(klass);
}
