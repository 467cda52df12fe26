#pragma once
#include <cstddef>
#include <string_view>

// A file compiled into the executable (shader sources, prelude scripts).
struct EmbeddedFile
{
	const char *name; // path relative to src/, e.g. "render/shader/glsl/simple.frag"
	const char *data; // zero-terminated
	size_t size;      // without the terminator
};

// Null when no file of that name was embedded.
const EmbeddedFile *findEmbedded(std::string_view name);
