// The one wrapper: engine exceptions, Ruby errors carried through C++, check-point interrupts, and
// the receiver checks of typed data, all raised only after the C++ frames are gone.
#include "RubyTestEnvironment.h"

#include "binding/BindingUtil.h"
#include "binding/ScriptHost.h"

#include <gtest/gtest.h>

namespace
{
// Guards now alive. TearDown wants zero after every test, so a body left by a jump that skips its
// destructors shows up as a count above zero.
int g_liveGuards = 0;

// Stands for anything a binding body owns: its destructor must run whatever the body throws.
struct Guard
{
	Guard() { ++g_liveGuards; }
	~Guard() { --g_liveGuards; }
};

// Fails in two places with the Guard alive: in parseArguments when the argument is missing or no
// integer, and at its own throw. The number is cast to a Kind unchecked, so the tests keep to 0 to
// 6.
RB_METHOD(throwEngine)
{
	Guard g;
	int kind = 0;
	parseArguments(argc, argv, "i", &kind);
	throw Exception(static_cast<Exception::Kind>(kind), "engine says %d", kind);
}

// Ruby leaves a block by a long jump when it raises or throws, which would pass over the Guard.
// protectedCall stands between the two, so the error travels on through C++ and g is destroyed
// first.
RB_METHOD(callBlock)
{
	Guard g;
	return protectedCall([] { return rb_yield(Qnil); });
}

// There is no return value: with true, terminate has to leave by throwing before reset is reached,
// and with false reset does the same.
RB_METHOD(interrupt)
{
	Guard g;
	bool terminate = false;
	parseArguments(argc, argv, "b", &terminate);
	if (terminate)
		ScriptHost::terminate();
	ScriptHost::reset();
}

struct Counter
{
	int value = 3;
	int get() const { return value; }
	void set(int v) { value = v; }
	double ratio = 0.5;
	double getRatio() const { return ratio; }
	void setRatio(double r) { ratio = r; }
	bool on = false;
	bool getOn() const { return on; }
	void setOn(bool b) { on = b; }
};
DEF_TYPE(Counter);

// The native object is attached only here. An object that never runs this initialize, by allocate,
// dup or a subclass without super, has none, and the tests below rely on that.
RB_METHOD(counterInitialize)
{
	setPrivateData(self, new Counter);
	return self;
}

RB_METHOD(counterAdd)
{
	// The argument may be any Ruby object, so its type is checked before its pointer is used; the
	// receiver is already a Counter by method lookup and can only lack its data.
	Counter *other = getPrivateDataCheck<Counter>(argv[0], CounterType);
	getPrivateData<Counter>(self)->value += other->value;
	return self;
}

class BindingWrapper : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		VALUE probe = rb_define_module("WrapProbe");
		defineModuleFunction<throwEngine>(probe, "throw_engine");
		defineModuleFunction<callBlock>(probe, "call_block");
		defineModuleFunction<interrupt>(probe, "interrupt");

		VALUE counter = defineClass<&CounterType>("Counter");
		defineMethod<counterInitialize>(counter, "initialize");
		defineMethod<counterAdd>(counter, "add");
		defineAttr<Counter, &Counter::get, &Counter::set>(counter, "value");
		defineAttr<Counter, &Counter::getRatio, &Counter::setRatio>(counter, "ratio");
		defineAttr<Counter, &Counter::getOn, &Counter::setOn>(counter, "on");
	}
	void TearDown() override { EXPECT_EQ(g_liveGuards, 0) << "a binding body's destructor was skipped"; }
};

TEST_F(BindingWrapper, EngineExceptionsBecomeTheirScriptClasses)
{
	// One case a line.
	// clang-format off
	const std::pair<int, const char *> kinds[] = {
	    {0, "ZEPHError: engine says 0"},
	    {1, "Errno::ENOENT: No such file or directory - engine says 1"},
	    {2, "IOError: engine says 2"},
	    {3, "TypeError: engine says 3"},
	    {4, "ArgumentError: engine says 4"},
	    {5, "PHYSFSError: engine says 5"},
	    {6, "SDLError: engine says 6"},
	};
	// clang-format on
	for (const auto &[kind, expected] : kinds)
		EXPECT_EQ(evalRuby("WrapProbe.throw_engine(" + std::to_string(kind) + ")"), expected);
}

TEST_F(BindingWrapper, LibraryErrorsAreNotStandardErrors)
{
	// A plain rescue catches StandardError only: PHYSFSError and SDLError pass it, ENOENT does not.
	EXPECT_EQ(evalRuby("begin; begin; WrapProbe.throw_engine(5); rescue; :caught; end; rescue Exception; :passed; end"),
	          ":passed");
	EXPECT_EQ(evalRuby("begin; begin; WrapProbe.throw_engine(6); rescue; :caught; end; rescue Exception; :passed; end"),
	          ":passed");
	EXPECT_EQ(evalRuby("begin; WrapProbe.throw_engine(1); rescue; :caught; end"), ":caught");
}

