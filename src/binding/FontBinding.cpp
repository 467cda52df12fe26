// The script class Font: text style with class-wide defaults.
#include "binding/FontBinding.h"
#include "binding/BindingInit.h"
#include "binding/SharedValueBinding.h"
#include "binding/ValueTypeBinding.h"
#include "render/bitmap/Font.h"
#include "render/value/Color.h"

#include <string>
#include <vector>

namespace
{
// Binds the script class Font to native Font objects and to the native class-wide defaults. A
// script object owns its native font as typed data, while the name and the two colour objects sit
// in instance variables beside it, so a setter has to keep both sides in step. initialize and
// initialize_copy both end in adoptFont, which either hands the font to the object or overwrites
// the one already there. The class-side setters write through to Font's static defaults.
// fontBindingInit must run before wrapFont, which looks the class up by its constant.
void fontFree(void *p) { delete static_cast<Font *>(p); }
} // namespace

// Stands outside the unnamed namespace because FontBinding.h declares FontType extern for other
// bindings.
DEF_TYPE_CUSTOMFREE(Font, fontFree);

std::vector<std::string> fontNameList(VALUE value)
{
	// Names are built from pointer and length, so a zero byte inside one is kept. A value of the
	// wrong type raises nothing here: the caller just gets an empty list.
	std::vector<std::string> names;
	if (RB_TYPE_P(value, T_STRING))
		names.emplace_back(RSTRING_PTR(value), RSTRING_LEN(value));
	else if (RB_TYPE_P(value, T_ARRAY))
		for (long i = 0; i < RARRAY_LEN(value); ++i)
		{
			const VALUE entry = rb_ary_entry(value, i);
			// Entries of other types are skipped, so ["A", 3, "B"] gives "A" and "B".
			if (RB_TYPE_P(entry, T_STRING))
				names.emplace_back(RSTRING_PTR(entry), RSTRING_LEN(entry));
		}
	return names;
}

