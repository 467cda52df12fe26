#pragma once
// The method families the drawable script classes share: flash and update, z and visible,
// viewport and viewport=, and the custom effect methods. A class registers the families it has;
// the templates find the family's native part (Flashable, SceneElement, ShaderDraw) in the class's
// native object.
#include "binding/BindingUtil.h"
#include "binding/BitmapBinding.h"
#include "core/EngineState.h"
#include "scene/Flashable.h"
#include "scene/ShaderDraw.h"
#include "scene/ViewportElement.h"

#include <string>

class Viewport;

extern const rb_data_type_t ViewportType;
extern const rb_data_type_t SpriteType;

namespace drawable_binding
{
// Under API version 1: `child` joins the "children" of `viewport`, whose dispose cascades to it.
// Entries already disposed are dropped first, so the list does not grow with every drawable ever
// made in the viewport.
void addToViewportChildren(VALUE viewport, VALUE child);

// The native viewport of nil or a Viewport argument (TypeError otherwise).
Viewport *viewportArgument(VALUE value);

// flash(color, duration): nil or a Color.
void startFlash(Flashable &target, int argc, VALUE *argv);

// set_effect_param(name, value, unit = 0).
void setEffectParam(ShaderDraw &target, int argc, VALUE *argv);

template <class C> VALUE flash(int argc, VALUE *argv, VALUE self)
{
	startFlash(*getPrivateData<C>(self), argc, argv);
	return Qnil;
}

template <class C> VALUE update(int, VALUE *, VALUE self)
{
	getPrivateData<C>(self)->update();
	return Qnil;
}

template <class C> VALUE z(int, VALUE *, VALUE self) { return toRuby(getPrivateData<C>(self)->z()); }

template <class C> VALUE setZ(int argc, VALUE *argv, VALUE self)
{
	int value = 0;
	parseArguments(argc, argv, "i", &value);
	getPrivateData<C>(self)->setZ(value);
	return toRuby(value);
}

template <class C> VALUE visible(int, VALUE *, VALUE self) { return toRuby(getPrivateData<C>(self)->visible()); }

template <class C> VALUE setVisible(int argc, VALUE *argv, VALUE self)
{
	bool value = false;
	parseArguments(argc, argv, "b", &value);
	getPrivateData<C>(self)->setVisible(value);
	return toRuby(value);
}

// The getter of an object the script object keeps in instance variable `name` (its viewport, a
// kept value object, a companion): a disposed receiver answers with its error first.
template <class C> VALUE keptObject(VALUE self, const char *name)
{
	if (getPrivateData<C>(self)->isDisposed())
		raiseDisposedError(self);
	return rb_iv_get(self, name);
}

template <class C> VALUE viewport(int, VALUE *, VALUE self) { return keptObject<C>(self, "viewport"); }

// A setter of a bitmap (nil or a Bitmap) kept in instance variable `name`: the native call first,
// so a refused call keeps the old object. `Set` may be a member of a base class of C (the window
// classes share setContents).
template <class C, auto Set> VALUE setKeptBitmap(int argc, VALUE *argv, VALUE self, const char *name)
{
	checkSetterArgs(argc);
	Bitmap *bitmap = NIL_P(argv[0]) ? nullptr : getPrivateDataCheck<Bitmap>(argv[0], BitmapType);
	(getPrivateData<C>(self)->*Set)(bitmap);
	rb_iv_set(self, name, argv[0]);
	return argv[0];
}

template <class C> VALUE setViewport(int argc, VALUE *argv, VALUE self)
{
	VALUE value = Qnil;
	parseArguments(argc, argv, "o", &value);
	Viewport *target = viewportArgument(value);
	C *object = getPrivateData<C>(self);
	if (object->isDisposed())
		raiseDisposedError(self);
	object->setViewport(target);
	rb_iv_set(self, "viewport", value);
	return value;
}

template <class C> VALUE effectName(int, VALUE *, VALUE self)
{
	const std::string name = getPrivateData<C>(self)->effectName();
	return rb_utf8_str_new(name.data(), long(name.size()));
}

template <class C> VALUE setEffectName(int argc, VALUE *argv, VALUE self)
{
	const char *name = "";
	parseArguments(argc, argv, "z", &name);
	getPrivateData<C>(self)->setEffectName(name);
	return Qnil;
}

template <class C> VALUE clearEffectParams(int, VALUE *, VALUE self)
{
	getPrivateData<C>(self)->rebuildShader();
	return Qnil;
}

template <class C> VALUE effectParam(int argc, VALUE *argv, VALUE self)
{
	setEffectParam(*getPrivateData<C>(self), argc, argv);
	return Qnil;
}
} // namespace drawable_binding

template <class C> void defineFlashFamily(VALUE klass)
{
	defineMethod<drawable_binding::flash<C>>(klass, "flash");
	defineMethod<drawable_binding::update<C>>(klass, "update");
}

template <class C> void defineZVisibleFamily(VALUE klass)
{
	defineMethod<drawable_binding::z<C>>(klass, "z");
	defineMethod<drawable_binding::setZ<C>>(klass, "z=");
	defineMethod<drawable_binding::visible<C>>(klass, "visible");
	defineMethod<drawable_binding::setVisible<C>>(klass, "visible=");
}

// viewport, and viewport= in API versions 2 and 3; brings the z and visible family with it.
template <class C> void defineViewportFamily(VALUE klass)
{
	defineMethod<drawable_binding::viewport<C>>(klass, "viewport");
	if (g_apiVersion >= 2)
		defineMethod<drawable_binding::setViewport<C>>(klass, "viewport=");
	defineZVisibleFamily<C>(klass);
}

template <class C> void defineEffectFamily(VALUE klass)
{
	defineMethod<drawable_binding::effectName<C>>(klass, "effect_name");
	defineMethod<drawable_binding::setEffectName<C>>(klass, "effect_name=");
	defineMethod<drawable_binding::clearEffectParams<C>>(klass, "clear_effect_params");
	defineMethod<drawable_binding::effectParam<C>>(klass, "set_effect_param");
}
