#include "core/base/LogLine.h"

#include <cstdio>

LogLine::LogLine() { buf << std::boolalpha; }

LogLine::~LogLine()
{
	const std::string text = buf.str();
	fwrite(text.data(), 1, text.size(), stdout);
	fputc('\n', stdout);
	fflush(stdout);
}
