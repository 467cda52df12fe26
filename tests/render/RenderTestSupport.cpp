#include "RenderTestSupport.h"

#include <SDL.h>
#include <stdexcept>
#include <string>

namespace
{

// Maps 0..size to clip space -1..1: in a target 8 wide, x = 2 becomes -0.5. Y is not flipped, so y
// = 0 is the first row of a readback.
const char *vertexSource = "attribute vec2 position;\n"
                           "attribute vec4 color;\n"
                           "uniform vec2 size;\n"
                           "varying vec4 vColor;\n"
                           "void main() {\n"
                           "  gl_Position = vec4(position / size * 2.0 - 1.0, 0.0, 1.0);\n"
                           "  vColor = color;\n"
                           "}\n";

// ES has no default float precision in fragment shaders, so one must be declared there; the guard
// hides it from desktop GL.
const char *fragmentSource = "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
                             "varying vec4 vColor;\n"
                             "void main() { gl_FragColor = vColor; }\n";

GLuint compile(GLenum kind, const char *src)
{
	GLuint s = gl.CreateShader(kind);
	gl.ShaderSource(s, 1, &src, nullptr);
	gl.CompileShader(s);
	GLint ok = 0;
	gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
	if (!ok)
	{
		char log[1024] = {};
		gl.GetShaderInfoLog(s, sizeof(log), nullptr, log);
		throw std::runtime_error(std::string("test shader: ") + log);
	}
	return s;
}

} // namespace

VertexColorProgram::VertexColorProgram()
{
	program = gl.CreateProgram();
	GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
	GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
	gl.AttachShader(program, vs);
	gl.AttachShader(program, fs);
	// Attribute locations take effect only at the next link, so both are bound before it.
	gl.BindAttribLocation(program, 0, "position");
	gl.BindAttribLocation(program, 2, "color");
	gl.LinkProgram(program);
	// A shader still attached is only marked for deletion and goes away with the program.
	gl.DeleteShader(vs);
	gl.DeleteShader(fs);
	GLint ok = 0;
	gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
	if (!ok)
		throw std::runtime_error("test program does not link");
	sizeLocation = gl.GetUniformLocation(program, "size");
}

VertexColorProgram::~VertexColorProgram() { gl.DeleteProgram(program); }

void VertexColorProgram::use(int w, int h)
{
	// Uniform2f writes to the program in use, so this one must be made current first.
	gl.UseProgram(program);
	gl.Uniform2f(sizeLocation, (float)w, (float)h);
	gl.Viewport(0, 0, w, h);
}

bool glIsTextureName(GLuint name)
{
	// GL reports a generated name as a texture only once it has been bound.
	auto isTexture = (GLboolean(APIENTRYP)(GLuint))SDL_GL_GetProcAddress("glIsTexture");
	return isTexture(name) == GL_TRUE;
}

bool glIsFramebufferName(GLuint name)
{
	auto isFramebuffer = (GLboolean(APIENTRYP)(GLuint))SDL_GL_GetProcAddress("glIsFramebuffer");
	return isFramebuffer(name) == GL_TRUE;
}
