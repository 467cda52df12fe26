#pragma once
// A growable run of quads in one vertex buffer: four vertices a quad, drawn through the shared
// index buffer. QuadBatch holds full vertices (windows, radial blur), TexQuadBatch textured ones
// (the sprite wave effect, planes, tilemaps), ColorQuadBatch untextured ones (flash cells).
#include "render/gl/Vertex.h"
#include "render/gl/VertexArrayObject.h"

#include <algorithm>
#include <cstdint>
#include <vector>

template <typename V> class QuadBatchOf
{
public:
	// Needs the shared quad index buffer.
	QuadBatchOf();
	~QuadBatchOf();
	QuadBatchOf(const QuadBatchOf &) = delete;
	QuadBatchOf &operator=(const QuadBatchOf &) = delete;

	// Room for `quads` quads: keeps the first vertices, drops the surplus or appends defaults.
	// Sets the quad count too.
	void resize(int64_t quads)
	{
		vertices.resize((size_t)(quads < 0 ? 0 : quads) * 4);
		quadCount = quads < 0 ? 0 : quads;
	}

	// Sends the vertices to GL: new storage only when they outgrew the old one.
	void upload();
	// Draws quads [first, first + count) after upload(); any count, in chunks where needed.
	// Quads beyond what was uploaded are left out rather than read from past the buffer.
	void draw(int64_t first, int64_t count)
	{
		const int64_t stored = storageBytes > 0 ? storageBytes / (int64_t)(4 * sizeof(V)) : 0;
		if (first < 0 || first >= stored)
			return;
		vao.drawQuads(first, std::min(count, stored - first));
	}
	void draw() { draw(0, quadCount); }

	std::vector<V> vertices;
	// Set by the owner to the number of quads it filled.
	int64_t quadCount = 0;

private:
	GLuint vbo = 0;
	VertexArrayObject vao;
	int64_t storageBytes = -1;
};

using QuadBatch = QuadBatchOf<Vertex>;
using TexQuadBatch = QuadBatchOf<TexVertex>;
using ColorQuadBatch = QuadBatchOf<ColorVertex>;

extern template class QuadBatchOf<Vertex>;
extern template class QuadBatchOf<TexVertex>;
extern template class QuadBatchOf<ColorVertex>;
