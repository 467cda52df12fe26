// The script classes Bitmap and ColorArray (the pixel view of Bitmap#process_color).
#include "binding/BitmapBinding.h"
#include "binding/BindingInit.h"
#include "binding/DisposableBinding.h"
#include "binding/FontBinding.h"
#include "binding/ValueTypeBinding.h"
#include "render/bitmap/Bitmap.h"
#include "render/bitmap/Font.h"
#include "render/value/Color.h"
#include "render/value/Rect.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <sigc++/connection.h>

DEF_TYPE(Bitmap);

namespace
{
// Receivers are read without naming a type, while the three helpers below check a script-supplied
// argument against its type before the native object is touched.
Bitmap *bitmapOf(VALUE self) { return getPrivateData<Bitmap>(self); }

IntRect rectArgument(VALUE value) { return getPrivateDataCheck<Rect>(value, RectType)->toIntRect(); }

const Color &colorArgument(VALUE value) { return *getPrivateDataCheck<Color>(value, ColorType); }

const Bitmap &bitmapArgument(VALUE value) { return *getPrivateDataCheck<Bitmap>(value, BitmapType); }

// Being noreturn, it guarantees that bitmapInitialize gets past its chain of branches only with a
// bitmap made.
[[noreturn]] void wrongArgumentCount(int given, int expected)
{
	throw ScriptError(rb_eArgError, "wrong number of arguments (%d for %d)", given, expected);
}

// The receiver's own Font object, attached to its bitmap.
void attachNewFont(VALUE self, Bitmap *bitmap)
{
	Font *font = new Font();
	// The instance variable set below keeps this Font object reachable for the garbage collector
	// as long as self is. Its name has no @, so scripts can't reach it as a variable; bitmapFont
	// hands it out.
	const VALUE fontObject = wrapFont(font);
	bitmap->attachFont(font);
	rb_iv_set(self, "font", fontObject);
}

// -- construction ---------------------------------------------------------------------------------

RB_METHOD(bitmapInitialize)
{
	// A second initialize would pull the bitmap out from under the sprites that show it.
	if (RTYPEDDATA_DATA(self))
		throw ScriptError(rb_eTypeError, "already initialized Bitmap");
	Bitmap *bitmap = nullptr;
	if (argc == 1)
	{
		const char *path = nullptr;
		parseArguments(argc, argv, "z", &path);
		bitmap = new Bitmap(path);
	}
	else if (argc == 2)
	{
		int width = 0, height = 0;
		parseArguments(argc, argv, "ii", &width, &height);
		bitmap = new Bitmap(width, height);
	}
	else if (argc == 3)
	{
		VALUE bytes = Qnil;
		int count = 0;
		const char *type = nullptr;
		parseArguments(argc, argv, "oiz", &bytes, &count, &type);
		if (!RB_TYPE_P(bytes, T_STRING))
			throw ScriptError(rb_eTypeError, "wrong argument type %s (expected String)", rb_obj_classname(bytes));
		// The count comes from the script: never read past the String it names.
		if (count < 0 || count > RSTRING_LEN(bytes))
			throw ScriptError(rb_eArgError, "byte count %d out of range (String has %ld bytes)", count,
			                  RSTRING_LEN(bytes));
		bitmap = new Bitmap(RSTRING_PTR(bytes), count, type);
	}
	else
		wrongArgumentCount(argc, 3);
	setPrivateData(self, bitmap);
	attachNewFont(self, bitmap);
	return self;
}

// Runs for dup and clone. The type of the source and the state of self are checked before anything
// is created, so a refused copy leaves self as it was.
RB_METHOD(bitmapInitializeCopy)
{
	if (argc != 1)
		wrongArgumentCount(argc, 1);
	const VALUE source = argv[0];
	// Copying an object onto itself is a no-op, and has to return before the test below, which
	// would report it as already initialized.
	if (source == self)
		return self;
	const Bitmap &original = bitmapArgument(source);
	if (RTYPEDDATA_DATA(self))
		throw ScriptError(rb_eTypeError, "already initialized Bitmap");
	rb_obj_init_copy(self, source);
	Bitmap *bitmap = new Bitmap(original);
	setPrivateData(self, bitmap);
	// Ruby has already copied the instance variables of the source, so "font" still names the Font
	// object of the source here. This replaces it with one that belongs to self.
	attachNewFont(self, bitmap);
	// Only now does the new font take over the settings of the source; the Font objects remain
	// two.
	bitmap->setFont(original.font());
	return self;
}

// -- queries and drawing --------------------------------------------------------------------------

RB_METHOD(bitmapWidth) { return toRuby(bitmapOf(self)->width()); }
RB_METHOD(bitmapHeight) { return toRuby(bitmapOf(self)->height()); }
// Builds a new Rect object on each call, so two calls never return the same one.
RB_METHOD(bitmapRect) { return wrapRect(new Rect(bitmapOf(self)->rect())); }

RB_METHOD(bitmapBlt)
{
	// An omitted opacity stays at 255; the source rectangle has no default and must be given.
	int x = 0, y = 0, opacity = 255;
	VALUE source = Qnil, sourceRect = Qnil;
	parseArguments(argc, argv, "iioo|i", &x, &y, &source, &sourceRect, &opacity);
	bitmapOf(self)->blt(x, y, bitmapArgument(source), rectArgument(sourceRect), opacity);
	return self;
}

RB_METHOD(bitmapStretchBlt)
{
	VALUE destination = Qnil, source = Qnil, sourceRect = Qnil;
	int opacity = 255;
	parseArguments(argc, argv, "ooo|i", &destination, &source, &sourceRect, &opacity);
	bitmapOf(self)->stretchBlt(rectArgument(destination), bitmapArgument(source), rectArgument(sourceRect), opacity);
	return self;
}

RB_METHOD(bitmapFillRect)
{
	IntRect rect;
	VALUE color = Qnil;
	// Two arguments mean a Rect and a Color. Any other number goes to the form with four integers
	// and a Color, and parseArguments deals with a count that doesn't fit.
	if (argc == 2)
	{
		VALUE rectValue = Qnil;
		parseArguments(argc, argv, "oo", &rectValue, &color);
		rect = rectArgument(rectValue);
	}
	else
		parseArguments(argc, argv, "iiiio", &rect.x, &rect.y, &rect.width, &rect.height, &color);
	bitmapOf(self)->fillRect(rect, colorArgument(color).norm());
	return self;
}

RB_METHOD(bitmapGradientFillRect)
{
	IntRect rect;
	VALUE color1 = Qnil, color2 = Qnil;
	bool vertical = false;
	if (argc == 3 || argc == 4)
	{
		VALUE rectValue = Qnil;
		parseArguments(argc, argv, "ooo|b", &rectValue, &color1, &color2, &vertical);
		rect = rectArgument(rectValue);
	}
	else
		parseArguments(argc, argv, "iiiioo|b", &rect.x, &rect.y, &rect.width, &rect.height, &color1, &color2,
		               &vertical);
	bitmapOf(self)->gradientFillRect(rect, colorArgument(color1).norm(), colorArgument(color2).norm(), vertical);
	return self;
}

RB_METHOD(bitmapClearRect)
{
	IntRect rect;
	if (argc == 1)
	{
		VALUE rectValue = Qnil;
		parseArguments(argc, argv, "o", &rectValue);
		rect = rectArgument(rectValue);
	}
	else
		parseArguments(argc, argv, "iiii", &rect.x, &rect.y, &rect.width, &rect.height);
	bitmapOf(self)->clearRect(rect);
	return self;
}

RB_METHOD(bitmapClear)
{
	bitmapOf(self)->clear();
	return self;
}

RB_METHOD(bitmapGetPixel)
{
	int x = 0, y = 0;
	parseArguments(argc, argv, "ii", &x, &y);
	// The Color is a detached copy: no changed handler is connected here, so altering it leaves
	// the bitmap alone, unlike a Color taken from a ColorArray.
	return wrapColor(new Color(bitmapOf(self)->getPixel(x, y)));
}

RB_METHOD(bitmapSetPixel)
{
	int x = 0, y = 0;
	VALUE color = Qnil;
	parseArguments(argc, argv, "iio", &x, &y, &color);
	bitmapOf(self)->setPixel(x, y, colorArgument(color));
	return self;
}

RB_METHOD(bitmapHueChange)
{
	int degrees = 0;
	parseArguments(argc, argv, "i", &degrees);
	bitmapOf(self)->hueChange(degrees);
	return self;
}

// Returns nil, as radial_blur does, where the drawing methods above return self; calls can't be
// chained on it.
RB_METHOD(bitmapBlur)
{
	bitmapOf(self)->blur();
	return Qnil;
}

RB_METHOD(bitmapRadialBlur)
{
	int angle = 0, division = 0;
	parseArguments(argc, argv, "ii", &angle, &division);
	bitmapOf(self)->radialBlur(angle, division);
	return Qnil;
}

// Versions 2 and 3 draw any object as its to_s; the String stays referenced on the stack while
// its bytes are used.
const char *textOf(VALUE &holder)
{
	// The converted String replaces the caller's value in holder. That variable is what the caller
	// guards, so a temporary String made by to_s lives as long as the pointer returned below.
	holder = protectedCall([&] { return rb_obj_as_string(holder); });
	protectedCall([&] {
		StringValueCStr(holder); // a NUL inside the text raises here
		return Qnil;
	});
	// Read only after StringValueCStr, which may move the bytes to add the terminating NUL.
	return RSTRING_PTR(holder);
}

RB_METHOD(bitmapDrawText)
{
	IntRect rect;
	const char *text = nullptr;
	VALUE textValue = Qnil;
	int align = 0;
	const bool anyObject = g_apiVersion >= 2;
	if (argc == 2 || argc == 3)
	{
		VALUE rectValue = Qnil;
		if (anyObject)
			parseArguments(argc, argv, "oo|i", &rectValue, &textValue, &align);
		else
			parseArguments(argc, argv, "oz|i", &rectValue, &text, &align);
		rect = rectArgument(rectValue);
	}
	else if (anyObject)
		parseArguments(argc, argv, "iiiio|i", &rect.x, &rect.y, &rect.width, &rect.height, &textValue, &align);
	else
		parseArguments(argc, argv, "iiiiz|i", &rect.x, &rect.y, &rect.width, &rect.height, &text, &align);
	if (anyObject)
		text = textOf(textValue);
	bitmapOf(self)->drawText(rect, text, align);
	RB_GC_GUARD(textValue);
	return self;
}

RB_METHOD(bitmapTextSize)
{
	const char *text = nullptr;
	VALUE textValue = Qnil;
	if (g_apiVersion >= 2)
	{
		parseArguments(argc, argv, "o", &textValue);
		text = textOf(textValue);
	}
	else
		parseArguments(argc, argv, "z", &text);
	const IntRect size = bitmapOf(self)->textSize(text);
	RB_GC_GUARD(textValue);
	return wrapRect(new Rect(size));
}

RB_METHOD(bitmapSavePng)
{
	const char *path = nullptr;
	parseArguments(argc, argv, "z", &path);
	bitmapOf(self)->savePng(path);
	return self;
}

// Returns the Font object made by attachNewFont, the same one each time, rather than wrapping the
// native font anew.
RB_METHOD(bitmapFont)
{
	if (bitmapOf(self)->isDisposed())
		raiseDisposedError(self);
	return rb_iv_get(self, "font");
}

// Passes the given font to the bitmap but leaves the "font" variable alone: after b.font = f,
// b.font still returns the bitmap's own Font object, not f. The assigned value is returned as Ruby
// setters do.
RB_METHOD(bitmapSetFont)
{
	checkSetterArgs(argc);
	Bitmap *bitmap = bitmapOf(self);
	bitmap->checkDisposed();
	bitmap->setFont(*getPrivateDataCheck<Font>(argv[0], FontType));
	return argv[0];
}

// -- ColorArray -----------------------------------------------------------------------------------

// What a ColorArray and the Colors taken from it share: the bitmap, forgotten the moment it is
// disposed or destroyed, so a Color kept past process_color can never write into freed pixels.
struct ColorArrayCell
{
	// Null once the bitmap has announced its disposal; the cell doesn't own it.
	Bitmap *bitmap;
	sigc::connection watch;

