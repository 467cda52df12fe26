#include "render/GLFunctions.h"

#include "core/Exception.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

GLFunctionTable gl;

namespace
{

void *lookup(const char *prefix, const char *name, const char *suffix)
{
	std::string full = std::string(prefix) + name + suffix;
	return SDL_GL_GetProcAddress(full.c_str());
}

// Parses "major.minor" at the start of `s`; false when it does not begin with a number.
bool parseVersion(const char *s, int &major, int &minor)
{
	char *end = nullptr;
	long ma = strtol(s, &end, 10);
	if (end == s || *end != '.')
		return false;
	const char *m = end + 1;
	long mi = strtol(m, &end, 10);
	if (end == m)
		return false;
	major = (int)ma;
	minor = (int)mi;
	return true;
}

// From version 3 on, names are fetched one by one through glGetStringi, because core profiles no
// longer accept GL_EXTENSIONS in glGetString. Older contexts return one space-separated string,
// which is split here. An empty list means nothing could be read, so extension-based groups stay
// off.
std::vector<std::string> extensionList(int major)
{
	std::vector<std::string> list;
	if (major >= 3) {
		auto getStringi = (ZephGetStringiProc)SDL_GL_GetProcAddress("glGetStringi");
		if (!getStringi)
			return list;
		GLint count = 0;
		gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
		for (GLint i = 0; i < count; ++i) {
			const GLubyte *e = getStringi(GL_EXTENSIONS, (GLuint)i);
			if (e)
				list.emplace_back((const char *)e);
		}
		return list;
	}
	const char *all = (const char *)gl.GetString(GL_EXTENSIONS);
	if (!all)
		return list;
	std::string cur;
	for (const char *p = all;; ++p) {
		// The terminator also ends a name, so the last one is stored before the loop stops; empty
		// pieces from doubled spaces are dropped.
		if (*p == ' ' || *p == '\0') {
			if (!cur.empty())
				list.push_back(cur);
			cur.clear();
			if (!*p)
				break;
		} else {
			cur += *p;
		}
	}
	return list;
}

// Compares whole names, since a substring search would also match a longer name that merely
// contains this one.
bool has(const std::vector<std::string> &list, const char *name)
{
	for (const std::string &e : list)
		if (e == name)
			return true;
	return false;
}

} // namespace

void loadGlFunctions()
{
	gl = GLFunctionTable();

#define ZEPH_GL_LOAD(ret, name, params) gl.name = (ret(APIENTRYP) params)lookup("gl", #name, "");
	ZEPH_GL_CORE_FUNCS(ZEPH_GL_LOAD)
#undef ZEPH_GL_LOAD

	if (!gl.GetString || !gl.GetIntegerv)
		throw Exception(Exception::ZEPHError, "At least OpenGL (ES) 2.0 is required.");

	const char *version = (const char *)gl.GetString(GL_VERSION);
	if (!version)
		throw Exception(Exception::ZEPHError, "At least OpenGL (ES) 2.0 is required.");
	if (strncmp(version, "OpenGL ES ", 10) == 0) {
		gl.isGLES = true;
		version += 10;
	}
	if (!parseVersion(version, gl.major, gl.minor) || gl.major < 2)
		throw Exception(Exception::ZEPHError, "At least OpenGL (ES) 2.0 is required.");

	// A driver that claims 2.0 offers the whole core set; one that lacks an entry point is unusable.
#define ZEPH_GL_CHECK(ret, name, params) \
	if (!gl.name) \
		throw Exception(Exception::ZEPHError, "At least OpenGL (ES) 2.0 is required.");
	ZEPH_GL_CORE_FUNCS(ZEPH_GL_CHECK)
#undef ZEPH_GL_CHECK

	const std::vector<std::string> ext = extensionList(gl.major);

	const char *fboSuffix = nullptr;
	bool blit = false;
	const char *blitSuffix = "";
	if (gl.major >= 3 || has(ext, "GL_ARB_framebuffer_object")) {
		fboSuffix = "";
		blit = true;
	} else if (gl.isGLES) {
		fboSuffix = "";
	} else if (has(ext, "GL_EXT_framebuffer_object")) {
		fboSuffix = "EXT";
		blit = has(ext, "GL_EXT_framebuffer_blit");
		blitSuffix = "EXT";
	} else {
		throw Exception(Exception::ZEPHError, "No FBO support available");
	}

#define ZEPH_GL_LOAD_SFX(ret, name, params) gl.name = (ret(APIENTRYP) params)lookup("gl", #name, sfx);
	{
		const char *sfx = fboSuffix;
		ZEPH_GL_FBO_FUNCS(ZEPH_GL_LOAD_SFX)
		if (!gl.GenFramebuffers || !gl.DeleteFramebuffers || !gl.BindFramebuffer ||
		    !gl.FramebufferTexture2D)
			throw Exception(Exception::ZEPHError, "No FBO support available");
	}
	if (blit) {
		const char *sfx = blitSuffix;
		ZEPH_GL_BLIT_FUNCS(ZEPH_GL_LOAD_SFX)
	}

	const char *vaoSuffix = nullptr;
	if (gl.major >= 3 || has(ext, "GL_ARB_vertex_array_object"))
		vaoSuffix = "";
	else if (has(ext, "GL_APPLE_vertex_array_object"))
		vaoSuffix = "APPLE";
	else if (has(ext, "GL_OES_vertex_array_object"))
		vaoSuffix = "OES";
	if (vaoSuffix) {
		const char *sfx = vaoSuffix;
		ZEPH_GL_VAO_FUNCS(ZEPH_GL_LOAD_SFX)
		if (!gl.GenVertexArrays || !gl.DeleteVertexArrays || !gl.BindVertexArray)
			gl.GenVertexArrays = nullptr, gl.DeleteVertexArrays = nullptr, gl.BindVertexArray = nullptr;
	}
#undef ZEPH_GL_LOAD_SFX

	gl.npotTextures = !(gl.isGLES && gl.major == 2 && !has(ext, "GL_OES_texture_npot"));
}
