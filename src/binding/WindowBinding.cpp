// The script class Window of API version 1.
#include "binding/BindingInit.h"
#include "binding/DisposableBinding.h"
#include "binding/DrawableBinding.h"
#include "binding/SharedValueBinding.h"
#include "binding/WindowCommonBinding.h"
#include "render/bitmap/Bitmap.h"
#include "scene/Viewport.h"
#include "scene/window/Window.h"

// Builds the version 1 Window over its native class and registers it. initialize creates the
// native window, stores it in self and fills the instance variables that the templates of
// WindowCommonBinding.h read later, so the names must match there.
DEF_TYPE_NAMED(WindowType, "Window", Window);

namespace
{
using namespace drawable_binding;

RB_METHOD(windowInitialize)
{
	if (RTYPEDDATA_DATA(self))
		throw ScriptError(rb_eTypeError, "already initialized Window");
	VALUE viewport = Qnil;
	parseArguments(argc, argv, "|o", &viewport);
	Viewport *native = viewportArgument(viewport);
	// Without a viewport there is no parent to register with.
	if (native)
		addToViewportChildren(viewport, self);

	auto *window = new Window(native);
	setPrivateData(self, window);
	rb_iv_set(self, "viewport", viewport);
	rb_iv_set(self, "cursor_rect", wrapShared(window->cursorRectHandle()));
	// Skin and contents start as nil, so a script has to assign a bitmap before it can draw on
	// contents.
	rb_iv_set(self, "windowskin", Qnil);
	rb_iv_set(self, "contents", Qnil);
	return self;
}
} // namespace

void windowBindingInit()
{
	const VALUE klass = defineClass<&WindowType>("Window");
	defineDisposeFamily<Window>(klass);
	defineViewportFamily<Window>(klass);
	defineMethod<windowInitialize>(klass, "initialize");
	defineWindowCommon<Window>(klass);
	defineAttr<Window, &Window::stretch, &Window::setStretch>(klass, "stretch");
}
