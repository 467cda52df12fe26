// The script class Window of API versions 2 and 3.
#include "binding/BindingInit.h"
#include "binding/DisposableBinding.h"
#include "binding/DrawableBinding.h"
#include "binding/SharedValueBinding.h"
#include "binding/WindowCommonBinding.h"
#include "render/bitmap/Bitmap.h"
#include "render/value/Tone.h"
#include "scene/Viewport.h"
#include "scene/window/WindowQo.h"

// Builds the Window of the later API versions over WindowQo and registers it. initialize picks its
// argument form by version, stores the native window in self, then keeps wrappers for cursor_rect,
// tone and contents in instance variables that the getters read. Members common to both window
// classes come from defineWindowCommon; move, openness, padding, arrows and tone are added here.
DEF_TYPE_NAMED(WindowQoType, "Window", WindowQo);

namespace
{
using namespace drawable_binding;

WindowQo *windowOf(VALUE self) { return getPrivateData<WindowQo>(self); }

RB_METHOD(windowInitialize)
{
	if (RTYPEDDATA_DATA(self))
		throw ScriptError(rb_eTypeError, "already initialized Window");
	WindowQo *window = nullptr;
	VALUE viewport = Qnil;
	if (g_apiVersion >= 3)
	{
		// Exactly four integers, or an empty window at the corner.
		int x = 0, y = 0, w = 0, h = 0;
		// Any other argument count skips the parser and raises nothing: Window.new(1, 2) gives x,
		// y, width and height of 0.
		if (argc == 4)
			parseArguments(argc, argv, "iiii", &x, &y, &w, &h);
		window = new WindowQo(x, y, w, h);
	}
	else
	{
		parseArguments(argc, argv, "|o", &viewport);
		window = new WindowQo(viewportArgument(viewport));
	}
	setPrivateData(self, window);
	// Still nil under version 3, whose constructor takes no viewport.
	rb_iv_set(self, "viewport", viewport);
	rb_iv_set(self, "cursor_rect", wrapShared(window->cursorRectHandle()));
	rb_iv_set(self, "tone", wrapShared(window->toneHandle()));
	rb_iv_set(self, "windowskin", Qnil);
	// Unlike the version 1 class, contents starts as a real 1 by 1 bitmap, so scripts can use it
	// before assigning their own.
	auto *contents = new Bitmap(1, 1);
	const VALUE contentsObject = wrapBitmap(contents);
	window->setContents(contents);
	// Keeps the bitmap's script object reachable for the garbage collector while the native window
	// uses the bitmap.
	rb_iv_set(self, "contents", contentsObject);
	return self;
}

RB_METHOD(windowTone) { return drawable_binding::keptObject<WindowQo>(self, "tone"); }

RB_METHOD(windowSetTone)
{
	checkSetterArgs(argc);
	windowOf(self)->setTone(*getPrivateDataCheck<Tone>(argv[0], ToneType));
	return argv[0];
}

RB_METHOD(windowMove)
{
	int x = 0, y = 0, w = 0, h = 0;
	// All four integers are required here, unlike in initialize.
	parseArguments(argc, argv, "iiii", &x, &y, &w, &h);
	windowOf(self)->move(x, y, w, h);
	return Qnil;
}

RB_METHOD(windowIsOpen) { return toRuby(windowOf(self)->isOpen()); }
RB_METHOD(windowIsClosed) { return toRuby(windowOf(self)->isClosed()); }
} // namespace

void windowQoBindingInit()
{
	// The script name is the one windowBindingInit uses, but the data type differs, so the two
	// functions are alternatives for one interpreter.
	const VALUE klass = defineClass<&WindowQoType>("Window");
	defineDisposeFamily<WindowQo>(klass);
	defineViewportFamily<WindowQo>(klass);
	defineMethod<windowInitialize>(klass, "initialize");
	defineWindowCommon<WindowQo>(klass);
	defineMethod<windowMove>(klass, "move");
	defineMethod<windowIsOpen>(klass, "open?");
	defineMethod<windowIsClosed>(klass, "close?");
	defineMethod<windowTone>(klass, "tone");
	defineMethod<windowSetTone>(klass, "tone=");
	defineAttr<WindowQo, &WindowQo::arrowsVisible, &WindowQo::setArrowsVisible>(klass, "arrows_visible");
	defineAttr<WindowQo, &WindowQo::padding, &WindowQo::setPadding>(klass, "padding");
	defineAttr<WindowQo, &WindowQo::paddingBottom, &WindowQo::setPaddingBottom>(klass, "padding_bottom");
	defineAttr<WindowQo, &WindowQo::openness, &WindowQo::setOpenness>(klass, "openness");
}
