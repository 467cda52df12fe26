#include "render/gl/QuadIndexBuffer.h"

#include "core/base/Exception.h"

#include <algorithm>

namespace
{
QuadIndexBuffer *sharedBuffer = nullptr;
}

QuadIndexBuffer::QuadIndexBuffer(int quads)
{
	gl.GenBuffers(1, &ibo);
	ensure(quads);
}

QuadIndexBuffer::~QuadIndexBuffer() { gl.DeleteBuffers(1, &ibo); }

void QuadIndexBuffer::ensure(int quads)
{
	quads = std::min(quads, maxQuads);
	if (quads <= quadCount())
		return;

	const int have = quadCount();
	indices.reserve((size_t)quads * 6);
	for (int q = have; q < quads; ++q)
	{
		const uint16_t b = (uint16_t)(q * 4);
		for (uint16_t i : {0, 1, 2, 2, 3, 0})
			indices.push_back((uint16_t)(b + i));
	}

	if (gl.BindVertexArray)
		gl.BindVertexArray(0);
	gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
	gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * sizeof(uint16_t)), indices.data(),
	              GL_STATIC_DRAW);
	gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void QuadIndexBuffer::createShared()
{
	if (!sharedBuffer)
		sharedBuffer = new QuadIndexBuffer(1);
}

void QuadIndexBuffer::destroyShared()
{
	delete sharedBuffer;
	sharedBuffer = nullptr;
}

bool QuadIndexBuffer::hasShared() { return sharedBuffer != nullptr; }

QuadIndexBuffer &QuadIndexBuffer::shared()
{
	if (!sharedBuffer)
		throw Exception(Exception::ZEPHError, "The quad index buffer does not exist yet");
	return *sharedBuffer;
}
