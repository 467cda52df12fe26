#include "support/GLCallCounter.h"

#include "render/gl/GLFunctions.h"

#include <stdexcept>
#include <string>

namespace
{

#define ZEPH_GL_ALL_FUNCS(X) ZEPH_GL_CORE_FUNCS(X) ZEPH_GL_FBO_FUNCS(X) ZEPH_GL_BLIT_FUNCS(X) ZEPH_GL_VAO_FUNCS(X)

enum FunctionId
{
#define ZEPH_GL_ID(ret, name, params) Id_##name,
	ZEPH_GL_ALL_FUNCS(ZEPH_GL_ID)
#undef ZEPH_GL_ID
	    FunctionCount
};

int counts[FunctionCount];
bool installed = false;

template <typename Fn, int Id> struct Shim;

// Id is part of the type so that functions with the same signature still get their own saved
// pointer.
template <typename R, typename... A, int Id> struct Shim<R(APIENTRYP)(A...), Id>
{
	static inline R(APIENTRYP original)(A...) = nullptr;

	static R APIENTRY call(A... args)
	{
		++counts[Id];
		return original(args...);
	}

	static void install(R(APIENTRYP &slot)(A...))
	{
		original = slot;
		// A missing entry point stays null, so code that tests for it sees no difference.
		if (slot)
			slot = &call;
	}

	static void uninstall(R(APIENTRYP &slot)(A...))
	{
		// Leaves the slot alone if something else has been put there since.
		if (slot == &call)
			slot = original;
	}
};

#define ZEPH_GL_SHIM(name) Shim<decltype(GLFunctionTable::name), Id_##name>

const char *const names[FunctionCount] = {
#define ZEPH_GL_NAME(ret, name, params) #name,
    ZEPH_GL_ALL_FUNCS(ZEPH_GL_NAME)
#undef ZEPH_GL_NAME
};

} // namespace

GLCallCounter::GLCallCounter()
{
	// A second install would save the shim as its own original, and calls would then recurse
	// without end.
	if (installed)
		throw std::logic_error("only one GLCallCounter at a time");
	installed = true;
#define ZEPH_GL_INSTALL(ret, name, params) ZEPH_GL_SHIM(name)::install(gl.name);
	ZEPH_GL_ALL_FUNCS(ZEPH_GL_INSTALL)
#undef ZEPH_GL_INSTALL
	reset();
}

GLCallCounter::~GLCallCounter()
{
#define ZEPH_GL_UNINSTALL(ret, name, params) ZEPH_GL_SHIM(name)::uninstall(gl.name);
	ZEPH_GL_ALL_FUNCS(ZEPH_GL_UNINSTALL)
#undef ZEPH_GL_UNINSTALL
	installed = false;
}

int GLCallCounter::operator[](std::string_view name) const
{
	for (int i = 0; i < FunctionCount; ++i)
		if (name == names[i])
			return counts[i];
	// Throwing keeps a misspelt name from passing as zero calls.
	throw std::invalid_argument("no GL entry point named " + std::string(name));
}

int GLCallCounter::total() const
{
	int sum = 0;
	for (int c : counts)
		sum += c;
	return sum;
}

void GLCallCounter::reset()
{
	for (int &c : counts)
		c = 0;
}
