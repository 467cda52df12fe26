#pragma once
// Small helpers for the GL tests of this folder: a program that draws vertex colours in pixel
// coordinates, and checks on GL object names.
#include "render/gl/GLFunctions.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// position (location 0) in pixels of a target of `size`, colour (location 2) as given.
class VertexColorProgram
{
public:
	VertexColorProgram();
	~VertexColorProgram();
	void use(int targetWidth, int targetHeight);
	GLuint name() const { return program; }

private:
	GLuint program = 0;
	GLint sizeLocation = -1;
};

bool glIsTextureName(GLuint name);
bool glIsFramebufferName(GLuint name);

// RGBA of the pixel (x, y) in a readback of a `width` wide area, rows bottom-up as GL returns.
inline const uint8_t *pixelAt(const std::vector<uint8_t> &px, int width, int x, int y)
{
	return &px[((size_t)y * width + x) * 4];
}
