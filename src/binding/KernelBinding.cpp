// The functions the runtime adds to Kernel: message boxes, the version's print / p / caller, and
// version 3's zeph_main / zeph_stop.
#include "binding/BindingInit.h"

#include "binding/BindingUtil.h"
#include "binding/HostServices.h"
#include "binding/ScriptData.h"
#include "core/EngineState.h"
#include "core/base/LogLine.h"

#include <string>

namespace
{
// Joins what `conversion` gives for every argument, each followed by `separator`.
std::string joinArguments(int argc, VALUE *argv, ID conversion, const char *separator)
{
	std::string text;
	text.reserve(128);
	for (int i = 0; i < argc; ++i)
	{
		const VALUE arg = argv[i];
		VALUE s = protectedCall([&] { return rb_funcall(arg, conversion, 0); });
		if (!RB_TYPE_P(s, T_STRING))
			s = protectedCall([&] { return rb_obj_as_string(s); });
		text.append(RSTRING_PTR(s), static_cast<size_t>(RSTRING_LEN(s)));
		text += separator;
	}
	return text;
}

void pollRequests()
{
	if (g_state)
	{
		g_state->pollTerminate();
		g_state->pollReset();
	}
}

// The box is a check point: a terminate or reset request that is pending already ends the call
// before any box is asked for; one that comes while the box is open ends it once the box is gone.
void showBox(const std::string &text)
{
	pollRequests();
	if (!hostShowMessageBox(text, true))
		LogLine() << text;
	pollRequests();
}

RB_METHOD(kernelMsgbox)
{
	showBox(joinArguments(argc, argv, rb_intern("to_s"), ""));
	return Qnil;
}

RB_METHOD(kernelMsgboxP)
{
	showBox(joinArguments(argc, argv, rb_intern("inspect"), "\n"));
	return Qnil;
}

// The interpreter's own caller, less the frame of this function (first) and the top-level
// evaluation of the script (last).
RB_METHOD(kernelCaller)
{
	const VALUE trace = protectedCall([] { return rb_funcall(rb_mKernel, rb_intern("_kernel_caller_alias"), 0); });
	if (!RB_TYPE_P(trace, T_ARRAY) || RARRAY_LEN(trace) <= 1)
		return trace;
	const long before = RARRAY_LEN(trace);
	rb_ary_pop(trace);
	rb_ary_shift(trace);
	if (before != 2)
	{
		const VALUE last = rb_ary_entry(trace, RARRAY_LEN(trace) - 1);
		if (RB_TYPE_P(last, T_STRING))
		{
			const VALUE main = rb_str_new_cstr(":in `<main>'");
			protectedCall([&] { return rb_funcall(last, rb_intern("gsub!"), 2, main, rb_str_new_cstr("")); });
		}
	}
	return trace;
}

// Runs the block; a reset restarts it instead of the whole script collection.
RB_METHOD(kernelZephMain)
{
	if (!rb_block_given_p())
		throw ScriptError(rb_eArgError, "no block given");
	const VALUE resetClass = scriptData()->get(ScriptData::ResetClass);
	for (;;)
	{
		try
		{
			protectedCall([] { return rb_yield(Qnil); });
			return Qnil;
		}
		catch (const ScriptError &e)
		{
			if (e.jumpTag)
				throw;
			const VALUE exception = e.toException();
			if (rb_obj_class(exception) != resetClass)
				throw ScriptError::carrying(exception);
		}
		hostResetEngine();
	}
}

RB_METHOD(kernelZephStop)
{
	const VALUE graphics = rb_const_get(rb_cObject, rb_intern("Graphics"));
	for (;;)
		protectedCall([&] { return rb_funcall(graphics, rb_intern("update"), 0); });
}
} // namespace

void kernelBindingInit(int version)
{
	defineModuleFunction<kernelMsgbox>(rb_mKernel, "msgbox");
	defineModuleFunction<kernelMsgboxP>(rb_mKernel, "msgbox_p");
	if (version == 3)
	{
		defineModuleFunction<kernelZephMain>(rb_mKernel, "zeph_main");
		defineModuleFunction<kernelZephStop>(rb_mKernel, "zeph_stop");
		return;
	}
	defineModuleFunction<kernelMsgbox>(rb_mKernel, "print");
	defineModuleFunction<kernelMsgboxP>(rb_mKernel, "p");
	rb_define_alias(rb_singleton_class(rb_mKernel), "_kernel_caller_alias", "caller");
	defineModuleFunction<kernelCaller>(rb_mKernel, "caller");
}
