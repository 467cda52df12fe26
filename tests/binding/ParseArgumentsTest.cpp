// The argument parser, driven from Ruby through a probe binding that returns
// [arguments read, destinations...]; destinations start at i=77, f=7.5, b=false, z/s="default",
// s-length=-1, o/S=:default, n=:default.
#include "RubyTestEnvironment.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace
{
struct Case
{
	const char *code;
	const char *expected;
};

// Test names list the code, reduced to characters that test runners take in a name.
void PrintTo(const Case &c, std::ostream *os)
{
	for (const char *p = c.code; *p; ++p)
		*os << (isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

class ParseArguments : public ::testing::TestWithParam<Case>
{
};

TEST_P(ParseArguments, ReadsOrRaises) { EXPECT_EQ(evalRuby(GetParam().code), GetParam().expected) << GetParam().code; }

const Case cases[] = {
    // i: Integers of the 31-bit range, Floats truncated toward zero
    {"Probe.parse('i', 5)", "[1, 5]"},
    {"Probe.parse('i', 2.9)", "[1, 2]"},
    {"Probe.parse('i', -2.9)", "[1, -2]"},
    {"Probe.parse('i', 2**30 - 1)", "[1, 1073741823]"},
    {"Probe.parse('i', -2**30)", "[1, -1073741824]"},
    {"Probe.parse('i', 2**30)", "TypeError: Argument 0: Expected fixnum"},
    {"Probe.parse('i', -2**30 - 1)", "TypeError: Argument 0: Expected fixnum"},
    {"Probe.parse('i', 2**32 + 5)", "TypeError: Argument 0: Expected fixnum"},
    {"Probe.parse('i', 2**64)", "TypeError: Argument 0: Expected fixnum"},
    {"Probe.parse('ii', 1, '3')", "TypeError: Argument 1: Expected fixnum"},
    {"Probe.parse('i', nil)", "TypeError: Argument 0: Expected fixnum"},
    {"Probe.parse('i', 3.0e9)", "RangeError: float 3000000000 out of range of integer"},
    {"Probe.parse('i', Float::NAN)", "RangeError: float nan out of range of integer"},
    {"Probe.parse('i', 2147483647.5)", "[1, 2147483647]"},
    // f: Floats, and Integers of the 31-bit range
    {"Probe.parse('f', 3)", "[1, 3.0]"},
    {"Probe.parse('f', 0.25)", "[1, 0.25]"},
    {"Probe.parse('f', -2**30)", "[1, -1073741824.0]"},
    {"Probe.parse('f', 2**30)", "TypeError: Argument 0: Expected float"},
    {"Probe.parse('f', nil)", "TypeError: Argument 0: Expected float"},
    {"Probe.parse('if', 1, 'x')", "TypeError: Argument 1: Expected float"},
    // b: anything goes, only false and nil are false
    {"Probe.parse('bbb', true, false, nil)", "[3, true, false, false]"},
    {"Probe.parse('b', 0)", "[1, true]"},
    {"Probe.parse('b', 'no')", "[1, true]"},
    // z, s, S: Strings only
    {"Probe.parse('z', 'abc')", "[1, \"abc\"]"},
    {"Probe.parse('z', :abc)", "TypeError: Argument 0: Expected string"},
    {"Probe.parse('z', \"a\\0b\")", "ArgumentError: string contains null byte"},
    {"Probe.parse('s', \"a\\0bc\")", "[1, \"a\", 4]"},
    {"Probe.parse('is', 1, 5)", "TypeError: Argument 1: Expected string"},
    {"Probe.parse('S', 'xy')", "[1, \"xy\"]"},
    {"Probe.parse('S', 1)", "TypeError: Argument 0: Expected string"},
    // n: Symbols only
    {"Probe.parse('n', :hue)", "[1, :hue]"},
    {"Probe.parse('n', 'hue')", "TypeError: Argument 0: Expected symbol"},
    // o: anything; arguments past the specifiers are ignored
    {"Probe.parse('o', 1, 2, 3)", "[1, 1]"},
    {"Probe.parse('o', nil)", "[1, nil]"},
    // optional part: untouched destinations keep the caller's defaults
    {"Probe.parse('z|ii', 'a')", "[1, \"a\", 77, 77]"},
    {"Probe.parse('z|ii', 'a', 4)", "[2, \"a\", 4, 77]"},
    {"Probe.parse('|fb')", "[0, 7.5, false]"},
    // missing required arguments
    {"Probe.parse('ii', 1)", "ArgumentError: wrong number of arguments"},
    {"Probe.parse('o')", "ArgumentError: wrong number of arguments"},
    // a specifier that does not exist is a fatal error
    {"begin; Probe.parse('x', 1); rescue Exception => e; \"#{e.class}: #{e.message}\"; end",
     "\"fatal: invalid argument specifier x\""},
};

INSTANTIATE_TEST_SUITE_P(Specifiers, ParseArguments, ::testing::ValuesIn(cases));

TEST(ParseArgumentsWarning, NonBooleanWarnsOnlyInVerboseMode)
{
	const char *capture = "def capture; old = $stderr; $stderr = StringIO.new; yield; $stderr.string; "
	                      "ensure $stderr = old; end; require 'stringio'; ";
	EXPECT_EQ(evalRuby(std::string(capture) + "$VERBOSE = false; capture { Probe.parse('ib', 1, 0) }"), "\"\"");
	EXPECT_EQ(evalRuby(std::string(capture) + "$VERBOSE = true; r = capture { Probe.parse('ib', 1, 0) }; "
	                                          "$VERBOSE = false; r"),
	          "\"{test}:1: warning: Warning: Argument 1: Expected bool.\\n\"");
}
} // namespace
