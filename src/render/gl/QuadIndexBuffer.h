#pragma once
// The one element buffer that every quad of the program draws through: for quad q the indices
// 4q+0, 4q+1, 4q+2, 4q+2, 4q+3, 4q+0 (two triangles over top-left, top-right, bottom-right,
// bottom-left). It only grows. Indices are 16-bit, so it covers at most maxQuads quads; larger
// batches draw in chunks (VertexArrayObject::drawQuads).
#include "render/gl/GLFunctions.h"

#include <cstdint>
#include <vector>

class QuadIndexBuffer
{
public:
	static constexpr int maxQuads = 65536 / 4;

	// Generates the GL buffer and fills it for `quads` quads.
	explicit QuadIndexBuffer(int quads = 1);
	~QuadIndexBuffer();
	QuadIndexBuffer(const QuadIndexBuffer &) = delete;
	QuadIndexBuffer &operator=(const QuadIndexBuffer &) = delete;

	// Grows the buffer to hold at least `quads` quads (at most maxQuads). Re-filling binds vertex
	// array 0 first: the element binding is part of a vertex array's state, and binding the
	// buffer and then 0 would strip it from whichever array was bound.
	void ensure(int quads);

	GLuint buffer() const { return ibo; }
	int quadCount() const { return (int)(indices.size() / 6); }
	const std::vector<uint16_t> &data() const { return indices; }

	// The process-wide instance, made before the engine state and destroyed after it.
	static void createShared();
	static void destroyShared();
	static bool hasShared();
	static QuadIndexBuffer &shared();

private:
	GLuint ibo = 0;
	std::vector<uint16_t> indices;
};
