#pragma once
// What other bindings need of the script class Font.
#include <ruby.h>

#include <string>
#include <vector>

class Font;

extern const rb_data_type_t FontType;

// A new Font object (class looked up by name) that owns `font`, with its colour objects, named
// like a Font.new without arguments.
VALUE wrapFont(Font *font);

// The names a script value stands for: a String is one name, an Array its String elements in
// order, anything else none.
std::vector<std::string> fontNameList(VALUE value);
