#include "RubyTestEnvironment.h"

#include "binding/BindingInit.h"
#include "binding/BindingUtil.h"
#include "binding/ScriptData.h"
#include "binding/ScriptRunner.h"

#include <gtest/gtest.h>

namespace
{
bool g_lastRaised = false;

VALUE evalCode(VALUE code)
{
	VALUE file = rb_str_new_cstr("{test}");
	// The snippet reports its file as {test} and counts lines from 1. The inspect call below runs
	// under the same protection, so an inspect that raises counts as a raise too.
	VALUE v = rb_funcall(Qnil, rb_intern("eval"), 4, code, Qnil, file, INT2FIX(1));
	return rb_funcall(v, rb_intern("inspect"), 0);
}

VALUE describe(VALUE exc)
{
	return rb_sprintf("%" PRIsVALUE ": %" PRIsVALUE, rb_class_name(rb_obj_class(exc)),
	                  rb_funcall(exc, rb_intern("message"), 0));
}

// Test-only binding: Probe.parse(spec, *args) runs parseArguments over the arguments with a
// destination of the right type per specifier (preset to a default) and returns
// [count, destinations...].
VALUE probeParse(int argc, VALUE *argv, VALUE)
{
	using namespace binding_detail;
	const std::string spec = StringValueCStr(argv[0]);
	int ints[16];
	double doubles[16];
	bool bools[16];
	const char *strs[16];
	VALUE values[16];
	ID ids[16]; // IDs share VALUE's type, and so its destination kind
	Target targets[32];
	int n = 0;
	std::string kinds;
	for (char c : spec)
	{
		const int k = n;
		switch (c)
		{
		case 'i':
			ints[k] = 77;
			targets[n++] = target(&ints[k]);
			break;
		case 'f':
			doubles[k] = 7.5;
			targets[n++] = target(&doubles[k]);
			break;
		case 'b':
			bools[k] = false;
			targets[n++] = target(&bools[k]);
			break;
		case 'z':
			strs[k] = "default";
			targets[n++] = target(&strs[k]);
			break;
		case 's':
			strs[k] = "default";
			targets[n++] = target(&strs[k]);
			ints[n] = -1;
			targets[n] = target(&ints[n]);
			++n;
			break;
		case 'S':
		case 'o':
			values[k] = ID2SYM(rb_intern("default"));
			targets[n++] = target(&values[k]);
			break;
		case 'n':
			ids[k] = rb_intern("default");
			targets[n++] = target(&ids[k]);
			break;
		default: break; // '|' and unknown letters have no destination
		}
		if (c != '|')
			kinds += c == 's' ? "sl" : std::string(1, c);
	}
	const int count = parseArgumentList(argc - 1, argv + 1, spec.c_str(), targets, n);
	VALUE result = rb_ary_new();
	rb_ary_push(result, INT2NUM(count));
	for (int i = 0; i < n; ++i)
	{
		switch (kinds[i])
		{
		case 'i':
		case 'l': rb_ary_push(result, INT2NUM(ints[i])); break;
		case 'f': rb_ary_push(result, rb_float_new(doubles[i])); break;
		case 'b': rb_ary_push(result, bools[i] ? Qtrue : Qfalse); break;
		case 'z':
		case 's': rb_ary_push(result, rb_str_new_cstr(strs[i])); break;
		case 'S':
		case 'o': rb_ary_push(result, values[i]); break;
		case 'n': rb_ary_push(result, ID2SYM(ids[i])); break;
		}
	}
	return result;
}

class RubyEnvironment : public ::testing::Environment
{
public:
	void SetUp() override
	{
		ASSERT_TRUE(startInterpreter("zeph_binding_tests"));
		initExceptionClasses(3);
		fileIntBindingInit();
		tableBindingInit();
		colorBindingInit();
		toneBindingInit();
		rectBindingInit();
		fontBindingInit();
		bitmapBindingInit();
		graphicsBindingInit();
		spriteBindingInit();
		viewportBindingInit();
		inputBindingInit();
		mouseBindingInit();
		audioBindingInit(true);
		VALUE probe = rb_define_module("Probe");
		defineModuleFunction<probeParse>(probe, "parse");
	}
	// As the game host does at its end: the script objects' native records go with the interpreter,
	// so the leak check of the sanitizer build sees any a binding fails to free.
	void TearDown() override { stopInterpreter(); }
};

// Registered during static initialisation, before any test runs; googletest owns and deletes the
// object.
const auto *const g_env = ::testing::AddGlobalTestEnvironment(new RubyEnvironment);
} // namespace

std::string evalRuby(const std::string &code)
{
	int state = 0;
	// Passing the length keeps zero bytes inside the snippet.
	VALUE v = rb_protect(evalCode, rb_str_new(code.data(), static_cast<long>(code.size())), &state);
	// Recorded now, because describing the exception reuses state.
	g_lastRaised = state != 0;
	if (state)
	{
		forgetSkippedFrames();
		VALUE exc = rb_errinfo();
		// Cleared after the exception is fetched, so a later snippet reads $! as nil.
		rb_set_errinfo(Qnil);
		// A script can redefine message to raise, so this call needs protection of its own.
		v = rb_protect(describe, exc, &state);
		if (state)
		{
			forgetSkippedFrames();
			rb_set_errinfo(Qnil);
			return "<exception that cannot describe itself>";
		}
	}
	return std::string(RSTRING_PTR(v), RSTRING_LEN(v));
}

bool rubyRaises(const std::string &code)
{
	evalRuby(code);
	return g_lastRaised;
}

void expectRuby(std::initializer_list<RubyCheck> checks)
{
	for (const RubyCheck &c : checks)
		EXPECT_EQ(evalRuby(c.code), c.result) << c.code;
}
