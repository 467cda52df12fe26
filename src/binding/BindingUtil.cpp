#include "binding/BindingUtil.h"

#include "binding/ScriptData.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPH_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ZEPH_ASAN)
#define ZEPH_ASAN 1
#endif
#if defined(ZEPH_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace
{
// The exception object a `ScriptError` carries, in a slot the garbage collector sees: between the
// throw and the raise it lives nowhere else the collector would look.
VALUE g_carried = Qnil;
bool g_carriedRegistered = false;

void carry(VALUE exception)
{
	// The collector is given the slot's address, not its value, so one registration covers
	// whatever is stored later.
	if (!g_carriedRegistered)
	{
		rb_gc_register_address(&g_carried);
		g_carriedRegistered = true;
	}
	// There is one slot: carrying a second exception drops a first that was not yet taken.
	g_carried = exception;
}

VALUE takeCarried()
{
	VALUE v = g_carried;
	// Emptied so that the slot does not keep a raised exception alive; a second take yields nil.
	g_carried = Qnil;
	return v;
}

// What the wrapper raises once the body's frames are gone. Plain data: nothing to destroy.
struct Pending
{
	enum What
	{
		None,
		Engine, // an engine Exception: kind and message
		Class,  // a Ruby class and message
		Object, // the carried exception object
		Jump,   // a non-local exit to continue
		Interrupt,
	} what = None;
	int jumpTag = 0;
	Exception::Kind kind = Exception::ZEPHError;
	VALUE klass = Qnil;
	ScriptInterrupt::Kind interrupt = ScriptInterrupt::Terminate;
	char msg[512] = {};
};
Pending g_pending;

void copyMessage(const char *text) { snprintf(g_pending.msg, sizeof(g_pending.msg), "%s", text); }

VALUE exceptionClassFor(Exception::Kind kind)
{
	const ScriptData *data = scriptData();
	// Before the script data exists its classes cannot be looked up, so every kind becomes
	// RuntimeError.
	if (!data)
		return rb_eRuntimeError;
	switch (kind)
	{
	case Exception::ZEPHError: return data->get(ScriptData::ZEPHErrorClass);
	case Exception::FileNotFound: return data->get(ScriptData::ENOENTClass);
	case Exception::IOError: return data->get(ScriptData::IOErrorClass);
	case Exception::TypeError: return data->get(ScriptData::TypeErrorClass);
	case Exception::ArgumentError: return data->get(ScriptData::ArgumentErrorClass);
	case Exception::PHYSFSError: return data->get(ScriptData::PHYSFSErrorClass);
	case Exception::SDLError: return data->get(ScriptData::SDLErrorClass);
	}
	return data->get(ScriptData::ZEPHErrorClass);
}
} // namespace

// -- ScriptError ---------------------------------------------------------------------------------

ScriptError::ScriptError(VALUE klass, const char *format, ...) : klass(klass)
{
	va_list ap;
	va_start(ap, format);
	vsnprintf(msg, sizeof(msg), format, ap);
	va_end(ap);
}

ScriptError ScriptError::carrying(VALUE exception)
{
	ScriptError e;
	// Qundef marks that the exception lives in the carried slot and that klass must not be used as
	// a class.
	e.klass = Qundef;
	e.msg[0] = '\0';
	carry(exception);
	return e;
}

ScriptError ScriptError::fromProtect(int state)
{
	// For a throw or break, $! is left alone, since rb_jump_tag later continues from the
	// interpreter's own state; only the tag is kept.
	if (!jumpCarriesException(state))
	{
		ScriptError e;
		e.klass = Qundef;
		e.msg[0] = '\0';
		e.jumpTag = state;
		return e;
	}
	VALUE exc = rb_errinfo();
	// Cleared once read, so the handled exception does not linger in $!; carrying then keeps the
	// object alive.
	rb_set_errinfo(Qnil);
	return carrying(exc);
}

VALUE ScriptError::toException() const
{
	if (jumpTag)
	{
		rb_set_errinfo(Qnil);
		return Qnil;
	}
	// Although const, this empties the carried slot, so a second call would return nil.
	if (klass == Qundef)
		return takeCarried();
	return rb_exc_new_cstr(klass, msg);
}

// -- raising -------------------------------------------------------------------------------------

void raiseFromException(const Exception &e) { rb_raise(exceptionClassFor(e.kind), "%s", e.message()); }

void raiseDisposedError(VALUE self)
{
	const char *name = "object";
	if (RB_TYPE_P(self, T_DATA) && RTYPEDDATA_P(self))
		name = RTYPEDDATA_TYPE(self)->wrap_struct_name;
	char word[64];
	snprintf(word, sizeof(word), "%s", name);
	// The cast matters because tolower is undefined for negative char values. "Bitmap" becomes
	// "bitmap" in the local copy; the type's own name stays untouched.
	word[0] = static_cast<char>(tolower(static_cast<unsigned char>(word[0])));
	throw Exception(Exception::ZEPHError, "disposed %s", word);
}

