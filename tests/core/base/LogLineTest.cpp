#include "core/base/LogLine.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

std::string captured(void (*write)())
{
	::testing::internal::CaptureStdout();
	write();
	return ::testing::internal::GetCapturedStdout();
}

TEST(LogLine, BytesOfMarkedLine)
{
	const std::string out = captured([] { LogLine() << marked("Version Sign:") << "X1"; });
	EXPECT_EQ(out, std::string("\xA1\xF9 Version Sign: X1 \n"));
	ASSERT_GE(out.size(), 3u);
	EXPECT_EQ((unsigned char)out[0], 0xA1);
	EXPECT_EQ((unsigned char)out[1], 0xF9);
	EXPECT_EQ(out[2], ' ');
}

TEST(LogLine, EveryItemFollowedByBlank)
{
	EXPECT_EQ(captured([] { LogLine() << "a" << 1 << true << false << 2.5; }), "a 1 true false 2.5 \n");
	EXPECT_EQ(captured([] { LogLine(); }), "\n");
	EXPECT_EQ(captured([] { LogLine() << "plain"; }), "plain \n");
}

TEST(LogLine, TextWithLineEndStaysOneWrite)
{
	EXPECT_EQ(captured([] { LogLine() << "two\nlines"; }), "two\nlines \n");
}

} // namespace
