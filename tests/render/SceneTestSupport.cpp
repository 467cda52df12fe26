#include "SceneTestSupport.h"

#include "support/GLTestContext.h"

ColorBox::ColorBox(Scene &scene, IntRect rect, Vec4 color, int z) : SceneElement(scene, z), color(color)
{
	RectF r{float(rect.x), float(rect.y), float(rect.width), float(rect.height)};
	quad.setTexPosRect(r, r);
}

void ColorBox::draw()
{
	FlatColorShader &shader = g_state->shaders().flatColor;
	shader.bind();
	shader.refreshProjection();
	shader.setColor(color);
	quad.draw();
}

Rgba pixelOf(GLuint framebuffer, int x, int glRow)
{
	gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	std::vector<uint8_t> px = GLTestContext::readPixels(x, glRow, 1, 1);
	return Rgba{px[0], px[1], px[2], px[3]};
}
