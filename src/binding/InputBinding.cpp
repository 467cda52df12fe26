// The script modules Input and Mouse: module functions over the engine's one Input object.
#include "binding/BindingInit.h"

#include "binding/BindingUtil.h"
#include "binding/BitmapBinding.h"
#include "binding/ScriptData.h"
#include "binding/ValueTypeBinding.h"
#include "core/EngineState.h"
#include "core/input/Input.h"
#include "render/bitmap/Bitmap.h"
#include "render/value/Rect.h"

#include <climits>
#include <string>
#include <vector>

namespace
{
// Exposes one engine Input object to scripts as stateless module functions, so each call fetches
// it here through g_state, which must be set before a script calls in. A call passes through three
// steps: arguments become plain C++ values, one Input method runs, and its result becomes a Ruby
// value. Button names go through hashes that the two init functions at the end build and store in
// scriptData; the button queries read them back on each call. Text typed by the user is read under
// Input::TextLock, and Ruby strings are made only after that lock is released.
Input &input() { return g_state->input(); }

// Button constants of Input, in definition order.
struct ButtonConstant
{
	const char *name;
	int code;
};
constexpr ButtonConstant InputButtons[] = {
    {"DOWN", ButtonDown}, {"LEFT", ButtonLeft}, {"RIGHT", ButtonRight}, {"UP", ButtonUp},     {"A", ButtonA},
    {"B", ButtonB},       {"C", ButtonC},       {"X", ButtonX},         {"Y", ButtonY},       {"Z", ButtonZ},
    {"L", ButtonL},       {"R", ButtonR},       {"SHIFT", ButtonShift}, {"CTRL", ButtonCtrl}, {"ALT", ButtonAlt},
    {"F5", ButtonF5},     {"F6", ButtonF6},     {"F7", ButtonF7},       {"F8", ButtonF8},     {"F9", ButtonF9},
};
constexpr ButtonConstant MouseButtons[] = {{"L", 1}, {"M", 2}, {"R", 3}};

// Called before argv is read, since argv[0] is valid only when at least one argument came. It
// throws a C++ exception, so the frames above it unwind normally.
void checkArgumentCount(int argc, int expected)
{
	if (argc != expected)
		throw ScriptError(rb_eArgError, "wrong number of arguments (%d for %d)", argc, expected);
}

// An Integer as the engine's int: values beyond int saturate, so they stay out of every range
// instead of wrapping into a valid code.
int clampToInt(long value) { return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value); }

int integerArgument(VALUE value)
{
	if (FIXNUM_P(value))
		return clampToInt(FIX2LONG(value));
	// rb_big_sign is nonzero for a positive value, so 2**70 gives INT_MAX and -(2**70) gives
	// INT_MIN.
	return rb_big_sign(value) ? INT_MAX : INT_MIN; // a Bignum lies beyond every code
}

// Looks a key up in a button-code hash; names it does not hold give 0.
int lookupCode(VALUE hash, VALUE key)
{
	// A nil table counts as one that holds no names.
	if (NIL_P(hash))
		return 0;
	// Hashing or comparing a key may run script code that raises; protectedCall turns that into a
	// C++ exception. The Qnil default makes a missing name fail the FIXNUM_P test below and so
	// give 0.
	const VALUE code = protectedCall([&] { return rb_hash_lookup2(hash, key, Qnil); });
	return FIXNUM_P(code) ? int(FIX2LONG(code)) : 0;
}

VALUE inputCodes() { return scriptData()->get(ScriptData::InputButtonCodes); }
VALUE mouseCodes() { return scriptData()->get(ScriptData::MouseButtonCodes); }

// An Input button: an Integer; in version 3 also a Symbol or String naming a constant.
int inputButton(VALUE value)
{
	if (RB_INTEGER_TYPE_P(value))
		return integerArgument(value);
	// The hash is keyed by Strings, so a Symbol is converted first: :A becomes "A", which finds
	// ButtonA.
	if (g_apiVersion == 3 && SYMBOL_P(value))
		return lookupCode(inputCodes(), rb_sym2str(value));
	if (RB_TYPE_P(value, T_STRING))
		return lookupCode(inputCodes(), value); // the hash exists in version 3 only
	// Other types, such as nil or a Float, give 0 like an unknown name; they do not raise.
	return 0;
}

