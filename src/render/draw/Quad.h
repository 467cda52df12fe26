#pragma once
// One textured quad with its own small vertex buffer, uploaded again only when a vertex changed.
// The buffer is made on the first draw: most sprites only ever lend their corners to a shared
// batch and never draw their quad themselves.
#include "render/gl/Vertex.h"
#include "render/gl/VertexArrayObject.h"

class Quad
{
public:
	// Needs the shared quad index buffer.
	Quad();
	~Quad();
	Quad(const Quad &) = delete;
	Quad &operator=(const Quad &) = delete;

	// Writes positions and texture coordinates (texels) of the corners top-left, top-right,
	// bottom-right, bottom-left of `pos` and `tex` into four consecutive vertices; colours are
	// left alone. Returns the number of quads written, 1.
	static int setRects(Vertex *vert, const RectF &tex, const RectF &pos);

	void setTexPosRect(const RectF &tex, const RectF &pos)
	{
		setRects(vert, tex, pos);
		dirty = true;
	}
	void setColor(const Vec4 &color);

	// The caller has bound program, textures and target.
	void draw();

	// Whoever writes a vertex directly sets dirty.
	Vertex vert[4];
	bool dirty = true;

private:
	void createBuffers();

	GLuint vbo = 0;
	VertexArrayObject vao;
};
