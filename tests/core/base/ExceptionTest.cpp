#include "core/base/Exception.h"

#include <gtest/gtest.h>
#include <string>

TEST(Exception, LongMessageKeepsFirst511Characters)
{
	std::string text(600, 'x');
	text[510] = 'y';
	Exception e(Exception::IOError, "%s", text.c_str());
	EXPECT_EQ(e.kind, Exception::IOError);
	EXPECT_EQ(std::string(e.message()).size(), 511u);
	EXPECT_EQ(e.message()[510], 'y');
}

TEST(Exception, CopyKeepsKindAndText)
{
	Exception a(Exception::TypeError, "bad %d", 7);
	Exception b = a;
	EXPECT_EQ(b.kind, Exception::TypeError);
	EXPECT_STREQ(b.message(), "bad 7");
}