	explicit ColorArrayCell(Bitmap *b) : bitmap(b)
	{
		// The handler captures this, so the cell must stay at one address (hence no copying) and
		// must disconnect in its destructor, or a later signal would write into a freed cell.
		watch = b->disposed.connect([this] { bitmap = nullptr; });
	}
	~ColorArrayCell() { watch.disconnect(); }
	ColorArrayCell(const ColorArrayCell &) = delete;
	ColorArrayCell &operator=(const ColorArrayCell &) = delete;

	// For calls that must fail on a dead bitmap. The write-back handler in colorArrayGet tests the
	// same two conditions itself, because there the write is dropped silently instead.
	Bitmap &get() const
	{
		if (!bitmap || bitmap->isDisposed())
			throw Exception(Exception::ZEPHError, "disposed %s", "bitmap");
		return *bitmap;
	}
};

using CellHandle = std::shared_ptr<ColorArrayCell>;

// Deletes the heap-allocated handle, not the cell: Colors still holding a copy keep the cell
// alive.
void colorArrayFree(void *p) { delete static_cast<CellHandle *>(p); }
DEF_TYPE_FULL(ColorArrayType, "ColorArray", colorArrayFree);

const CellHandle &cellOf(VALUE self) { return *getPrivateData<CellHandle>(self); }

// The low 8 bits of the value's integer part, as a script assigning 300 to a channel expects
// (44); values beyond the int range or NaN give 0 rather than an undefined conversion.
uint8_t lowByte(double value)
{
	// Written as a negated range test because comparisons with NaN are false, so NaN ends up here
	// too.
	if (!(value > -2147483648.0 && value < 2147483648.0))
		return 0;
	// The fraction is cut first, then the value wraps modulo 256: 300.7 becomes 300 and then 44,
	// and -1 becomes 255.
	return static_cast<uint8_t>(static_cast<int64_t>(value) & 0xFF);
}

// Turns a row-by-row pixel index into an address. With a width of 10, index 23 is row 2, column 3,
// that is 2 * pitch + 12 bytes from the start. The pitch is used since a row may be longer than
// its pixels. The index must already be checked, and the width must not be 0.
uint8_t *pixelAddress(SDL_Surface *surface, int index)
{
	return static_cast<uint8_t *>(surface->pixels) + size_t(index / surface->w) * surface->pitch +
	       size_t(index % surface->w) * 4;
}

// The cache stores R, G, B, A in memory order (ABGR8888), so bytes go in directly.
void storePixel(SDL_Surface *surface, int index, const Color &color)
{
	uint8_t *p = pixelAddress(surface, index);
	p[0] = lowByte(color.red());
	p[1] = lowByte(color.green());
	p[2] = lowByte(color.blue());
	p[3] = lowByte(color.alpha());
}

int pixelCount(const Bitmap &bitmap) { return bitmap.width() * bitmap.height(); }

// Returns the index so that it can be used inside a call. Negative values are refused, not counted
// from the end as in a Ruby Array.
int checkedIndex(const Bitmap &bitmap, int index)
{
	if (index < 0 || index >= pixelCount(bitmap))
		throw ScriptError(rb_eIndexError, "index %d outside of %d pixels", index, pixelCount(bitmap));
	return index;
}

RB_METHOD(colorArraySize)
{
	Bitmap &bitmap = cellOf(self)->get();
	bitmap.pixelSurface();
	return toRuby(pixelCount(bitmap));
}

// Returns a Color that stays tied to its pixel: it remembers the index, and its changed handler
// stores the new channels into the surface. The handler doesn't upload; for changes made inside
// the process_color block, bitmapProcessColor does that once at the end.
RB_METHOD(colorArrayGet)
{
	if (argc < 1)
		throw ScriptError(rb_eArgError, "wrong number of arguments");
	int index = 0;
	parseArguments(argc, argv, "i", &index);
	const CellHandle &cell = cellOf(self);
	Bitmap &bitmap = cell->get();
	SDL_Surface *surface = bitmap.pixelSurface();
	// Must come before pixelAddress, which does no bounds check of its own.
	checkedIndex(bitmap, index);
	const uint8_t *p = pixelAddress(surface, index);
	// Held by a unique_ptr until wrapColor takes it, so an exception while connecting the handler
	// doesn't leak it.
	auto color = std::make_unique<Color>(p[0], p[1], p[2], p[3]);
	color->setPixelIndex(index);
	// Writes the colour back whenever the script changes it. The Color holds the cell, never the
	// bitmap: once the bitmap is gone the write is dropped.
	color->changed.connect([cell](const Color &c) {
		if (!cell->bitmap || cell->bitmap->isDisposed())
			return;
		Bitmap &target = *cell->bitmap;
		// The position is read from the Color at the time of the change and checked again, as it
		// may no longer fit the bitmap.
		const int at = c.pixelIndex();
		if (at < 0 || at >= pixelCount(target))
			return;
		storePixel(target.pixelSurface(), at, c);
	});
	return wrapColor(color.release());
}

RB_METHOD(colorArraySet)
{
	if (argc < 2)
		throw ScriptError(rb_eArgError, "wrong number of arguments");
	int index = 0;
	VALUE color = Qnil;
	parseArguments(argc, argv, "io", &index, &color);
	Bitmap &bitmap = cellOf(self)->get();
	SDL_Surface *surface = bitmap.pixelSurface();
	// Index and colour are both validated while the arguments are evaluated, so a bad one raises
	// before any byte changes.
	storePixel(surface, checkedIndex(bitmap, index), colorArgument(color));
	// Unlike a change through a Color from [], an assignment uploads at once, each time.
	bitmap.uploadSurface(false);
	return self;
}

// The String and pixel count of load_data / save_data, checked against both the String and the
// bitmap so that nothing outside either is touched.
size_t checkedByteCount(VALUE string, int count, const Bitmap &bitmap)
{
	if (!RB_TYPE_P(string, T_STRING))
		throw ScriptError(rb_eTypeError, "wrong argument type %s (expected String)", rb_obj_classname(string));
	if (count < 0 || count > pixelCount(bitmap) || int64_t(count) * 4 > RSTRING_LEN(string))
		throw ScriptError(rb_eArgError, "pixel count %d out of range", count);
	return size_t(count) * 4;
}

RB_METHOD(colorArrayLoadData)
{
	VALUE string = Qnil;
	int count = 0;
	parseArguments(argc, argv, "oi", &string, &count);
	Bitmap &bitmap = cellOf(self)->get();
	SDL_Surface *surface = bitmap.pixelSurface();
	const size_t bytes = checkedByteCount(string, count, bitmap);
	// A count of 0 copies nothing, yet the upload below still runs.
	if (bytes)
		memcpy(surface->pixels, RSTRING_PTR(string), bytes);
	bitmap.uploadSurface(false);
	return self;
}

// Fills the caller's String in place from the first pixel on. The String is never grown: it must
// already hold count * 4 bytes, and bytes beyond those keep their value.
RB_METHOD(colorArraySaveData)
{
	VALUE string = Qnil;
	int count = 0;
	parseArguments(argc, argv, "oi", &string, &count);
	Bitmap &bitmap = cellOf(self)->get();
	SDL_Surface *surface = bitmap.pixelSurface();
	const size_t bytes = checkedByteCount(string, count, bitmap);
	// Frozen strings raise; a string sharing its bytes with another gets its own copy first.
	protectedCall([string] {
		// Has to precede RSTRING_PTR, since unsharing can move the bytes to a new buffer.
		rb_str_modify(string);
		return Qnil;
	});
	if (bytes)
		memcpy(RSTRING_PTR(string), surface->pixels, bytes);
	return self;
}

RB_METHOD(bitmapProcessColor)
{
	if (!rb_block_given_p())
		throw ScriptError(rb_eArgError, "tried to create Proc object without a block");
	const VALUE block = protectedCall([] { return rb_block_proc(); });
	Bitmap *bitmap = bitmapOf(self);
	bitmap->checkDisposed();
	const VALUE klass = rb_const_get(rb_cObject, rb_intern("ColorArray"));
	VALUE colors =
	    rb_data_typed_object_wrap(klass, new CellHandle(std::make_shared<ColorArrayCell>(bitmap)), &ColorArrayType);
	protectedCall([&] { return rb_proc_call(block, rb_ary_new_from_args(1, colors)); });
	if (!bitmap->isDisposed())
		bitmap->uploadSurface(false);
	RB_GC_GUARD(colors);
	return self;
}
} // namespace

