// Win32API: calls into native libraries through the interpreter's Fiddle. The library is the one
// already in the process when there is one, else loaded (and never unloaded); every calling
// convention is the platform's default ABI, the only one a function of this process can have.
#include "binding/BindingInit.h"

#include "binding/BindingUtil.h"

#include <SDL_loadso.h>
#include <dlfcn.h>

#include <cctype>
#include <cstdint>

namespace
{
// Fiddle's type codes.
enum FiddleType
{
	TypeVoid = 0,
	TypeVoidp = 1,
	TypeChar = 2,
	TypeShort = 3,
	TypeInt = 4,
	TypeLongLong = 6,
	TypeFloat = 7,
	TypeDouble = 8,
};

// -1 for a letter that names no type.
int typeOfLetter(char letter)
{
	switch (tolower(static_cast<unsigned char>(letter)))
	{
	case 'p': return TypeVoidp;
	case 'n': return TypeShort;
	case 'l': return TypeLongLong;
	case 'i': return TypeInt;
	case 'f': return TypeFloat;
	case 'd': return TypeDouble;
	case 'c': return TypeChar;
	default: return -1;
	}
}

// The first letter of a String (or Symbol), 0 for anything else and for an empty String.
char firstLetter(VALUE v)
{
	if (SYMBOL_P(v))
		v = rb_sym2str(v);
	if (!RB_TYPE_P(v, T_STRING) || RSTRING_LEN(v) == 0)
		return 0;
	return RSTRING_PTR(v)[0];
}

VALUE argumentTypes(VALUE import)
{
	VALUE elements;
	if (RB_TYPE_P(import, T_ARRAY))
		elements = import;
	else if (RB_TYPE_P(import, T_STRING))
		elements = protectedCall([&] { return rb_funcall(import, rb_intern("split"), 1, rb_str_new_cstr("")); });
	else
		throw ScriptError(rb_eArgError, "unknown import type");
	const VALUE types = rb_ary_new();
	for (long i = 0; i < RARRAY_LEN(elements); ++i)
	{
		const VALUE element = rb_ary_entry(elements, i);
		const int type = RB_TYPE_P(element, T_STRING) ? typeOfLetter(firstLetter(element)) : -1;
		if (type >= 0)
			rb_ary_push(types, INT2FIX(type));
	}
	return types;
}

int resultType(VALUE exportType)
{
	const int type = typeOfLetter(firstLetter(exportType));
	return type >= 0 ? type : TypeVoid;
}

VALUE fiddleConstant(const char *path)
{
	return protectedCall([&] { return rb_path2class(path); });
}

[[noreturn]] void raiseDLError(const char *format, const char *name)
{
	throw ScriptError(fiddleConstant("Fiddle::DLError"), format, name);
}

void *findLibrary(const char *name)
{
	// A library the process already has is taken as it is.
	if (void *loaded = dlopen(name, RTLD_NOW | RTLD_NOLOAD))
		return loaded;
	return SDL_LoadObject(name);
}

// The state lives in instance variables without the at sign, out of the scripts' sight; a frozen
// receiver gives its FrozenError.
void setHidden(VALUE self, const char *name, VALUE value)
{
	protectedCall([&] { return rb_ivar_set(self, rb_intern(name), value); });
}

VALUE nameArgument(VALUE v)
{
	return protectedCall([&] {
		VALUE s = v;
		StringValueCStr(s);
		return s;
	});
}

RB_METHOD(win32apiInitialize)
{
	setHidden(self, "success", Qfalse);
	if (argc < 4)
		throw ScriptError(rb_eArgError, "wrong number of arguments");
	VALUE library = nameArgument(argv[0]);
	VALUE function = nameArgument(argv[1]);
	VALUE types = argumentTypes(argv[2]);
	const int result = resultType(argv[3]);
	// The fifth argument, a calling convention, has only one meaning on this platform.
	const VALUE abi =
	    protectedCall([] { return rb_const_get(fiddleConstant("Fiddle::Function"), rb_intern("DEFAULT")); });

	void *handle = findLibrary(RSTRING_PTR(library));
	if (!handle)
		raiseDLError("Failed to load library: %s", RSTRING_PTR(library));
	void *address = SDL_LoadFunction(handle, RSTRING_PTR(function));
	if (!address)
		raiseDLError("Failed to load function: %s", RSTRING_PTR(function));

	const VALUE functionClass = fiddleConstant("Fiddle::Function");
	const VALUE func = protectedCall([&] {
		VALUE args[] = {ULL2NUM(reinterpret_cast<uintptr_t>(address)), types, INT2FIX(result), abi};
		return rb_class_new_instance(4, args, functionClass);
	});
	setHidden(self, "func", func);
	setHidden(self, "success", Qtrue);
	RB_GC_GUARD(library);
	RB_GC_GUARD(function);
	RB_GC_GUARD(types);
	return self;
}

RB_METHOD(win32apiCall)
{
	if (rb_ivar_get(self, rb_intern("success")) != Qtrue)
		throw ScriptError(rb_eRuntimeError, "Failed to call invalid function.");
	const VALUE func = rb_ivar_get(self, rb_intern("func"));
	return protectedCall([&] { return rb_funcallv(func, rb_intern("call"), argc, argv); });
}
} // namespace

void win32apiBindingInit()
{
	const VALUE klass = rb_define_class("Win32API", rb_cObject);
	defineMethod<win32apiInitialize>(klass, "initialize");
	defineMethod<win32apiCall>(klass, "call");
}
