#pragma once
// One interpreter for the whole test process, started before the first test, with the exception
// classes and FileInt defined.
#include <initializer_list>
#include <string>

// Evaluates Ruby code at the top level. The result is `inspect` of the value, or, when the code
// raised, "ClassName: message".
std::string evalRuby(const std::string &code);
// True when `evalRuby` of the code raised.
bool rubyRaises(const std::string &code);

// One snippet and the text evalRuby must give for it.
struct RubyCheck
{
	const char *code;
	const char *result;
};
// Evaluates each snippet in order and expects its result (the snippet names a failure).
void expectRuby(std::initializer_list<RubyCheck> checks);
