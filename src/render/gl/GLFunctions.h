#pragma once
// Every GL entry point is looked up at run time (no GL function is linked at build time) and
// called through the global table `gl`, e.g. gl.BindTexture(GL_TEXTURE_2D, tex).
#include <SDL_opengl.h>

#ifndef GL_NUM_EXTENSIONS
#define GL_NUM_EXTENSIONS 0x821D
#endif

typedef const GLubyte *(APIENTRYP ZephGetStringiProc)(GLenum, GLuint);

// X(return type, name without the "gl" prefix, parameter list), one entry a line.
// clang-format off
#define ZEPH_GL_CORE_FUNCS(X) \
	X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat)) \
	X(void, Clear, (GLbitfield)) \
	X(const GLubyte *, GetString, (GLenum)) \
	X(void, GetIntegerv, (GLenum, GLint *)) \
	X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *)) \
	X(void, Enable, (GLenum)) \
	X(void, Disable, (GLenum)) \
	X(void, DepthMask, (GLboolean)) \
	X(void, Scissor, (GLint, GLint, GLsizei, GLsizei)) \
	X(void, Viewport, (GLint, GLint, GLsizei, GLsizei)) \
	X(void, BlendFuncSeparate, (GLenum, GLenum, GLenum, GLenum)) \
	X(void, BlendEquation, (GLenum)) \
	X(void, DrawElements, (GLenum, GLsizei, GLenum, const void *)) \
	X(void, DrawArrays, (GLenum, GLint, GLsizei)) \
	X(void, GenTextures, (GLsizei, GLuint *)) \
	X(void, DeleteTextures, (GLsizei, const GLuint *)) \
	X(void, BindTexture, (GLenum, GLuint)) \
	X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void *)) \
	X(void, TexSubImage2D, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void *)) \
	X(void, TexParameteri, (GLenum, GLenum, GLint)) \
	X(void, PixelStorei, (GLenum, GLint)) \
	X(void, ActiveTexture, (GLenum)) \
	X(GLenum, GetError, (void)) \
	X(void, Finish, (void)) \
	X(void, GenBuffers, (GLsizei, GLuint *)) \
	X(void, DeleteBuffers, (GLsizei, const GLuint *)) \
	X(void, BindBuffer, (GLenum, GLuint)) \
	X(void, BufferData, (GLenum, GLsizeiptr, const void *, GLenum)) \
	X(void, BufferSubData, (GLenum, GLintptr, GLsizeiptr, const void *)) \
	X(GLuint, CreateShader, (GLenum)) \
	X(void, DeleteShader, (GLuint)) \
	X(void, ShaderSource, (GLuint, GLsizei, const GLchar *const *, const GLint *)) \
	X(void, CompileShader, (GLuint)) \
	X(void, AttachShader, (GLuint, GLuint)) \
	X(void, GetShaderiv, (GLuint, GLenum, GLint *)) \
	X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei *, GLchar *)) \
	X(GLuint, CreateProgram, (void)) \
	X(void, DeleteProgram, (GLuint)) \
	X(void, UseProgram, (GLuint)) \
	X(void, LinkProgram, (GLuint)) \
	X(void, GetProgramiv, (GLuint, GLenum, GLint *)) \
	X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei *, GLchar *)) \
	X(GLint, GetUniformLocation, (GLuint, const GLchar *)) \
	X(void, Uniform1f, (GLint, GLfloat)) \
	X(void, Uniform2f, (GLint, GLfloat, GLfloat)) \
	X(void, Uniform3f, (GLint, GLfloat, GLfloat, GLfloat)) \
	X(void, Uniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat)) \
	X(void, Uniform1i, (GLint, GLint)) \
	X(void, Uniform1fv, (GLint, GLsizei, const GLfloat *)) \
	X(void, Uniform2fv, (GLint, GLsizei, const GLfloat *)) \
	X(void, Uniform4fv, (GLint, GLsizei, const GLfloat *)) \
	X(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat *)) \
	X(void, BindAttribLocation, (GLuint, GLuint, const GLchar *)) \
	X(void, EnableVertexAttribArray, (GLuint)) \
	X(void, DisableVertexAttribArray, (GLuint)) \
	X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void *))

#define ZEPH_GL_FBO_FUNCS(X) \
	X(void, GenFramebuffers, (GLsizei, GLuint *)) \
	X(void, DeleteFramebuffers, (GLsizei, const GLuint *)) \
	X(void, BindFramebuffer, (GLenum, GLuint)) \
	X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))

#define ZEPH_GL_BLIT_FUNCS(X) \
	X(void, BlitFramebuffer, (GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum))

// Drawing straight into the window upside up (GL 4.5 or ARB_clip_control; never GL ES 2.0).
#define ZEPH_GL_CLIP_FUNCS(X) \
	X(void, ClipControl, (GLenum, GLenum))

// Fences that bound the frames queued in the driver (GL 3.2 or ARB_sync).
#define ZEPH_GL_SYNC_FUNCS(X) \
	X(GLsync, FenceSync, (GLenum, GLbitfield)) \
	X(GLenum, ClientWaitSync, (GLsync, GLbitfield, GLuint64)) \
	X(void, DeleteSync, (GLsync))

#define ZEPH_GL_VAO_FUNCS(X) \
	X(void, GenVertexArrays, (GLsizei, GLuint *)) \
	X(void, DeleteVertexArrays, (GLsizei, const GLuint *)) \
	X(void, BindVertexArray, (GLuint))
// clang-format on

struct GLFunctionTable
{
#define ZEPH_GL_MEMBER(ret, name, params) ret(APIENTRYP name) params = nullptr;
	ZEPH_GL_CORE_FUNCS(ZEPH_GL_MEMBER)
	ZEPH_GL_FBO_FUNCS(ZEPH_GL_MEMBER)
	ZEPH_GL_BLIT_FUNCS(ZEPH_GL_MEMBER)
	ZEPH_GL_VAO_FUNCS(ZEPH_GL_MEMBER)
	ZEPH_GL_CLIP_FUNCS(ZEPH_GL_MEMBER)
	ZEPH_GL_SYNC_FUNCS(ZEPH_GL_MEMBER)
#undef ZEPH_GL_MEMBER

	bool isGLES = false;
	// Textures whose sides are not powers of two may use repeating wrap modes.
	bool npotTextures = false;
	// Major and minor version parsed from GL_VERSION.
	int major = 0, minor = 0;
	// Which names the framebuffer and vertex-array groups were loaded under: "" for the core
	// names, "EXT", "APPLE" or "OES"; null when the group is absent. For the start-up log and
	// the tests.
	const char *framebufferSuffix = nullptr;
	const char *vertexArraySuffix = nullptr;
};

extern GLFunctionTable gl;

// Fills `gl` from the current context; throws Exception on an unusable driver.
void loadGlFunctions();

// Reads a GL_VERSION string: "OpenGL ES " followed by the number on ES, the number first on
// desktop GL. False when no "major.minor" number is where it should be.
bool parseGLVersion(const char *version, bool &isES, int &major, int &minor);
