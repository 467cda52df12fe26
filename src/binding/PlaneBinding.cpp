// The script class Plane.
#include "binding/BindingInit.h"
#include "binding/BitmapBinding.h"
#include "binding/DisposableBinding.h"
#include "binding/DrawableBinding.h"
#include "binding/SharedValueBinding.h"
#include "binding/ValueTypeBinding.h"
#include "render/bitmap/Bitmap.h"
#include "render/value/Color.h"
#include "render/value/Tone.h"
#include "scene/Plane.h"
#include "scene/Viewport.h"

// Lets scripts create and control a native Plane through a Ruby object that holds it as private
// data. Initialization builds the native object, then stores the related Ruby objects in instance
// variables, which keeps them alive as long as the plane. Plain numeric attributes go straight to
// the native getters and setters, while bitmap, color and tone also involve those stored objects.
DEF_TYPE(Plane);

namespace
{
using namespace drawable_binding;

Plane *planeOf(VALUE self) { return getPrivateData<Plane>(self); }

RB_METHOD(planeInitialize)
{
	// A second initialize would otherwise replace the pointer and leak the first plane.
	if (RTYPEDDATA_DATA(self))
		throw ScriptError(rb_eTypeError, "already initialized Plane");
	VALUE viewport = Qnil;
	parseArguments(argc, argv, "|o", &viewport);
	Viewport *native = viewportArgument(viewport);
	if (native && g_apiVersion == 1)
		addToViewportChildren(viewport, self);

	// Created only after the arguments have been accepted, so a bad viewport leaves no native
	// object behind.
	auto *plane = new Plane(native);
	setPrivateData(self, plane);
	rb_iv_set(self, "viewport", viewport);
	rb_iv_set(self, "color", wrapShared(plane->colorHandle()));
	rb_iv_set(self, "tone", wrapShared(plane->toneHandle()));
	return self;
}

// Gives nil until a bitmap has been stored.
RB_METHOD(planeBitmap) { return rb_iv_get(self, "bitmap"); }

RB_METHOD(planeSetBitmap) { return setKeptBitmap<Plane, &Plane::setBitmap>(argc, argv, self, "bitmap"); }

RB_METHOD(planeColor) { return keptObject<Plane>(self, "color"); }
RB_METHOD(planeTone) { return keptObject<Plane>(self, "tone"); }

RB_METHOD(planeSetColor)
{
	checkSetterArgs(argc);
	// Hands the given colour to the native plane and leaves the "color" variable alone, so the
	// getter keeps its original wrapper instead of returning argv[0]. Tone works the same way.
	planeOf(self)->setColor(*getPrivateDataCheck<Color>(argv[0], ColorType));
	return argv[0];
}

RB_METHOD(planeSetTone)
{
	checkSetterArgs(argc);
	planeOf(self)->setTone(*getPrivateDataCheck<Tone>(argv[0], ToneType));
	return argv[0];
}
} // namespace

void planeBindingInit()
{
	const VALUE klass = defineClass<&PlaneType>("Plane");
	defineDisposeFamily<Plane>(klass);
	defineViewportFamily<Plane>(klass);

	defineMethod<planeInitialize>(klass, "initialize");
	defineMethod<planeBitmap>(klass, "bitmap");
	defineMethod<planeSetBitmap>(klass, "bitmap=");
	defineAttr<Plane, &Plane::ox, &Plane::setOX>(klass, "ox");
	defineAttr<Plane, &Plane::oy, &Plane::setOY>(klass, "oy");
	defineAttr<Plane, &Plane::opacity, &Plane::setOpacity>(klass, "opacity");
	defineAttr<Plane, &Plane::blendType, &Plane::setBlendType>(klass, "blend_type");
	defineAttr<Plane, &Plane::zoomX, &Plane::setZoomX>(klass, "zoom_x");
	defineAttr<Plane, &Plane::zoomY, &Plane::setZoomY>(klass, "zoom_y");
	defineMethod<planeColor>(klass, "color");
	defineMethod<planeSetColor>(klass, "color=");
	defineMethod<planeTone>(klass, "tone");
	defineMethod<planeSetTone>(klass, "tone=");
}
