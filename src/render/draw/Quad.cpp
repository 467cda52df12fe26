#include "render/draw/Quad.h"

#include "render/gl/QuadIndexBuffer.h"

Quad::Quad() { setColor(Vec4{1, 1, 1, 1}); }

Quad::~Quad()
{
	if (!vbo)
		return;
	vao.destroy();
	gl.DeleteBuffers(1, &vbo);
}

void Quad::createBuffers()
{
	gl.GenBuffers(1, &vbo);
	vao = VertexArrayObject::of<Vertex>(vbo, QuadIndexBuffer::shared().buffer());
	vao.create(true);
	gl.BufferData(GL_ARRAY_BUFFER, sizeof(vert), nullptr, GL_DYNAMIC_DRAW);
	vao.unbind();
	dirty = true;
}

int Quad::setRects(Vertex *v, const RectF &tex, const RectF &pos)
{
	const float px[4] = {pos.x, pos.x + pos.width, pos.x + pos.width, pos.x};
	const float py[4] = {pos.y, pos.y, pos.y + pos.height, pos.y + pos.height};
	const float tx[4] = {tex.x, tex.x + tex.width, tex.x + tex.width, tex.x};
	const float ty[4] = {tex.y, tex.y, tex.y + tex.height, tex.y + tex.height};
	for (int i = 0; i < 4; ++i)
	{
		v[i].pos = Vec2{px[i], py[i]};
		v[i].texPos = Vec2{tx[i], ty[i]};
	}
	return 1;
}

void Quad::setColor(const Vec4 &color)
{
	for (Vertex &v : vert)
		v.color = color;
	dirty = true;
}

void Quad::draw()
{
	if (!vbo)
		createBuffers();
	if (dirty)
	{
		gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
		gl.BufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vert), vert);
		gl.BindBuffer(GL_ARRAY_BUFFER, 0);
		dirty = false;
	}
	vao.drawQuads(0, 1);
}
