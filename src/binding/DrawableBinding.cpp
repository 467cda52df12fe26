#include "binding/DrawableBinding.h"

#include "binding/BitmapBinding.h"
#include "binding/ValueTypeBinding.h"
#include "render/bitmap/Bitmap.h"
#include "render/value/Color.h"
#include "scene/Viewport.h"

#include <cstdint>

namespace drawable_binding
{
void addToViewportChildren(VALUE viewport, VALUE child)
{
	VALUE children = rb_iv_get(viewport, "children");
	if (!RB_TYPE_P(children, T_ARRAY))
	{
		children = rb_ary_new();
		rb_iv_set(viewport, "children", children);
	}
	// Survivors are gathered in a separate array, so nothing is skipped by removing entries during
	// the loop. An entry without a native object also answers disposed? with true and is dropped.
	const VALUE kept = rb_ary_new();
	for (long i = 0; i < RARRAY_LEN(children); ++i)
	{
		const VALUE entry = rb_ary_entry(children, i);
		const VALUE gone = protectedCall([entry] { return rb_funcall(entry, rb_intern("disposed?"), 0); });
		if (!RTEST(gone))
			rb_ary_push(kept, entry);
	}
	rb_ary_push(kept, child);
	// Replaces the contents, not the array, so the object held in "children" stays the same.
	rb_ary_replace(children, kept);
}

Viewport *viewportArgument(VALUE value)
{
	if (NIL_P(value))
		return nullptr;
	return getPrivateDataCheck<Viewport>(value, ViewportType);
}

void startFlash(Flashable &target, int argc, VALUE *argv)
{
	VALUE color = Qnil;
	int duration = 0;
	parseArguments(argc, argv, "oi", &color, &duration);
	// A nil colour is passed on as null, leaving its meaning to Flashable.
	const Color *flashColor = NIL_P(color) ? nullptr : getPrivateDataCheck<Color>(color, ColorType);
	target.start(flashColor, duration);
}

namespace
{
float floatOf(VALUE v)
{
	// Accepts integers as well as floats. The conversion can raise, so it runs inside
	// protectedCall, which returns a VALUE; hence the number is boxed and unboxed.
	const VALUE f = protectedCall([v] { return DBL2NUM(rb_num2dbl(v)); });
	return float(RFLOAT_VALUE(f));
}
} // namespace

// The Ruby type of the value picks the uniform: Float, small integer, Array of 2 to 4 numbers,
// else a Bitmap. The unit matters only for the last.
void setEffectParam(ShaderDraw &target, int argc, VALUE *argv)
{
	const char *name = "";
	VALUE value = Qnil;
	int unit = 0;
	parseArguments(argc, argv, "zo|i", &name, &value, &unit);
	if (RB_FLOAT_TYPE_P(value))
	{
		target.setUniform1f(name, float(RFLOAT_VALUE(value)));
		return;
	}
	if (FIXNUM_P(value))
	{
		// Keeps the low 32 bits, so 4294967295 arrives as -1.
		target.setUniform1i(name, int(int32_t(uint32_t(FIX2LONG(value)))));
		return;
	}
	if (RB_TYPE_P(value, T_ARRAY))
	{
		const long n = RARRAY_LEN(value);
		if (n < 2 || n > 4)
			throw ScriptError(rb_eArgError, "Unsupported uniform param.");
		float f[4] = {};
		for (long i = 0; i < n; ++i)
			f[i] = floatOf(rb_ary_entry(value, i));
		if (n == 2)
			target.setUniform2f(name, f[0], f[1]);
		else if (n == 3)
			target.setUniform3f(name, f[0], f[1], f[2]);
		else
			target.setUniform4f(name, f[0], f[1], f[2], f[3]);
		return;
	}
	const Bitmap *bitmap = getPrivateDataCheck<Bitmap>(value, BitmapType);
	// Checked before target() is used, so a disposed bitmap is refused instead of having its
	// texture read.
	bitmap->checkDisposed();
	target.setUniformTexture(name, bitmap->target().texture, unit);
}
} // namespace drawable_binding
