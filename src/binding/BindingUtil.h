#pragma once
// The rules every script-visible class is bound by.
//
// A Ruby exception is a longjmp: it must never cross a C++ frame that owns anything. So a binding
// body is plain C++ that reports failures by *throwing* (engine `Exception`, `ScriptError`,
// `ScriptInterrupt`), and the one wrapper `bindingCall` turns what it caught into a Ruby exception
// only after every C++ frame of the body is gone. Ruby code that the body calls back into (a
// user's `to_s`, Marshal, a Proc) goes through `protectedCall`, which carries a Ruby exception out
// as a C++ throw and lets the wrapper re-raise it.
//
// A binding file then reads:
//
//   DEF_TYPE(Sprite);
//   RB_METHOD(spriteInitialize) { ...; setPrivateData(self, new Sprite(...)); return self; }
//   RB_METHOD(spriteUpdate) { getPrivateData<Sprite>(self)->update(); return Qnil; }
//   void spriteBindingInit()
//   {
//       VALUE klass = defineClass<&SpriteType>("Sprite");
//       defineMethod<spriteInitialize>(klass, "initialize");
//       defineMethod<spriteUpdate>(klass, "update");
//       defineAttr<Sprite, &Sprite::getX, &Sprite::setX>(klass, "x");   // x and x=
//   }
//
// and initBindings (BindingInit.cpp) calls spriteBindingInit() at its place in the order.
#include <ruby.h>

#include "core/base/Exception.h"

#include <concepts>
#include <cstdio>
#include <type_traits>
#include <utility>

// Signature of every binding method: argument count, argument array, receiver.
using BindingFn = VALUE (*)(int argc, VALUE *argv, VALUE self);
#define RB_METHOD(name) \
	static VALUE name([[maybe_unused]] int argc, [[maybe_unused]] VALUE *argv, [[maybe_unused]] VALUE self)

// A Ruby exception that a binding body wants raised once its C++ frames are gone: either a class
// with a message, or (klass == Qundef) an exception object caught by `protectedCall`, which is kept
// in a GC-visible slot until it is raised.
struct ScriptError
{
	VALUE klass;
	char msg[512];
	// A non-local exit other than a raise (throw, break) caught by rb_protect: it goes on with
	// rb_jump_tag, and the interpreter keeps its state meanwhile.
	int jumpTag = 0;

	ScriptError(VALUE klass, const char *format, ...) __attribute__((format(printf, 3, 4)));
	// Takes over what rb_protect caught with `state`: the exception ($!, then cleared), or the
	// non-local exit.
	static ScriptError fromProtect(int state);
	// Carries an exception object (kept alive until raised or dropped).
	static ScriptError carrying(VALUE exception);
	// The exception object this describes, made now (for callers that report rather than raise);
	// nil for a non-local exit, which is then dropped.
	VALUE toException() const;

private:
	ScriptError() = default;
};

// Terminate and reset requests found at a check point; the wrapper raises `SystemExit` or the reset
// class. Declared beside the host so that engine code can throw it without seeing Ruby.
#include "binding/ScriptHost.h"

// Never returns: raises the Ruby class mapped from the exception's kind. Call it only from a frame
// that owns no C++ objects (the wrapper does this for every binding).
[[noreturn]] void raiseFromException(const Exception &e);
// Throws the engine error "disposed <word>", word = the receiver's data type name with a lower-case
// first letter ("disposed bitmap"). The wrapper raises it as ZEPHError.
[[noreturn]] void raiseDisposedError(VALUE self);

// -- the wrapper ---------------------------------------------------------------------------------

namespace binding_detail
{
// From inside a catch handler: records what to raise for the exception being handled.
void recordCurrentException() noexcept;
// Raises what recordCurrentException recorded.
[[noreturn]] void raisePending();
} // namespace binding_detail

// The function the interpreter calls for a bound method. The body is called directly, so that a small one (an attribute) is inlined here. The raise
// comes after the handler has ended: the interpreter's raise jumps out of this frame, and the
// C++ exception must be gone by then.
template <BindingFn F> VALUE bindingCall(int argc, VALUE *argv, VALUE self)
{
	try
	{
		return F(argc, argv, self);
	}
	catch (...)
	{
		binding_detail::recordCurrentException();
	}
	binding_detail::raisePending();
}

// One line per bound method; every one takes a variable argument list.
template <BindingFn F> void defineMethod(VALUE klass, const char *name)
{
	rb_define_method(klass, name, RUBY_METHOD_FUNC(bindingCall<F>), -1);
}
template <BindingFn F> void defineModuleFunction(VALUE module, const char *name)
{
	rb_define_module_function(module, name, RUBY_METHOD_FUNC(bindingCall<F>), -1);
}
template <BindingFn F> void defineClassMethod(VALUE klass, const char *name)
{
	rb_define_singleton_method(klass, name, RUBY_METHOD_FUNC(bindingCall<F>), -1);
}

