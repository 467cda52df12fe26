#include "core/base/IniFile.h"

#include <cstring>

namespace
{

std::string lowerAscii(std::string s)
{
	for (char &c : s)
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
	return s;
}

std::string trim(const std::string &s)
{
	static const char *blanks = "\t\n\v\f\r ";
	const size_t first = s.find_first_not_of(blanks);
	if (first == std::string::npos)
		return std::string();
	const size_t last = s.find_last_not_of(blanks);
	return s.substr(first, last - first + 1);
}

void dropTrailingCR(std::string &line)
{
	if (!line.empty() && line.back() == '\r')
		line.pop_back();
}

} // namespace

bool IniFile::parse(std::istream &in)
{
	if (!in.good())
		return false;

	std::string section;
	std::string line;
	bool first = true;
	while (std::getline(in, line))
	{
		// Files saved by Windows editors often begin with a UTF-8 byte-order mark.
		if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
			line.erase(0, 3);
		first = false;

		if (line.empty() || line[0] == '#')
			continue;

		if (line[0] == '[')
		{
			// A CRLF file must not leave the CR in a section name that lacks its ']'.
			dropTrailingCR(line);
			const size_t close = line.rfind(']');
			section = close == std::string::npos ? line.substr(1) : line.substr(1, close - 1);
			continue;
		}

		if (line.size() <= 2)
			continue;
		dropTrailingCR(line);
		const size_t eq = line.find('=');
		if (eq == std::string::npos)
			continue;
		set(section, line.substr(0, eq), line.substr(eq + 1));
	}
	return !in.bad();
}

void IniFile::set(const std::string &section, const std::string &key, const std::string &value)
{
	const std::string k = trim(key);
	sections[lowerAscii(section)][lowerAscii(k)] = {k, trim(value)};
}

std::string IniFile::get(const std::string &section, const std::string &key, const std::string &fallback) const
{
	const auto s = sections.find(lowerAscii(section));
	if (s == sections.end())
		return fallback;
	const auto k = s->second.find(lowerAscii(key));
	return k == s->second.end() ? fallback : k->second.second;
}