void forgetSkippedFrames()
{
#if defined(ZEPH_ASAN)
	// The interpreter jumps with a builtin longjmp the sanitizer does not see, so frames it skipped
	// keep their redzones poisoned and later frames at those addresses report false errors.
	__asan_handle_no_return();
	// The skipped frames lay below this one: the stack grows down.
	char here;
	constexpr uintptr_t below = 256 * 1024;
	__asan_unpoison_memory_region(reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(&here) - below), below);
#endif
}

namespace binding_detail
{
void recordCurrentException() noexcept
{
	try
	{
		// Rethrows the exception the caller is handling, so that the clauses below can sort it by
		// type.
		throw;
	}
	catch (const Exception &e)
	{
		g_pending.what = Pending::Engine;
		g_pending.kind = e.kind;
		copyMessage(e.message());
	}
	catch (const ScriptError &e)
	{
		// Tested before klass, because a non-local exit also has klass set to Qundef and would
		// otherwise be taken for a carried object.
		if (e.jumpTag)
		{
			g_pending.what = Pending::Jump;
			g_pending.jumpTag = e.jumpTag;
		}
		else if (e.klass == Qundef)
			g_pending.what = Pending::Object;
		else
		{
			g_pending.what = Pending::Class;
			g_pending.klass = e.klass;
			copyMessage(e.msg);
		}
	}
	catch (const ScriptInterrupt &e)
	{
		g_pending.what = Pending::Interrupt;
		g_pending.interrupt = e.kind;
	}
	catch (const std::bad_alloc &)
	{
		// Caught ahead of std::exception, its base class, so that running out of memory raises
		// NoMemoryError and not an engine error.
		g_pending.what = Pending::Class;
		g_pending.klass = rb_eNoMemError;
		copyMessage("failed to allocate memory");
	}
	catch (const std::exception &e)
	{
		g_pending.what = Pending::Engine;
		g_pending.kind = Exception::ZEPHError;
		copyMessage(e.what());
	}
	catch (...)
	{
		g_pending.what = Pending::Engine;
		g_pending.kind = Exception::ZEPHError;
		copyMessage("unknown engine failure");
	}
}

void raisePending()
{
	forgetSkippedFrames();
	const Pending p = g_pending;
	g_pending = Pending();
	switch (p.what)
	{
	case Pending::Class: rb_raise(p.klass, "%s", p.msg);
	case Pending::Object: rb_exc_raise(takeCarried());
	case Pending::Jump: rb_jump_tag(p.jumpTag);
	case Pending::Interrupt:
		if (p.interrupt == ScriptInterrupt::Terminate)
			rb_raise(rb_eSystemExit, " ");
		rb_raise(scriptData() ? scriptData()->get(ScriptData::ResetClass) : rb_eInterrupt, " ");
	case Pending::Engine:
	case Pending::None: break;
	}
	rb_raise(exceptionClassFor(p.kind), "%s", p.msg);
}
} // namespace binding_detail

VALUE topLevelSelf()
{
	return protectedCall(
	    [] { return rb_funcall(rb_const_get(rb_cObject, rb_intern("TOPLEVEL_BINDING")), rb_intern("receiver"), 0); });
}

// -- typed data ----------------------------------------------------------------------------------

void receiverDataMissing(VALUE self)
{
	if (!RB_TYPE_P(self, T_DATA) || !RTYPEDDATA_P(self))
		throw ScriptError(rb_eTypeError, "wrong receiver type %s", rb_obj_classname(self));
	raiseDisposedError(self);
}

void *argumentData(VALUE obj, const rb_data_type_t &type)
{
	// The type is checked before the data pointer is read, since the read is only valid on a
	// typed-data object.
	if (!rb_typeddata_is_kind_of(obj, &type))
		throw ScriptError(rb_eTypeError, "wrong argument type %s (expected %s)",
		                  NIL_P(obj) ? "nil" : rb_obj_classname(obj), type.wrap_struct_name);
	void *p = RTYPEDDATA_DATA(obj);
	if (!p)
		raiseDisposedError(obj);
	return p;
}

void checkSetterArgs(int argc)
{
	// Methods are registered with a variable argument count, so Ruby does not check it:
	// obj.send(:x=) arrives here with 0.
	if (argc != 1)
		throw ScriptError(rb_eArgError, "wrong number of arguments (%d for %d)", argc, 1);
}

// -- argument parsing ----------------------------------------------------------------------------