// Whether what rb_protect caught (its `state`) is an exception in $!: a raise or a fatal error,
// not a throw, break or other non-local exit.
inline bool jumpCarriesException(int state) { return state == 6 || state == 8; }

// After the interpreter jumped out of frames (a raise caught by rb_protect): tells the address
// sanitizer, where there is one, that the stack it skipped holds no live objects any more.
void forgetSkippedFrames();

// Runs Ruby code from C++ under rb_protect; a Ruby exception comes out as a thrown `ScriptError`
// (with $! cleared), so C++ destructors still run.
namespace binding_detail
{
template <typename F> VALUE protectTrampoline(VALUE arg) { return (*reinterpret_cast<F *>(arg))(); }
} // namespace binding_detail
template <typename F> VALUE protectedCall(F &&fn)
{
	using Fn = std::remove_reference_t<F>;
	int state = 0;
	VALUE result = rb_protect(binding_detail::protectTrampoline<Fn>, reinterpret_cast<VALUE>(&fn), &state);
	if (state)
	{
		forgetSkippedFrames();
		throw ScriptError::fromProtect(state);
	}
	return result;
}

// The interpreter's top-level object (`main`), the receiver of the game's scripts and the prelude.
VALUE topLevelSelf();

// -- typed data ----------------------------------------------------------------------------------

// Free functions of the data types; each tolerates null.
template <class C> void freeInstance(void *p) { delete static_cast<C *>(p); }

// One typed-data type per native class, named after the script-visible class, without mark or
// size function:  DEF_TYPE(Sprite);  or  DEF_TYPE_CUSTOMFREE(Font, fontFree);  (the name is the
// type's), and  DEF_TYPE_NAMED(WindowQoType, "Window", WindowQo)  where the script name differs.
#define DEF_TYPE_FULL(var, name, freeFn) \
	const rb_data_type_t var = {name, {nullptr, freeFn, nullptr, nullptr, {nullptr}}, nullptr, nullptr, 0}
#define DEF_TYPE(Klass) DEF_TYPE_FULL(Klass##Type, #Klass, freeInstance<Klass>)
#define DEF_TYPE_NAMED(var, name, Klass) DEF_TYPE_FULL(var, name, freeInstance<Klass>)
#define DEF_TYPE_CUSTOMFREE(Klass, freeFn) DEF_TYPE_FULL(Klass##Type, #Klass, freeFn)

// Allocation function: an object of the class wrapping no native object yet.
template <const rb_data_type_t *Type> VALUE classAllocate(VALUE klass)
{
	return rb_data_typed_object_wrap(klass, nullptr, Type);
}
// Defines class `name` (under Object unless `outer` is given) with the allocation function of its
// type:  VALUE klass = defineClass<&SpriteType>("Sprite");
template <const rb_data_type_t *Type> VALUE defineClass(const char *name, VALUE super = rb_cObject, VALUE outer = Qnil)
{
	VALUE klass = NIL_P(outer) ? rb_define_class(name, super) : rb_define_class_under(outer, name, super);
	rb_define_alloc_func(klass, classAllocate<Type>);
	return klass;
}

// The receiver's native object. A receiver without one (`Sprite.allocate.x`, a subclass whose
// initialize skipped super, a `dup`) gets the disposed error instead of a crash.
[[noreturn]] void receiverDataMissing(VALUE self);
inline void *receiverData(VALUE self)
{
	// Inline: every attribute a script reads or sets passes here.
	if (RB_TYPE_P(self, T_DATA) && RTYPEDDATA_P(self)) [[likely]]
		if (void *p = RTYPEDDATA_DATA(self)) [[likely]]
			return p;
	receiverDataMissing(self);
}
template <class C> C *getPrivateData(VALUE self) { return static_cast<C *>(receiverData(self)); }
// The native object of an argument that must be of `type` (or a subclass); TypeError otherwise,
// with the interpreter's own wording; a null native object gives the disposed error.
void *argumentData(VALUE obj, const rb_data_type_t &type);
template <class C> C *getPrivateDataCheck(VALUE obj, const rb_data_type_t &type)
{
	return static_cast<C *>(argumentData(obj, type));
}
// Stores the native object made by `initialize`.
inline void setPrivateData(VALUE self, void *p) { RTYPEDDATA_DATA(self) = p; }

// -- argument parsing ----------------------------------------------------------------------------

