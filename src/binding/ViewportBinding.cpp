// The script class Viewport.
#include "binding/BindingInit.h"
#include "binding/BitmapBinding.h"
#include "binding/DisposableBinding.h"
#include "binding/DrawableBinding.h"
#include "binding/SharedValueBinding.h"
#include "binding/ValueTypeBinding.h"
#include "render/bitmap/Bitmap.h"
#include "render/value/Color.h"
#include "render/value/Rect.h"
#include "render/value/Tone.h"
#include "scene/Viewport.h"

// Connects scripts to the native Viewport. initialize builds the native object, stores it in self
// and then keeps script wrappers for its rect, color and tone in instance variables. The getters
// hand out those kept wrappers, while the setters pass the argument's native value to the
// viewport. viewportBindingInit adds the dispose, flash, z/visible and effect methods from shared
// templates.
DEF_TYPE(Viewport);

namespace
{
Viewport *viewportOf(VALUE self) { return getPrivateData<Viewport>(self); }

RB_METHOD(viewportInitialize)
{
	// A second initialize is refused, where Tone would take the new values in place: replacing the
	// viewport would leave the kept wrappers tied to the old one.
	if (RTYPEDDATA_DATA(self))
		throw ScriptError(rb_eTypeError, "already initialized Viewport");
	Viewport *viewport = nullptr;
	if (argc == 1)
		viewport = new Viewport(*getPrivateDataCheck<Rect>(argv[0], RectType));
	else if (argc == 0 && g_apiVersion >= 3)
		viewport = new Viewport();
	else
	{
		// Every other argument count ends here, including none before version 3, so the parser's
		// demand for four integers produces the error.
		int x = 0, y = 0, w = 0, h = 0;
		parseArguments(argc, argv, "iiii", &x, &y, &w, &h);
		viewport = new Viewport(x, y, w, h);
	}
	setPrivateData(self, viewport);
	rb_iv_set(self, "rect", wrapShared(viewport->rectHandle()));
	rb_iv_set(self, "color", wrapShared(viewport->colorHandle()));
	rb_iv_set(self, "tone", wrapShared(viewport->toneHandle()));
	return self;
}

RB_METHOD(viewportSnapToBitmap)
{
	VALUE given = Qundef;
	parseArguments(argc, argv, "|o", &given);
	// Qundef marks an omitted argument. An explicit nil is not Qundef and goes through the type
	// check.
	Bitmap *bitmap = given == Qundef ? nullptr : getPrivateDataCheck<Bitmap>(given, BitmapType);
	Bitmap *result = viewportOf(self)->snapToBitmap(bitmap);
	// When the native call drew into the given bitmap, its own script object is returned. A second
	// wrapper over the same Bitmap would give it two owners.
	if (given != Qundef && result == bitmap)
		return given;
	return wrapBitmap(result);
}

RB_METHOD(viewportRect) { return drawable_binding::keptObject<Viewport>(self, "rect"); }
RB_METHOD(viewportColor) { return drawable_binding::keptObject<Viewport>(self, "color"); }
RB_METHOD(viewportTone) { return drawable_binding::keptObject<Viewport>(self, "tone"); }

RB_METHOD(viewportSetRect)
{
	checkSetterArgs(argc);
	// The wrapper stored under "rect" is not replaced here; only the native viewport is told.
	viewportOf(self)->setRect(*getPrivateDataCheck<Rect>(argv[0], RectType));
	return argv[0];
}

RB_METHOD(viewportSetColor)
{
	checkSetterArgs(argc);
	viewportOf(self)->setColor(*getPrivateDataCheck<Color>(argv[0], ColorType));
	return argv[0];
}

RB_METHOD(viewportSetTone)
{
	checkSetterArgs(argc);
	viewportOf(self)->setTone(*getPrivateDataCheck<Tone>(argv[0], ToneType));
	return argv[0];
}
} // namespace

void viewportBindingInit()
{
	const VALUE klass = defineClass<&ViewportType>("Viewport");
	defineDisposeFamily<Viewport>(klass);
	defineFlashFamily<Viewport>(klass);
	defineZVisibleFamily<Viewport>(klass);

	defineMethod<viewportInitialize>(klass, "initialize");
	defineMethod<viewportSnapToBitmap>(klass, "snap_to_bitmap");
	defineMethod<viewportRect>(klass, "rect");
	defineMethod<viewportSetRect>(klass, "rect=");
	defineAttr<Viewport, &Viewport::ox, &Viewport::setOX>(klass, "ox");
	defineAttr<Viewport, &Viewport::oy, &Viewport::setOY>(klass, "oy");
	defineMethod<viewportColor>(klass, "color");
	defineMethod<viewportSetColor>(klass, "color=");
	defineMethod<viewportTone>(klass, "tone");
	defineMethod<viewportSetTone>(klass, "tone=");
	defineEffectFamily<Viewport>(klass);
}
