#pragma once
// The methods both script classes named Window share (version 1 over Window, versions 2 and 3
// over WindowQo): skin and contents, cursor_rect, update and the plain properties of both.
#include "binding/BindingUtil.h"
#include "binding/BitmapBinding.h"
#include "binding/DrawableBinding.h"
#include "binding/ValueTypeBinding.h"
#include "render/value/Rect.h"

namespace window_binding
{
template <class W> VALUE windowskin(int, VALUE *, VALUE self) { return rb_iv_get(self, "windowskin"); }
template <class W> VALUE contents(int, VALUE *, VALUE self) { return rb_iv_get(self, "contents"); }
template <class W> VALUE setWindowskin(int argc, VALUE *argv, VALUE self)
{
	return drawable_binding::setKeptBitmap<W, &W::setWindowskin>(argc, argv, self, "windowskin");
}
template <class W> VALUE setContents(int argc, VALUE *argv, VALUE self)
{
	return drawable_binding::setKeptBitmap<W, &W::setContents>(argc, argv, self, "contents");
}
template <class W> VALUE cursorRect(int, VALUE *, VALUE self)
{
	return drawable_binding::keptObject<W>(self, "cursor_rect");
}
template <class W> VALUE setCursorRect(int argc, VALUE *argv, VALUE self)
{
	checkSetterArgs(argc);
	getPrivateData<W>(self)->setCursorRect(*getPrivateDataCheck<Rect>(argv[0], RectType));
	return argv[0];
}
} // namespace window_binding

// W needs update and each getter and setter named below, otherwise the instantiation does not
// compile.
template <class W> void defineWindowCommon(VALUE klass)
{
	using namespace window_binding;
	defineMethod<drawable_binding::update<W>>(klass, "update");
	defineMethod<windowskin<W>>(klass, "windowskin");
	defineMethod<setWindowskin<W>>(klass, "windowskin=");
	defineMethod<contents<W>>(klass, "contents");
	defineMethod<setContents<W>>(klass, "contents=");
	defineMethod<cursorRect<W>>(klass, "cursor_rect");
	defineMethod<setCursorRect<W>>(klass, "cursor_rect=");
	defineAttr<W, &W::active, &W::setActive>(klass, "active");
	defineAttr<W, &W::pause, &W::setPause>(klass, "pause");
	defineAttr<W, &W::x, &W::setX>(klass, "x");
	defineAttr<W, &W::y, &W::setY>(klass, "y");
	defineAttr<W, &W::width, &W::setWidth>(klass, "width");
	defineAttr<W, &W::height, &W::setHeight>(klass, "height");
	defineAttr<W, &W::ox, &W::setOX>(klass, "ox");
	defineAttr<W, &W::oy, &W::setOY>(klass, "oy");
	defineAttr<W, &W::opacity, &W::setOpacity>(klass, "opacity");
	defineAttr<W, &W::backOpacity, &W::setBackOpacity>(klass, "back_opacity");
	defineAttr<W, &W::contentsOpacity, &W::setContentsOpacity>(klass, "contents_opacity");
}