namespace binding_detail
{
enum class Dest : char
{
	Int = 'i',
	Double = 'f',
	Bool = 'b',
	CStr = 'z',
	Value = 'o' // an ID is a VALUE-sized integer too
};
struct Target
{
	Dest kind;
	void *ptr;
};
inline Target target(int *p) { return {Dest::Int, p}; }
inline Target target(double *p) { return {Dest::Double, p}; }
inline Target target(bool *p) { return {Dest::Bool, p}; }
inline Target target(const char **p) { return {Dest::CStr, p}; }
inline Target target(VALUE *p) { return {Dest::Value, p}; }
int parseArgumentList(int argc, VALUE *argv, const char *format, const Target *targets, int count);
} // namespace binding_detail

// Reads arguments by a specifier string and fills the destinations; returns how many arguments
// were read. Specifiers: i (int), f (double), b (bool), z (const char*), s (const char*, then
// int length), S (the String VALUE), n (ID of a Symbol), o (any VALUE); after "|" the rest is
// optional and untouched destinations keep the caller's defaults. Extra arguments are ignored.
// The destinations' types are checked against the specifiers (a mismatch is a fatal error).
template <typename... Dests> int parseArguments(int argc, VALUE *argv, const char *format, Dests *...dests)
{
	using namespace binding_detail;
	const Target targets[] = {target(dests)..., {Dest::Value, nullptr}};
	return parseArgumentList(argc, argv, format, targets, sizeof...(dests));
}

// Ranges of the specifiers "i" and "f" for Integers: the 31-bit range that scripts can rely on
// on every platform (Ruby's own immediates are wider here).
inline constexpr long long kScriptIntMin = -1073741824LL;
inline constexpr long long kScriptIntMax = 1073741823LL;

// -- attribute setters and conversions -----------------------------------------------------------

// Every setter takes exactly one argument: ArgumentError "wrong number of arguments (N for 1)".
void checkSetterArgs(int argc);

inline VALUE toRuby(bool v) { return v ? Qtrue : Qfalse; }
inline VALUE toRuby(int v) { return INT2NUM(v); }
inline VALUE toRuby(double v) { return rb_float_new(v); }
inline VALUE toRuby(float v) { return rb_float_new(v); }

namespace binding_detail
{
template <typename T> struct PropertySpec;
template <> struct PropertySpec<int>
{
	static constexpr const char *spec = "i";
	using Read = int;
};
template <> struct PropertySpec<bool>
{
	static constexpr const char *spec = "b";
	using Read = bool;
};
template <> struct PropertySpec<double>
{
	static constexpr const char *spec = "f";
	using Read = double;
};
template <> struct PropertySpec<float>
{
	static constexpr const char *spec = "f";
	using Read = double;
};

template <typename M> struct MemberGetter;
template <class C, typename T> struct MemberGetter<T (C::*)() const>
{
	using Value = T;
};
template <class C, typename T> struct MemberGetter<T (C::*)()>
{
	using Value = T;
};

template <class C, auto Get> VALUE attrGet(int, VALUE *, VALUE self)
{
	return toRuby((getPrivateData<C>(self)->*Get)());
}
// The values a script passes nearly always: an Integer in range, a Float, true or false. They
// are read here directly, as the argument parser would read them; anything else (and every
// error) goes through the parser.
inline bool readPlain(VALUE v, int &out)
{
	if (!FIXNUM_P(v))
		return false;
	const long n = FIX2LONG(v);
	if (n < kScriptIntMin || n > kScriptIntMax)
		return false;
	out = static_cast<int>(n);
	return true;
}
inline bool readPlain(VALUE v, double &out)
{
	if (RB_FLONUM_P(v))
	{
		out = rb_float_value(v);
		return true;
	}
	int n;
	if (!readPlain(v, n))
		return false;
	out = static_cast<double>(n);
	return true;
}
inline bool readPlain(VALUE v, bool &out)
{
	if (v != Qtrue && v != Qfalse)
		return false;
	out = v == Qtrue;
	return true;
}

template <class C, auto Get, auto Set> VALUE attrSet(int argc, VALUE *argv, VALUE self)
{
	using T = std::decay_t<typename MemberGetter<decltype(Get)>::Value>;
	typename PropertySpec<T>::Read v{};
	if (argc != 1 || !readPlain(argv[0], v))
	{
		checkSetterArgs(argc);
		parseArguments(argc, argv, PropertySpec<T>::spec, &v);
	}
	(getPrivateData<C>(self)->*Set)(static_cast<T>(v));
	return argv[0];
}
} // namespace binding_detail

// A plain int / float / bool property: defines "name" and "name=" over a getter and a setter of
// the native class. The setter follows the setter rule and returns its argument.
template <class C, auto Get, auto Set> void defineAttr(VALUE klass, const char *name)
{
	defineMethod<binding_detail::attrGet<C, Get>>(klass, name);
	char setter[128];
	snprintf(setter, sizeof(setter), "%s=", name);
	defineMethod<binding_detail::attrSet<C, Get, Set>>(klass, setter);
}