namespace binding_detail
{
namespace
{
bool inScriptIntRange(VALUE v)
{
	if (!RB_INTEGER_TYPE_P(v) || !FIXNUM_P(v))
		return false;
	// The limits are narrower than a Fixnum on 64-bit platforms: 1073741823 passes, 1073741824 is
	// refused. A Float takes the other path, so 1073741824.0 is accepted for "i".
	const long n = FIX2LONG(v);
	return n >= kScriptIntMin && n <= kScriptIntMax;
}

// The interpreter's Float-to-int conversion (truncation toward zero), reporting out-of-range
// values with its own wording instead of letting it longjmp through us.
int floatToInt(double d)
{
	// The bounds allow for truncation: -2147483648.9 becomes -2147483648 and still fits. NaN fails
	// both comparisons, so it needs its own test.
	if (std::isnan(d) || d <= -2147483649.0 || d >= 2147483648.0)
	{
		char buf[32];
		snprintf(buf, sizeof(buf), "%-.10g", d);
		throw ScriptError(rb_eRangeError, "float %s out of range of integer", buf);
	}
	return static_cast<int>(d);
}

template <typename T> T &at(const Target *targets, int count, int &used, Dest kind, char spec)
{
	if (used >= count || targets[used].kind != kind)
		throw ScriptError(rb_eFatal, "argument destination does not match specifier %c", spec);
	// Destinations are counted apart from arguments, because "s" fills two of them from one
	// argument.
	return *static_cast<T *>(targets[used++].ptr);
}
} // namespace

int parseArgumentList(int argc, VALUE *argv, const char *format, const Target *targets, int count)
{
	int index = 0;
	int used = 0;
	bool optional = false;
	for (const char *c = format; *c; ++c)
	{
		if (*c == '|')
		{
			optional = true;
			continue;
		}
		if (index >= argc)
		{
			if (optional)
				return index;
			throw ScriptError(rb_eArgError, "wrong number of arguments");
		}
		const VALUE v = argv[index];
		switch (*c)
		{
		case 'i': {
			int &dst = at<int>(targets, count, used, Dest::Int, *c);
			if (RB_FLOAT_TYPE_P(v))
				dst = floatToInt(RFLOAT_VALUE(v));
			else if (inScriptIntRange(v))
				dst = static_cast<int>(FIX2LONG(v));
			else
				throw ScriptError(rb_eTypeError, "Argument %d: Expected fixnum", index);
			break;
		}
		case 'f': {
			double &dst = at<double>(targets, count, used, Dest::Double, *c);
			if (RB_FLOAT_TYPE_P(v))
				dst = RFLOAT_VALUE(v);
			else if (inScriptIntRange(v))
				dst = static_cast<double>(FIX2LONG(v));
			else
				throw ScriptError(rb_eTypeError, "Argument %d: Expected float", index);
			break;
		}
		case 'b': {
			bool &dst = at<bool>(targets, count, used, Dest::Bool, *c);
			if (v == Qtrue)
				dst = true;
			else if (v == Qfalse || NIL_P(v))
				dst = false;
			else
			{
				// Warning.warn can be redefined by scripts, and so can raise.
				protectedCall([index] {
					rb_warning("Warning: Argument %d: Expected bool.", index);
					return Qnil;
				});
				dst = true;
			}
			break;
		}
		case 'z':
		case 's': {
			const char *&dst = at<const char *>(targets, count, used, Dest::CStr, *c);
			if (!RB_TYPE_P(v, T_STRING))
				throw ScriptError(rb_eTypeError, "Argument %d: Expected string", index);
			if (*c == 'z')
			{
				// A NUL inside would silently cut a path or name short.
				if (memchr(RSTRING_PTR(v), '\0', RSTRING_LEN(v)))
					throw ScriptError(rb_eArgError, "string contains null byte");
				VALUE s = v;
				dst = rb_string_value_cstr(&s);
			}
			else
			{
				dst = RSTRING_PTR(v);
				if (RSTRING_LEN(v) > 0x7fffffff)
					throw ScriptError(rb_eArgError, "Argument %d: string too long", index);
				at<int>(targets, count, used, Dest::Int, *c) = static_cast<int>(RSTRING_LEN(v));
			}
			break;
		}
		case 'S': {
			VALUE &dst = at<VALUE>(targets, count, used, Dest::Value, *c);
			if (!RB_TYPE_P(v, T_STRING))
				throw ScriptError(rb_eTypeError, "Argument %d: Expected string", index);
			dst = v;
			break;
		}
		case 'n': {
			ID &dst = at<ID>(targets, count, used, Dest::Value, *c);
			if (!RB_SYMBOL_P(v))
				throw ScriptError(rb_eTypeError, "Argument %d: Expected symbol", index);
			dst = rb_sym2id(v);
			break;
		}
		case 'o': at<VALUE>(targets, count, used, Dest::Value, *c) = v; break;
		default: throw ScriptError(rb_eFatal, "invalid argument specifier %c", *c);
		}
		++index;
	}
	return index;
}
} // namespace binding_detail