namespace
{
// The script objects over a font's colours. They share the colours with the font, so a colour
// kept by a script outlives a collected font, and a font outlives its colours' script objects.
void wrapFontColors(VALUE self, Font *font)
{
	// Instance variable names without a leading @ cannot be reached with script syntax, yet the
	// collector still follows them, which keeps the colour objects alive as long as the font
	// object.
	rb_iv_set(self, "color", wrapShared(font->colorHandle()));
	rb_iv_set(self, "out_color", wrapShared(font->outColorHandle()));
}

// Stores a freshly made font as the receiver's. When initialize runs again on an object that has
// one, a bitmap may be drawing with that very object: it takes the new values in place.
void adoptFont(VALUE self, Font *font)
{
	// A null data pointer means that the object was allocated but never initialized.
	if (Font *existing = static_cast<Font *>(RTYPEDDATA_DATA(self)))
	{
		*existing = *font;
		// Only the values were needed, so the temporary is deleted. The color and out_color
		// variables are left alone, and script code holding those objects keeps the same ones.
		delete font;
		return;
	}
	// From here the object owns the font and fontFree deletes it. Wrapping the colours comes
	// second, so an error raised there finds the font already owned.
	setPrivateData(self, font);
	wrapFontColors(self, font);
}

// One name becomes a String and any other count an Array: {"A"} gives "A", {"A", "B"} gives ["A",
// "B"], and an empty list gives [].
VALUE defaultNameValue()
{
	const std::vector<std::string> &names = Font::defaultName();
	if (names.size() == 1)
		return rb_utf8_str_new(names[0].data(), long(names[0].size()));
	const VALUE list = rb_ary_new_capa(long(names.size()));
	for (const std::string &name : names)
		rb_ary_push(list, rb_utf8_str_new(name.data(), long(name.size())));
	return list;
}

RB_METHOD(fontInitialize)
{
	VALUE name = Qnil;
	int size = 0;
	parseArguments(argc, argv, "|oi", &name, &size);
	Font *font;
	// An explicit nil counts as an omitted name, so Font.new(nil, 20) sets only the size. Without
	// a size the constructor is given 0.
	if (NIL_P(name))
	{
		font = new Font(nullptr, size);
		name = rb_iv_get(rb_obj_class(self), "default_name");
	}
	else
	{
		const std::vector<std::string> names = fontNameList(name);
		font = new Font(&names, size);
	}
	adoptFont(self, font);
	// Stored last, and as the script passed it: a String stays a String and an Array an Array,
	// whatever fontNameList made of it.
	rb_iv_set(self, "name", name);
	return self;
}

RB_METHOD(fontInitializeCopy)
{
	VALUE source = Qnil;
	parseArguments(argc, argv, "o", &source);
	// Copying an object onto itself must change nothing, so it ends before a second font is made.
	if (source == self)
		return self;
	// Ruby's own check comes first: it raises for a frozen receiver or a source of another class,
	// before anything is allocated.
	rb_obj_init_copy(self, source);
	// dup and clone have already copied the source's instance variables, so the name is in place,
	// but color and out_color still refer to the source's objects. For a fresh copy, adoptFont
	// replaces them with objects over the new font's colours.
	adoptFont(self, new Font(*getPrivateDataCheck<Font>(source, FontType)));
	return self;
}

// Hands out the stored object itself. Changing that String in place does not reach the native
// font, which got its own copy of the text; only name= does.
RB_METHOD(fontName) { return rb_iv_get(self, "name"); }

RB_METHOD(fontSetName)
{
	checkSetterArgs(argc);
	getPrivateData<Font>(self)->setName(fontNameList(argv[0]));
	// The getter reads this variable and drawing uses the native list, so both must be set
	// together.
	rb_iv_set(self, "name", argv[0]);
	return argv[0];
}

RB_METHOD(fontSetSize)
{
	checkSetterArgs(argc);
	int size = 0;
	parseArguments(argc, argv, "i", &size);
	getPrivateData<Font>(self)->setSize(size);
	// Ruby ignores a setter's result in an assignment expression; the value matters only when the
	// method is called through send.
	return argv[0];
}

// The variable name is a template argument, so one body serves both colours.
template <const char *Ivar> VALUE colorGet(int, VALUE *, VALUE self)
{
	// The result is dropped; the call is made for the receiver's sake, before the variable is
	// read.
	getPrivateData<Font>(self);
	return rb_iv_get(self, Ivar);
}

// Assigns into the colour the font already has instead of keeping the argument. After font.color =
// c, font.color is still the font's own Color object, not c.
template <Color &(Font::*Get)() const> VALUE colorSet(int argc, VALUE *argv, VALUE self)
{
	checkSetterArgs(argc);
	Font *font = getPrivateData<Font>(self);
	(font->*Get)().assign(*getPrivateDataCheck<Color>(argv[0], ColorType));
	return argv[0];
}

// Named arrays are needed because a string literal cannot be a template argument.
constexpr char colorIvar[] = "color";
constexpr char outColorIvar[] = "out_color";

// -- class side -----------------------------------------------------------------------------------

RB_METHOD(fontDefaultName) { return rb_iv_get(self, "default_name"); }

RB_METHOD(fontSetDefaultName)
{
	checkSetterArgs(argc);
	Font::setDefaultName(fontNameList(argv[0]));
	// Mirrors the native default, so that default_name returns the value in the form it was given.
	// Initialize and wrapFont read this variable too.
	rb_iv_set(self, "default_name", argv[0]);
	return argv[0];
}

RB_METHOD(fontDefaultSize) { return toRuby(Font::defaultSize()); }

RB_METHOD(fontSetDefaultSize)
{
	int size = 0;
	parseArguments(argc, argv, "i", &size);
	Font::setDefaultSize(size);
	return toRuby(size);
}

template <bool (*Get)()> VALUE defaultFlagGet(int, VALUE *, VALUE) { return toRuby(Get()); }

template <void (*Set)(bool)> VALUE defaultFlagSet(int argc, VALUE *argv, VALUE)
{
	bool value = false;
	parseArguments(argc, argv, "b", &value);
	Set(value);
	return toRuby(value);
}

template <const char *Ivar> VALUE defaultColorGet(int, VALUE *, VALUE self) { return rb_iv_get(self, Ivar); }

// Leaves the class variable alone: the object returned by default_color sees the new value only
// through the native colour it shares.
template <void (*Set)(const Color &)> VALUE defaultColorSet(int argc, VALUE *argv, VALUE)
{
	VALUE color = Qnil;
	parseArguments(argc, argv, "o", &color);
	Set(*getPrivateDataCheck<Color>(color, ColorType));
	return color;
}

constexpr char defaultColorIvar[] = "default_color";
constexpr char defaultOutColorIvar[] = "default_out_color";

RB_METHOD(fontExists)
{
	VALUE name = Qnil;
	parseArguments(argc, argv, "o", &name);
	// Other types answer false instead of raising, so exist?(nil) is false.
	if (!RB_TYPE_P(name, T_STRING))
		return Qfalse;
	// StringValueCStr raises ArgumentError for a name with a zero byte inside.
	return toRuby(Font::exists(StringValueCStr(name)));
}

} // namespace

