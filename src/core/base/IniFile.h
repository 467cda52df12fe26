#pragma once
// A small case-insensitive ini reader: sections in brackets, "key=value" lines, '#' comments.
// Section names and keys are compared lower-cased (ASCII letters only); values are raw bytes.
#include <istream>
#include <map>
#include <string>
#include <utility>

class IniFile
{
public:
	// Reads every line of the stream. False when the stream is unusable from the start or a read
	// fails part way; the lines read so far are kept.
	bool parse(std::istream &in);

	// Trims key and value; a later value of the same key replaces the earlier one.
	void set(const std::string &section, const std::string &key, const std::string &value);

	std::string get(const std::string &section, const std::string &key, const std::string &fallback) const;

private:
	// Lower-cased key -> (key as written, value).
	using Section = std::map<std::string, std::pair<std::string, std::string>>;
	std::map<std::string, Section> sections;
};
