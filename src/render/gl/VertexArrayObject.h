#pragma once
// The attribute setup of one vertex buffer. Where the driver has vertex array objects it is
// recorded once; where it has not, the buffers and pointers are set again for every draw. The
// vertex and index buffers belong to the owner; only the GL vertex array is this object's.
#include "render/gl/Vertex.h"

#include <cstdint>

class VertexArrayObject
{
public:
	// A layout over the vertex kind V; create() must follow before drawing.
	template <typename V> static VertexArrayObject of(GLuint vertexBuffer, GLuint indexBuffer)
	{
		VertexArrayObject vao;
		vao.attributes = VertexLayout<V>::attributes;
		vao.attributeCount = sizeof(VertexLayout<V>::attributes) / sizeof(VertexAttribute);
		vao.stride = sizeof(V);
		vao.vertexBuffer = vertexBuffer;
		vao.indexBuffer = indexBuffer;
		return vao;
	}

	// With vertex array objects: generates one and records the buffers and pointers in it, leaving
	// it bound when keepBound. Without: binds the two buffers when keepBound, else nothing.
	void create(bool keepBound);
	// Binds both buffers and enables and points every attribute of the table.
	void bindBuffers();
	void bind();
	void unbind();
	void destroy();

	// Draws the quads [first, first + count) of the vertex buffer through the shared 16-bit index
	// buffer, which reaches 16,384 quads: larger ranges are drawn in chunks, each with the
	// attribute pointers moved to the chunk's first vertex, so no index ever points past what
	// the buffer holds. Binds and unbinds itself; the caller has bound program, textures, target.
	void drawQuads(int64_t first, int64_t count);

	const VertexAttribute *attributes = nullptr;
	int64_t attributeCount = 0;
	uint32_t stride = 0;
	GLuint vertexBuffer = 0;
	GLuint indexBuffer = 0;
	GLuint vao = 0;

private:
	void pointAttributes(uint64_t byteOffset);
};
