#pragma once
// The dispose family every disposable script class registers: dispose, disposed? and, under API
// version 1, the alias dispose_alias_ that the viewport cascade calls (it keeps working when a
// script redefines dispose).
#include "binding/BindingUtil.h"
#include "core/EngineState.h"
#include "render/screen/Disposable.h"

namespace disposable_binding
{
// The receiver's native object, or null when it has none (allocate without initialize).
template <class C> C *nativeOrNull(VALUE self)
{
	if (!RB_TYPE_P(self, T_DATA) || !RTYPEDDATA_P(self))
		return nullptr;
	return static_cast<C *>(RTYPEDDATA_DATA(self));
}

// API version 1: a viewport disposes every drawable made with it first ("children").
void disposeChildren(VALUE self);

template <class C> VALUE dispose(int, VALUE *, VALUE self)
{
	C *object = nativeOrNull<C>(self);
	if (!object || object->isDisposed())
		return Qnil;
	if (g_apiVersion == 1)
		disposeChildren(self);
	object->dispose();
	return Qnil;
}

template <class C> VALUE isDisposed(int, VALUE *, VALUE self)
{
	C *object = nativeOrNull<C>(self);
	return toRuby(!object || object->isDisposed());
}
} // namespace disposable_binding

template <class C> void defineDisposeFamily(VALUE klass)
{
	defineMethod<disposable_binding::dispose<C>>(klass, "dispose");
	defineMethod<disposable_binding::isDisposed<C>>(klass, "disposed?");
	if (g_apiVersion == 1)
		rb_define_alias(klass, "dispose_alias_", "dispose");
}