// A Mouse button: an Integer or one of the Symbols :L, :M, :R.
int mouseButton(int argc, VALUE *argv)
{
	// The count is checked here because mouseButtonQuery passes its arguments on unchecked.
	checkArgumentCount(argc, 1);
	const VALUE value = argv[0];
	if (RB_INTEGER_TYPE_P(value))
		return integerArgument(value);
	// These keys are Symbols and no branch takes Strings: :R gives 3, while "R" falls through to
	// 0.
	if (SYMBOL_P(value))
		return lookupCode(mouseCodes(), value);
	return 0;
}

// The interpreter's own wording for a value of the wrong type.
const char *typeNameOf(VALUE value)
{
	// The three special values come first because rb_obj_classname would name their classes: nil
	// would read as "NilClass" in the message.
	if (NIL_P(value))
		return "nil";
	if (value == Qtrue)
		return "true";
	if (value == Qfalse)
		return "false";
	return rb_obj_classname(value);
}

// The explicit length keeps zero bytes inside the text and allows an empty one.
VALUE utf8String(const std::string &text) { return rb_utf8_str_new(text.data(), long(text.size())); }

// ---- Input ----

RB_METHOD(inputUpdate)
{
	input().update();
	return Qnil;
}

// The Input method is a template argument, so each query becomes a separate function with the
// plain signature that registration needs, and no pointer has to be stored.
template <bool (Input::*Query)(int) const> VALUE inputButtonQuery(int argc, VALUE *argv, VALUE)
{
	checkArgumentCount(argc, 1);
	return toRuby((input().*Query)(inputButton(argv[0])));
}

// Takes a raw scancode instead of a button code, so it bypasses inputButton and its names.
template <bool (Input::*Query)(int) const> VALUE inputKeyQuery(int argc, VALUE *argv, VALUE)
{
	int scancode = 0;
	parseArguments(argc, argv, "i", &scancode);
	return toRuby((input().*Query)(scancode));
}

template <int (Input::*Value)() const> VALUE inputValue(int, VALUE *, VALUE) { return toRuby((input().*Value)()); }

RB_METHOD(inputGetKeyName)
{
	int scancode = 0;
	parseArguments(argc, argv, "i", &scancode);
	return utf8String(input().getKeyName(scancode));
}

RB_METHOD(inputGetKeysFromFlag)
{
	checkArgumentCount(argc, 1);
	std::vector<int> scancodes;
	// The engine fills the vector first; the Ruby array is then built from it in the same order.
	input().getKeysFromFlag(inputButton(argv[0]), scancodes);
	const VALUE array = rb_ary_new_capa(long(scancodes.size()));
	for (int scancode : scancodes)
		rb_ary_push(array, INT2FIX(scancode));
	return array;
}

RB_METHOD(inputSetKeysFromFlag)
{
	checkArgumentCount(argc, 2);
	const int code = inputButton(argv[0]);
	const VALUE list = argv[1];
	if (!RB_TYPE_P(list, T_ARRAY))
		throw ScriptError(rb_eTypeError, "wrong argument type %s (expected Array)", typeNameOf(list));

	// All elements are converted before the engine is touched, so a list with a bad element raises
	// and leaves the bindings as they were. For example, [4, 5.9] gives 4 and 5, while [4, "x"]
	// changes nothing.
	std::vector<int> scancodes;
	// The length is read each time: a conversion method may change the array.
	for (long i = 0; i < RARRAY_LEN(list); ++i)
	{
		const VALUE element = rb_ary_entry(list, i);
		// A small Integer needs no conversion method, so it skips the protected call.
		if (FIXNUM_P(element))
		{
			scancodes.push_back(clampToInt(FIX2LONG(element)));
			continue;
		}
		// Floats truncate; non-numbers and Integers beyond a long raise.
		long value = 0;
		// NUM2LONG may call the element's to_int or raise. Unprotected, a raise would jump over
		// the destructor of the vector.
		protectedCall([&] {
			value = NUM2LONG(element);
			return Qnil;
		});
		scancodes.push_back(clampToInt(value));
	}
	input().setKeysFromFlag(code, scancodes);
	return Qnil;
}

RB_METHOD(inputGetTextInput) { return toRuby(input().getTextInput()); }

RB_METHOD(inputSetTextInput)
{
	bool start = false;
	VALUE rectObject = Qnil;
	parseArguments(argc, argv, "bo", &start, &rectObject);
	// The Rect only carries four numbers here: the engine receives its position and size, not the
	// object.
	const Rect *rect = getPrivateDataCheck<Rect>(rectObject, RectType);
	input().setTextInput(start, rect->x(), rect->y(), rect->width(), rect->height());
	return toRuby(start);
}