VALUE wrapFont(Font *font)
{
	const VALUE klass = rb_const_get(rb_cObject, rb_intern("Font"));
	// The object is built around the finished font, so initialize does not run; the name and
	// colours it would have set are filled in below.
	const VALUE object = rb_data_typed_object_wrap(klass, font, &FontType);
	rb_iv_set(object, "name", rb_iv_get(klass, "default_name"));
	wrapFontColors(object, font);
	return object;
}

void fontBindingInit()
{
	const VALUE klass = defineClass<&FontType>("Font");

	// Wrapped once and held by the class, so the collector cannot take the objects while the class
	// lives.
	rb_iv_set(klass, "default_color", wrapShared(Font::defaultColorHandle()));
	rb_iv_set(klass, "default_out_color", wrapShared(Font::defaultOutColorHandle()));
	// Seeded from the native list, so that both sides agree before a script sets a default.
	rb_iv_set(klass, "default_name", defaultNameValue());

	defineClassMethod<fontDefaultName>(klass, "default_name");
	defineClassMethod<fontSetDefaultName>(klass, "default_name=");
	defineClassMethod<fontDefaultSize>(klass, "default_size");
	defineClassMethod<fontSetDefaultSize>(klass, "default_size=");
	defineClassMethod<defaultFlagGet<&Font::defaultBold>>(klass, "default_bold");
	defineClassMethod<defaultFlagSet<&Font::setDefaultBold>>(klass, "default_bold=");
	defineClassMethod<defaultFlagGet<&Font::defaultItalic>>(klass, "default_italic");
	defineClassMethod<defaultFlagSet<&Font::setDefaultItalic>>(klass, "default_italic=");
	defineClassMethod<defaultFlagGet<&Font::defaultOutline>>(klass, "default_outline");
	defineClassMethod<defaultFlagSet<&Font::setDefaultOutline>>(klass, "default_outline=");
	defineClassMethod<defaultFlagGet<&Font::defaultShadow>>(klass, "default_shadow");
	defineClassMethod<defaultFlagSet<&Font::setDefaultShadow>>(klass, "default_shadow=");
	defineClassMethod<defaultFlagGet<&Font::defaultPixel>>(klass, "default_pixel");
	defineClassMethod<defaultFlagSet<&Font::setDefaultPixel>>(klass, "default_pixel=");
	defineClassMethod<defaultColorGet<defaultColorIvar>>(klass, "default_color");
	defineClassMethod<defaultColorSet<&Font::setDefaultColor>>(klass, "default_color=");
	defineClassMethod<defaultColorGet<defaultOutColorIvar>>(klass, "default_out_color");
	defineClassMethod<defaultColorSet<&Font::setDefaultOutColor>>(klass, "default_out_color=");
	defineClassMethod<fontExists>(klass, "exist?");

	defineMethod<fontInitialize>(klass, "initialize");
	defineMethod<fontInitializeCopy>(klass, "initialize_copy");
	defineMethod<fontName>(klass, "name");
	defineMethod<fontSetName>(klass, "name=");
	defineMethod<binding_detail::attrGet<Font, &Font::size>>(klass, "size");
	defineMethod<fontSetSize>(klass, "size=");
	defineAttr<Font, &Font::bold, &Font::setBold>(klass, "bold");
	defineAttr<Font, &Font::italic, &Font::setItalic>(klass, "italic");
	defineAttr<Font, &Font::outline, &Font::setOutline>(klass, "outline");
	defineAttr<Font, &Font::shadow, &Font::setShadow>(klass, "shadow");
	defineAttr<Font, &Font::pixel, &Font::setPixel>(klass, "pixel");
	// The getter reads the wrapped object and the setter writes through the native accessor; they
	// meet in the colour shared by wrapFontColors.
	defineMethod<colorGet<colorIvar>>(klass, "color");
	defineMethod<colorSet<&Font::color>>(klass, "color=");
	defineMethod<colorGet<outColorIvar>>(klass, "out_color");
	defineMethod<colorSet<&Font::outColor>>(klass, "out_color=");
}
