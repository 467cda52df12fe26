#include "render/gl/VertexArrayObject.h"

#include "render/gl/QuadIndexBuffer.h"

#include <algorithm>

void VertexArrayObject::create(bool keepBound)
{
	if (gl.GenVertexArrays)
	{
		gl.GenVertexArrays(1, &vao);
		gl.BindVertexArray(vao);
		bindBuffers();
		if (!keepBound)
			gl.BindVertexArray(0);
	}
	else if (keepBound)
	{
		gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
		gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
	}
}

void VertexArrayObject::pointAttributes(uint64_t byteOffset)
{
	for (int64_t i = 0; i < attributeCount; ++i)
	{
		const VertexAttribute &a = attributes[i];
		gl.VertexAttribPointer(a.location, (GLint)a.components, a.type, GL_FALSE, (GLsizei)stride,
		                       (const void *)(uintptr_t)(a.offset + byteOffset));
	}
}

void VertexArrayObject::bindBuffers()
{
	gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
	gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
	for (int64_t i = 0; i < attributeCount; ++i)
		gl.EnableVertexAttribArray(attributes[i].location);
	pointAttributes(0);
}

void VertexArrayObject::bind()
{
	if (gl.GenVertexArrays)
		gl.BindVertexArray(vao);
	else
		bindBuffers();
}

void VertexArrayObject::unbind()
{
	if (gl.GenVertexArrays)
	{
		gl.BindVertexArray(0);
		return;
	}
	for (int64_t i = 0; i < attributeCount; ++i)
		gl.DisableVertexAttribArray(attributes[i].location);
	gl.BindBuffer(GL_ARRAY_BUFFER, 0);
	gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void VertexArrayObject::destroy()
{
	if (gl.DeleteVertexArrays && vao)
		gl.DeleteVertexArrays(1, &vao);
	vao = 0;
}

void VertexArrayObject::drawQuads(int64_t first, int64_t count)
{
	if (first < 0 || count <= 0)
		return;
	constexpr int64_t chunk = QuadIndexBuffer::maxQuads;
	// Before bind(): growing the index buffer unbinds any vertex array.
	QuadIndexBuffer::shared().ensure((int)std::min(first + count, chunk));

	bind();
	bool moved = false;
	while (count > 0)
	{
		const int64_t base = first / chunk * chunk;
		const int64_t n = std::min(count, base + chunk - first);
		if (base != 0 || moved)
		{
			gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
			pointAttributes((uint64_t)base * 4 * stride);
			moved = true;
		}
		gl.DrawElements(GL_TRIANGLES, (GLsizei)(n * 6), GL_UNSIGNED_SHORT,
		                (const void *)(uintptr_t)((first - base) * 6 * sizeof(uint16_t)));
		first += n;
		count -= n;
	}
	// A vertex array keeps its pointers: put them back where every other draw expects them.
	if (moved)
		pointAttributes(0);
	unbind();
}