RB_METHOD(inputTextGet)
{
	std::string text;
	{
		// Copying and clearing happen under one lock, so text that arrives between the two steps
		// cannot be lost. The block ends the lock before utf8String, because a Ruby allocation may
		// collect garbage or raise, and a raise would skip the unlock.
		Input::TextLock lock(input());
		text = input().text();
		input().clearText();
	}
	return utf8String(text);
}

RB_METHOD(inputGetTextEditing)
{
	std::string text;
	{
		// Same lock scope as in inputTextGet, but the text is left in place, so repeated calls can
		// return it again.
		Input::TextLock lock(input());
		text = input().getTextEditing();
	}
	return utf8String(text);
}

// The locked counterpart of inputValue, for numbers that describe the text being edited. The value
// is copied out so that toRuby runs after the unlock.
template <int (Input::*Value)() const> VALUE inputLockedValue(int, VALUE *, VALUE)
{
	int value;
	{
		Input::TextLock lock(input());
		value = (input().*Value)();
	}
	return toRuby(value);
}

RB_METHOD(inputClipboard) { return utf8String(input().clipboard()); }

RB_METHOD(inputSetClipboard)
{
	checkSetterArgs(argc);
	VALUE text = argv[0];
	// Converts through to_str where needed and may replace `text` with the converted String, which
	// is why a local is passed and argv[0] stays untouched for the return value.
	protectedCall([&] { return rb_string_value(&text); });
	// The std::string copy guarantees a terminating zero. As a C string is handed on, the text
	// ends at its first zero byte.
	input().setClipboard(std::string(RSTRING_PTR(text), size_t(RSTRING_LEN(text))).c_str());
	return argv[0];
}

// ---- Mouse ----

RB_METHOD(mouseUpdate)
{
	input().updateMouse();
	return Qnil;
}

template <bool (Input::*Query)(int) const> VALUE mouseButtonQuery(int argc, VALUE *argv, VALUE)
{
	return toRuby((input().*Query)(mouseButton(argc, argv)));
}

RB_METHOD(mouseMove) { return toRuby(input().mouseMove()); }
RB_METHOD(mouseVisible) { return toRuby(input().mouseVisible()); }

RB_METHOD(mouseSetVisible)
{
	checkSetterArgs(argc);
	bool visible = false;
	parseArguments(argc, argv, "b", &visible);
	input().setMouseVisible(visible);
	return toRuby(visible);
}

RB_METHOD(mouseSetPos)
{
	int x = 0, y = 0;
	parseArguments(argc, argv, "ii", &x, &y);
	input().setMousePos(x, y);
	return Qnil;
}

RB_METHOD(mouseSetCursor)
{
	VALUE bitmapObject = Qnil;
	int hotX = 0, hotY = 0;
	// The hot spot is optional and defaults to 0, 0.
	parseArguments(argc, argv, "o|ii", &bitmapObject, &hotX, &hotY);
	Bitmap *bitmap = getPrivateDataCheck<Bitmap>(bitmapObject, BitmapType);
	// A disposed bitmap throws here, before the cursor changes.
	input().setMouseCursor(bitmap->pixelSurface(), hotX, hotY);
	return Qnil;
}

RB_METHOD(mouseSysCursor)
{
	input().mouseSysCursor();
	return Qnil;
}

void defineInputConstants(VALUE module)
{
	// Outside version 3 the constants are the Integer codes themselves, so no name table is built
	// and inputButton takes the Integer path.
	if (g_apiVersion != 3)
	{
		for (const ButtonConstant &button : InputButtons)
			rb_const_set(module, rb_intern(button.name), INT2FIX(button.code));
		return;
	}
	// Version 3 names buttons by Strings; the hash turns them back into codes.
	const VALUE codes = rb_hash_new();
	for (const ButtonConstant &button : InputButtons)
	{
		// One frozen String serves as both constant and key. Were it mutable, a script could alter
		// Input::C in place, and it would no longer match its entry.
		const VALUE name = rb_obj_freeze(rb_utf8_str_new_cstr(button.name));
		rb_const_set(module, rb_intern(button.name), name);
		rb_hash_aset(codes, name, INT2FIX(button.code));
	}
	// The name has no @, so script syntax cannot reach this variable; it also keeps the hash alive
	// as long as the module. Lookups use the scriptData entry set next.
	rb_iv_set(module, "buttoncodes", codes);
	scriptData()->set(ScriptData::InputButtonCodes, codes);
}