TEST_F(BindingWrapper, RubyErrorsFromCallbacksPassThroughUnchanged)
{
	EXPECT_EQ(
	    evalRuby(
	        "class MyError < StandardError; end; "
	        "begin; WrapProbe.call_block { raise MyError, 'inner' }; rescue MyError => e; [e.class, e.message]; end"),
	    "[MyError, \"inner\"]");
	EXPECT_EQ(evalRuby("WrapProbe.call_block { 41 + 1 }"), "42");
	// throw/catch across the body is carried too
	EXPECT_EQ(evalRuby("catch(:out) { WrapProbe.call_block { throw :out, 7 }; 0 }"), "7");
	EXPECT_EQ(evalRuby("$!.inspect"), "\"nil\"");
}

TEST_F(BindingWrapper, CheckPointInterruptsRaiseSystemExitAndReset)
{
	EXPECT_EQ(evalRuby("begin; WrapProbe.interrupt(true); rescue SystemExit => e; [e.message, e.status]; end"),
	          "[\" \", 0]");
	EXPECT_EQ(evalRuby("begin; WrapProbe.interrupt(false); rescue Exception => e; [e.class, e.message]; end"),
	          "[ZEPHReset, \" \"]");
}

TEST_F(BindingWrapper, ParserErrorsReachTheScript)
{
	EXPECT_EQ(evalRuby("WrapProbe.throw_engine('x')"), "TypeError: Argument 0: Expected fixnum");
	EXPECT_EQ(evalRuby("WrapProbe.throw_engine"), "ArgumentError: wrong number of arguments");
}

TEST_F(BindingWrapper, AttributesFollowTheSetterRule)
{
	// A Ruby assignment yields its right-hand side whatever the setter returns: c.ratio = 2 gives
	// 2 while the stored value reads back 2.0, and c.on = 1 gives 1 but reads true.
	EXPECT_EQ(evalRuby("c = Counter.new; [c.value = 9, c.value, (c.ratio = 2), c.ratio, (c.on = 1), c.on]"),
	          "[9, 9, 2, 2.0, 1, true]");
	EXPECT_EQ(evalRuby("Counter.new.send(:value=, 1, 2)"), "ArgumentError: wrong number of arguments (2 for 1)");
	EXPECT_EQ(evalRuby("Counter.new.send(:value=)"), "ArgumentError: wrong number of arguments (0 for 1)");
	EXPECT_EQ(evalRuby("Counter.new.value = 2**31"), "TypeError: Argument 0: Expected fixnum");
}

// The accepted integers run from -2**30 = -1073741824 to 2**30 - 1 = 1073741823, narrower than a
// 32-bit int, and one step beyond either end is refused. A double attribute takes integers too, -3
// becoming -3.0, but not 2**40.
TEST_F(BindingWrapper, SetterValuesAtTheEdgesOfTheDirectReadings)
{
	// Integers, Floats and true or false are read without the parser; both readings must agree
	// at the edges, and whatever is refused keeps the parser's error.
	const std::pair<const char *, const char *> cases[] = {
	    {"c = Counter.new; c.value = 1073741823; c.value", "1073741823"},
	    {"c = Counter.new; c.value = -1073741824; c.value", "-1073741824"},
	    {"Counter.new.value = 1073741824", "TypeError: Argument 0: Expected fixnum"},
	    {"Counter.new.value = -1073741825", "TypeError: Argument 0: Expected fixnum"},
	    {"Counter.new.value = 'x'", "TypeError: Argument 0: Expected fixnum"},
	    {"c = Counter.new; c.ratio = -3; c.ratio", "-3.0"},
	    {"c = Counter.new; c.ratio = 0.25; c.ratio", "0.25"},
	    // Too large for an immediate Float: the parser reads it.
	    {"c = Counter.new; c.ratio = 1e300; c.ratio", "1.0e+300"},
	    {"Counter.new.ratio = 2**40", "TypeError: Argument 0: Expected float"},
	    {"c = Counter.new; c.on = true; c.on = false; c.on", "false"},
	    {"c = Counter.new; c.on = true; c.on = nil; c.on", "false"},
	    {"Counter.allocate.ratio = 1.5", "ZEPHError: disposed counter"},
	    {"Counter.allocate.on = true", "ZEPHError: disposed counter"},
	};
	for (const auto &[code, expected] : cases)
		EXPECT_EQ(evalRuby(code), expected) << code;
}

TEST_F(BindingWrapper, ObjectsWithoutNativeDataRaiseInsteadOfCrashing)
{
	EXPECT_EQ(evalRuby("Counter.allocate.value"), "ZEPHError: disposed counter");
	EXPECT_EQ(evalRuby("Counter.allocate.value = 1"), "ZEPHError: disposed counter");
	EXPECT_EQ(evalRuby("Counter.new.dup.value"), "ZEPHError: disposed counter");
	EXPECT_EQ(evalRuby("class SkipsSuper < Counter; def initialize; end; end; SkipsSuper.new.value"),
	          "ZEPHError: disposed counter");
	// An argument of the right class without data fails differently from one of the wrong class:
	// the first is reported as disposed, the second as a TypeError.
	EXPECT_EQ(evalRuby("Counter.new.add(Counter.allocate)"), "ZEPHError: disposed counter");
	EXPECT_EQ(evalRuby("Counter.new.add(5)"), "TypeError: wrong argument type Integer (expected Counter)");
	EXPECT_EQ(evalRuby("Counter.new.add(nil)"), "TypeError: wrong argument type nil (expected Counter)");
	EXPECT_EQ(evalRuby("a = Counter.new; a.add(Counter.new).value"), "6");
}
} // namespace
