#include "render/draw/QuadBatch.h"

#include "render/gl/QuadIndexBuffer.h"

#include <algorithm>

template <typename V> QuadBatchOf<V>::QuadBatchOf()
{
	gl.GenBuffers(1, &vbo);
	vao = VertexArrayObject::of<V>(vbo, QuadIndexBuffer::shared().buffer());
	vao.create(false);
}

template <typename V> QuadBatchOf<V>::~QuadBatchOf()
{
	vao.destroy();
	gl.DeleteBuffers(1, &vbo);
}

template <typename V> void QuadBatchOf<V>::upload()
{
	const int64_t bytes = (int64_t)(vertices.size() * sizeof(V));
	const void *data = vertices.empty() ? nullptr : vertices.data();
	gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
	if (storageBytes < bytes)
	{
		gl.BufferData(GL_ARRAY_BUFFER, (GLsizeiptr)bytes, data, GL_DYNAMIC_DRAW);
		storageBytes = bytes;
	}
	else if (bytes > 0)
	{
		gl.BufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)bytes, data);
	}
	gl.BindBuffer(GL_ARRAY_BUFFER, 0);
	// Every upload, not only growing ones: the owner may have raised the quad count without the
	// storage growing.
	QuadIndexBuffer::shared().ensure((int)std::min<int64_t>(quadCount, QuadIndexBuffer::maxQuads));
}

template class QuadBatchOf<Vertex>;
template class QuadBatchOf<TexVertex>;
template class QuadBatchOf<ColorVertex>;
