// The script module Runtime: native libraries, machine facts, the file system's search path, GL
// facts, and the Runtime::Event hooks on focus and window-size changes.
#include "binding/BindingInit.h"

#include "binding/BindingUtil.h"
#include "core/EngineState.h"
#include "core/EventPump.h"
#include "filesystem/FileSystem.h"
#include "render/gl/GLFunctions.h"

#include <SDL_cpuinfo.h>
#include <SDL_loadso.h>

#include <cstdint>
#include <map>

namespace
{
// Handles that load_object gave out and that are still loaded, with how often each was loaded:
// only these reach SDL, so a made-up Integer cannot become a pointer.
std::map<uintptr_t, int> g_loadedObjects;

VALUE g_eventModule = Qnil;
// One interpreter a process, but never two connections to the same pump.
sigc::connection g_focusConnection;
sigc::connection g_sizeConnection;
// The first exception a hook raised during the current frame's signals, raised from
// Graphics.update once its C++ frames are gone.
VALUE g_hookError = Qnil;

uintptr_t handleArgument(VALUE v)
{
	if (!RB_INTEGER_TYPE_P(v))
		throw ScriptError(rb_eTypeError, "no implicit conversion of %s into Integer", rb_obj_classname(v));
	// A value beyond 64 bits is the interpreter's RangeError.
	return static_cast<uintptr_t>(protectedCall([&] { return static_cast<VALUE>(NUM2ULL(v)); }));
}

RB_METHOD(runtimeLoadObject)
{
	const char *name = nullptr;
	parseArguments(argc, argv, "z", &name);
	void *handle = SDL_LoadObject(name);
	if (handle)
		++g_loadedObjects[reinterpret_cast<uintptr_t>(handle)];
	return ULL2NUM(reinterpret_cast<uintptr_t>(handle));
}

RB_METHOD(runtimeLoadFunction)
{
	VALUE handleValue = Qnil;
	const char *name = nullptr;
	parseArguments(argc, argv, "oz", &handleValue, &name);
	const auto known = g_loadedObjects.find(handleArgument(handleValue));
	if (known == g_loadedObjects.end())
		return INT2FIX(0);
	void *address = SDL_LoadFunction(reinterpret_cast<void *>(known->first), name);
	return ULL2NUM(reinterpret_cast<uintptr_t>(address));
}

RB_METHOD(runtimeUnloadObject)
{
	VALUE handleValue = Qnil;
	parseArguments(argc, argv, "o", &handleValue);
	const auto known = g_loadedObjects.find(handleArgument(handleValue));
	if (known == g_loadedObjects.end())
		return Qnil;
	SDL_UnloadObject(reinterpret_cast<void *>(known->first));
	if (--known->second == 0)
		g_loadedObjects.erase(known);
	return Qnil;
}

RB_METHOD(runtimeCpuCount) { return INT2NUM(SDL_GetCPUCount()); }
RB_METHOD(runtimeMemory) { return INT2NUM(SDL_GetSystemRAM()); }

RB_METHOD(runtimeReloadCache)
{
	g_state->fileSystem().reloadPathCache();
	return Qnil;
}

// The one argument of add_path / remove_path as a String without zero bytes.
VALUE pathArgument(int argc, VALUE *argv)
{
	if (argc != 1)
		throw ScriptError(rb_eArgError, "wrong number of arguments (given %d, expected 1)", argc);
	return protectedCall([&] {
		VALUE s = rb_String(argv[0]);
		StringValueCStr(s);
		return s;
	});
}

RB_METHOD(runtimeAddPath)
{
	VALUE path = pathArgument(argc, argv);
	g_state->fileSystem().addPath(RSTRING_PTR(path));
	RB_GC_GUARD(path);
	return argv[0];
}

RB_METHOD(runtimeRemovePath)
{
	VALUE path = pathArgument(argc, argv);
	g_state->fileSystem().removePath(RSTRING_PTR(path), true);
	RB_GC_GUARD(path);
	return argv[0];
}

VALUE glString(GLenum name)
{
	const GLubyte *s = gl.GetString ? gl.GetString(name) : nullptr;
	return rb_utf8_str_new_cstr(s ? reinterpret_cast<const char *>(s) : "");
}

// Calls hook `name` of Runtime::Event when the module has it now; what it raises waits for the end
// of Graphics.update.
template <typename... Args> void callHook(const char *name, Args... args)
{
	if (NIL_P(g_eventModule))
		return;
	// Even the question may run script code (respond_to_missing?): all of it is protected, as
	// the signal's C++ frames lie below.
	try
	{
		protectedCall([&] {
			const ID hook = rb_intern(name);
			return rb_respond_to(g_eventModule, hook) ? rb_funcall(g_eventModule, hook, sizeof...(Args), args...)
			                                          : Qnil;
		});
	}
	catch (const ScriptError &e)
	{
		const VALUE exception = e.toException();
		if (NIL_P(g_hookError))
			g_hookError = exception;
	}
}

void onFocusChanged(bool focused) { callHook("on_focus_changed", focused ? Qtrue : Qfalse); }
void onWindowSizeChanged(int width, int height) { callHook("on_window_size_changed", INT2NUM(width), INT2NUM(height)); }
} // namespace

void throwPendingHookError()
{
	if (NIL_P(g_hookError))
		return;
	const VALUE exception = g_hookError;
	g_hookError = Qnil;
	throw ScriptError::carrying(exception);
}

void runtimeBindingInit()
{
	const VALUE runtime = rb_define_module("Runtime");
	defineModuleFunction<runtimeLoadObject>(runtime, "load_object");
	defineModuleFunction<runtimeLoadFunction>(runtime, "load_function");
	defineModuleFunction<runtimeUnloadObject>(runtime, "unload_object");
	defineModuleFunction<runtimeCpuCount>(runtime, "cpu_count");
	defineModuleFunction<runtimeMemory>(runtime, "memory");
	defineModuleFunction<runtimeReloadCache>(runtime, "reload_cache");
	defineModuleFunction<runtimeAddPath>(runtime, "add_path");
	defineModuleFunction<runtimeRemovePath>(runtime, "remove_path");

	rb_define_const(runtime, "Platform", rb_utf8_str_new_cstr("x64-mswin64_140"));
	rb_define_const(runtime, "Renderer", glString(GL_RENDERER));
	rb_define_const(runtime, "GLVersion", glString(GL_VERSION));
	rb_define_const(runtime, "GLSLVersion", glString(GL_SHADING_LANGUAGE_VERSION));
	rb_define_const(runtime, "SnapshotVersion", rb_utf8_str_new_cstr("20230106132504"));

	g_eventModule = rb_define_module_under(runtime, "Event");
	rb_gc_register_address(&g_eventModule);
	rb_gc_register_address(&g_hookError);
	g_focusConnection.disconnect();
	g_sizeConnection.disconnect();
	if (g_state && g_state->parts.eventPump)
	{
		g_focusConnection = g_state->parts.eventPump->focusChanged.connect(&onFocusChanged);
		g_sizeConnection = g_state->parts.eventPump->windowSizeChanged.connect(&onWindowSizeChanged);
	}
}
