#pragma once
#include <sstream>
#include <string>

// The two bytes and the blank that begin every start-up and error line.
inline constexpr const char *LOG_MARKER = "\xA1\xF9 ";

// A text preceded by the log marker.
inline std::string marked(const std::string &text) { return LOG_MARKER + text; }

// A scoped line on standard output: every item streamed in is followed by one blank; the line is
// written, with a line end, and flushed when the object goes out of scope.
class LogLine
{
public:
	LogLine();
	~LogLine();
	LogLine(const LogLine &) = delete;
	LogLine &operator=(const LogLine &) = delete;

	template <typename T> LogLine &operator<<(const T &item)
	{
		buf << item << ' ';
		return *this;
	}

private:
	std::ostringstream buf;
};