// The same in every version: Mouse::L is the Symbol :L, and the hash maps it to 1.
void defineMouseConstants(VALUE module)
{
	const VALUE codes = rb_hash_new();
	for (const ButtonConstant &button : MouseButtons)
	{
		const VALUE symbol = ID2SYM(rb_intern(button.name));
		rb_const_set(module, rb_intern(button.name), symbol);
		rb_hash_aset(codes, symbol, INT2FIX(button.code));
	}
	rb_iv_set(module, "buttoncodes", codes);
	scriptData()->set(ScriptData::MouseButtonCodes, codes);
}
} // namespace

// g_apiVersion must already be set, because defineInputConstants chooses between Integer and
// String constants by it.
void inputBindingInit()
{
	const VALUE module = rb_define_module("Input");
	defineModuleFunction<inputUpdate>(module, "update");
	defineModuleFunction<inputButtonQuery<&Input::press>>(module, "press?");
	defineModuleFunction<inputButtonQuery<&Input::trigger>>(module, "trigger?");
	defineModuleFunction<inputButtonQuery<&Input::repeat>>(module, "repeat?");
	defineModuleFunction<inputKeyQuery<&Input::pressKey>>(module, "press_key?");
	defineModuleFunction<inputKeyQuery<&Input::triggerKey>>(module, "trigger_key?");
	defineModuleFunction<inputKeyQuery<&Input::repeatKey>>(module, "repeat_key?");
	defineModuleFunction<inputValue<&Input::dir4>>(module, "dir4");
	defineModuleFunction<inputValue<&Input::dir8>>(module, "dir8");
	defineModuleFunction<inputValue<&Input::recentPressed>>(module, "recent_pressed");
	defineModuleFunction<inputValue<&Input::recentTriggered>>(module, "recent_triggered");
	defineModuleFunction<inputValue<&Input::recentRepeated>>(module, "recent_repeated");
	defineModuleFunction<inputGetKeyName>(module, "get_key_name");
	defineModuleFunction<inputGetKeysFromFlag>(module, "get_keys_from_flag");
	defineModuleFunction<inputSetKeysFromFlag>(module, "set_keys_from_flag");
	defineModuleFunction<inputGetTextInput>(module, "get_text_input");
	defineModuleFunction<inputSetTextInput>(module, "set_text_input");
	defineModuleFunction<inputTextGet>(module, "text_get");
	defineModuleFunction<inputGetTextEditing>(module, "get_text_editing");
	// Text position and length need the locked template; registering them through inputValue would
	// read them without TextLock.
	defineModuleFunction<inputLockedValue<&Input::getTextPos>>(module, "get_text_pos");
	defineModuleFunction<inputLockedValue<&Input::getTextLength>>(module, "get_text_length");
	defineModuleFunction<inputClipboard>(module, "clipboard");
	defineModuleFunction<inputSetClipboard>(module, "clipboard=");
	defineInputConstants(module);
}

// Mouse has no native object of its own; its functions query the same Input instance.
void mouseBindingInit()
{
	const VALUE module = rb_define_module("Mouse");
	defineModuleFunction<mouseUpdate>(module, "update");
	defineModuleFunction<inputValue<&Input::mouseX>>(module, "x");
	defineModuleFunction<inputValue<&Input::mouseY>>(module, "y");
	defineModuleFunction<mouseButtonQuery<&Input::mouseUp>>(module, "up?");
	defineModuleFunction<mouseButtonQuery<&Input::mouseDown>>(module, "down?");
	defineModuleFunction<mouseButtonQuery<&Input::mouseDown>>(module, "click?");
	defineModuleFunction<mouseButtonQuery<&Input::mouseDoubleClick>>(module, "dbl_clk?");
	defineModuleFunction<mouseButtonQuery<&Input::mousePress>>(module, "press?");
	defineModuleFunction<inputValue<&Input::mouseScroll>>(module, "scroll");
	defineModuleFunction<mouseMove>(module, "move");
	defineModuleFunction<mouseVisible>(module, "visible");
	defineModuleFunction<mouseSetVisible>(module, "visible=");
	defineModuleFunction<mouseSetPos>(module, "set_pos");
	defineModuleFunction<mouseSetCursor>(module, "set_cursor");
	defineModuleFunction<mouseSysCursor>(module, "sys_cursor");
	defineMouseConstants(module);
}