void bitmapBindingInit()
{
	const VALUE klass = defineClass<&BitmapType>("Bitmap");
	defineDisposeFamily<Bitmap>(klass);
	defineMethod<bitmapInitialize>(klass, "initialize");
	defineMethod<bitmapInitializeCopy>(klass, "initialize_copy");
	defineMethod<bitmapWidth>(klass, "width");
	defineMethod<bitmapHeight>(klass, "height");
	defineMethod<bitmapRect>(klass, "rect");
	defineMethod<bitmapBlt>(klass, "blt");
	defineMethod<bitmapStretchBlt>(klass, "stretch_blt");
	defineMethod<bitmapFillRect>(klass, "fill_rect");
	defineMethod<bitmapGradientFillRect>(klass, "gradient_fill_rect");
	defineMethod<bitmapClearRect>(klass, "clear_rect");
	defineMethod<bitmapClear>(klass, "clear");
	defineMethod<bitmapGetPixel>(klass, "get_pixel");
	defineMethod<bitmapSetPixel>(klass, "set_pixel");
	defineMethod<bitmapHueChange>(klass, "hue_change");
	defineMethod<bitmapBlur>(klass, "blur");
	defineMethod<bitmapRadialBlur>(klass, "radial_blur");
	defineMethod<bitmapDrawText>(klass, "draw_text");
	defineMethod<bitmapTextSize>(klass, "text_size");
	defineMethod<bitmapSavePng>(klass, "save_png");
	defineMethod<bitmapProcessColor>(klass, "process_color");
	defineMethod<bitmapFont>(klass, "font");
	defineMethod<bitmapSetFont>(klass, "font=");

	// Given no initialize: usable instances come from process_color, which finds the class by this
	// name and wraps the cell itself.
	const VALUE colorArray = defineClass<&ColorArrayType>("ColorArray");
	defineMethod<colorArraySize>(colorArray, "size");
	defineMethod<colorArrayGet>(colorArray, "[]");
	defineMethod<colorArraySet>(colorArray, "[]=");
	defineMethod<colorArrayLoadData>(colorArray, "load_data");
	defineMethod<colorArraySaveData>(colorArray, "save_data");
}

VALUE wrapBitmap(Bitmap *bitmap)
{
	const VALUE klass = rb_const_get(rb_cObject, rb_intern("Bitmap"));
	const VALUE object = rb_data_typed_object_wrap(klass, bitmap, &BitmapType);
	// Wrapping skips initialize, so the font must be attached here, or the font getter would
	// return nil.
	attachNewFont(object, bitmap);
	return object;
}
