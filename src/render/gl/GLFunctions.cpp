#include "render/gl/GLFunctions.h"

#include "core/base/Exception.h"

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

std::vector<std::string> extensionList(int major)
{
	std::vector<std::string> list;
	if (major >= 3)
	{
		auto getStringi = (ZephGetStringiProc)SDL_GL_GetProcAddress("glGetStringi");
		if (!getStringi)
			return list;
		GLint count = 0;
		gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
		for (GLint i = 0; i < count; ++i)
		{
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
	for (const char *p = all;; ++p)
	{
		if (*p == ' ' || *p == '\0')
		{
			if (!cur.empty())
				list.push_back(cur);
			cur.clear();
			if (!*p)
				break;
		}
		else
		{
			cur += *p;
		}
	}
	return list;
}

bool has(const std::vector<std::string> &list, const char *name)
{
	for (const std::string &e : list)
		if (e == name)
			return true;
	return false;
}

const char *const tooOld = "At least OpenGL (ES) 2.0 is required.";

} // namespace

bool parseGLVersion(const char *version, bool &isES, int &major, int &minor)
{
	isES = strncmp(version, "OpenGL ES ", 10) == 0;
	const char *s = isES ? version + 10 : version;
	// A number, not a character: "10.0" is newer than "2.1".
	if (*s < '0' || *s > '9')
		return false;
	char *end = nullptr;
	long ma = strtol(s, &end, 10);
	if (*end != '.' || end[1] < '0' || end[1] > '9')
		return false;
	long mi = strtol(end + 1, &end, 10);
	if (ma > 1000 || mi > 1000)
		return false;
	major = (int)ma;
	minor = (int)mi;
	return true;
}

namespace
{

void loadInto()
{
#define ZEPH_GL_LOAD(ret, name, params) gl.name = (ret(APIENTRYP) params)lookup("gl", #name, "");
	ZEPH_GL_CORE_FUNCS(ZEPH_GL_LOAD)
#undef ZEPH_GL_LOAD

	// SDL hands out a pointer for any name, so the version string is what tells whether the
	// core set really exists; a null pointer means no driver at all.
	if (!gl.GetString || !gl.GetIntegerv)
		throw Exception(Exception::ZEPHError, "%s", tooOld);
	const char *version = (const char *)gl.GetString(GL_VERSION);
	if (!version || !parseGLVersion(version, gl.isGLES, gl.major, gl.minor) || gl.major < 2)
		throw Exception(Exception::ZEPHError, "%s", tooOld);
#define ZEPH_GL_CHECK(ret, name, params) \
	if (!gl.name) \
		throw Exception(Exception::ZEPHError, "%s", tooOld);
	ZEPH_GL_CORE_FUNCS(ZEPH_GL_CHECK)
#undef ZEPH_GL_CHECK

	const std::vector<std::string> ext = extensionList(gl.major);

	// Optional groups are taken only where the version or an extension promises them.
	const char *blitSuffix = nullptr;
	if (gl.major >= 3 || has(ext, "GL_ARB_framebuffer_object"))
	{
		gl.framebufferSuffix = "";
		blitSuffix = "";
	}
	else if (gl.isGLES)
	{
		gl.framebufferSuffix = "";
	}
	else if (has(ext, "GL_EXT_framebuffer_object"))
	{
		gl.framebufferSuffix = "EXT";
		if (has(ext, "GL_EXT_framebuffer_blit"))
			blitSuffix = "EXT";
	}
	else
	{
		throw Exception(Exception::ZEPHError, "No FBO support available");
	}

#define ZEPH_GL_LOAD_SFX(ret, name, params) gl.name = (ret(APIENTRYP) params)lookup("gl", #name, sfx);
	{
		const char *sfx = gl.framebufferSuffix;
		ZEPH_GL_FBO_FUNCS(ZEPH_GL_LOAD_SFX)
		if (!gl.GenFramebuffers || !gl.DeleteFramebuffers || !gl.BindFramebuffer || !gl.FramebufferTexture2D)
			throw Exception(Exception::ZEPHError, "No FBO support available");
	}
	if (blitSuffix)
	{
		const char *sfx = blitSuffix;
		ZEPH_GL_BLIT_FUNCS(ZEPH_GL_LOAD_SFX)
	}

	if (gl.major >= 3 || has(ext, "GL_ARB_vertex_array_object"))
		gl.vertexArraySuffix = "";
	else if (has(ext, "GL_APPLE_vertex_array_object"))
		gl.vertexArraySuffix = "APPLE";
	else if (has(ext, "GL_OES_vertex_array_object"))
		gl.vertexArraySuffix = "OES";
	if (gl.vertexArraySuffix)
	{
		const char *sfx = gl.vertexArraySuffix;
		ZEPH_GL_VAO_FUNCS(ZEPH_GL_LOAD_SFX)
		// All three or none: code tests GenVertexArrays alone.
		if (!gl.GenVertexArrays || !gl.DeleteVertexArrays || !gl.BindVertexArray)
		{
			gl.GenVertexArrays = nullptr;
			gl.DeleteVertexArrays = nullptr;
			gl.BindVertexArray = nullptr;
			gl.vertexArraySuffix = nullptr;
		}
	}
	// Both optional groups are desktop GL only: the ES names differ and ES 2.0 has neither.
	if (!gl.isGLES && (gl.major > 4 || (gl.major == 4 && gl.minor >= 5) || has(ext, "GL_ARB_clip_control")))
	{
		const char *sfx = "";
		ZEPH_GL_CLIP_FUNCS(ZEPH_GL_LOAD_SFX)
	}
	if (!gl.isGLES && (gl.major > 3 || (gl.major == 3 && gl.minor >= 2) || has(ext, "GL_ARB_sync")))
	{
		const char *sfx = "";
		ZEPH_GL_SYNC_FUNCS(ZEPH_GL_LOAD_SFX)
		if (!gl.FenceSync || !gl.ClientWaitSync || !gl.DeleteSync)
			gl.FenceSync = nullptr;
	}
#undef ZEPH_GL_LOAD_SFX

	gl.npotTextures = !(gl.isGLES && gl.major == 2 && !has(ext, "GL_OES_texture_npot"));
}

} // namespace

void loadGlFunctions()
{
	gl = GLFunctionTable();
	try
	{
		loadInto();
	}
	catch (...)
	{
		// Nothing may call into a driver that was refused.
		gl = GLFunctionTable();
		throw;
	}
}
