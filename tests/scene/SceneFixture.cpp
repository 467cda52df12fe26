#include "SceneFixture.h"

#include "render/gl/GLStateCache.h"

#include <ostream>

std::ostream &operator<<(std::ostream &out, const Pixel &p)
{
	return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

void SceneFixture::startEngine(int version, GLTestContext::Profile profile, bool vertexArrays)
{
	TestEngine::Options o;
	o.profile = profile;
	o.vertexArrays = vertexArrays;
	o.screenSize = Vec2i{W, H};
	engine = std::make_unique<DrawingEngine>(version, o);
	ASSERT_TRUE(engine->ok()) << engine->error();
	screen = std::make_unique<ScreenScene>(W, H);
	engine->state.parts.screenScene = screen.get();
	engine->glState->blend.set(true);
	engine->glState->blendMode.force(Normal);
	engine->glState->clearColor.force(Vec4{0, 0, 0, 1});
}

void SceneFixture::TearDown()
{
	// The state holds a raw pointer to the screen, so it is cleared before the screen is
	// destroyed.
	if (engine)
		engine->state.parts.screenScene = nullptr;
	screen.reset();
	engine.reset();
}

void SceneFixture::frame()
{
	screen->drawElements();
	gl.BindFramebuffer(GL_FRAMEBUFFER, screen->buffers().front().framebuffer);
	image = GLTestContext::readPixels(0, 0, W, H);
}

Pixel SceneFixture::at(int x, int y) const
{
	const uint8_t *px = &image[(size_t(y) * W + size_t(x)) * 4];
	return Pixel{px[0], px[1], px[2], px[3]};
}

int SceneFixture::count(const Pixel &p, IntRect *box) const
{
	// The box starts inverted, so the first match sets all four edges: a lone pixel at (5, 7)
	// gives {5, 7, 1, 1}.
	int n = 0, x0 = W, y0 = H, x1 = -1, y1 = -1;
	for (int y = 0; y < H; ++y)
		for (int x = 0; x < W; ++x)
			if (at(x, y) == p)
			{
				++n;
				x0 = std::min(x0, x);
				y0 = std::min(y0, y);
				x1 = std::max(x1, x);
				y1 = std::max(y1, y);
			}
	if (box)
		*box = n ? IntRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1} : IntRect{};
	return n;
}

std::unique_ptr<Bitmap> SceneFixture::solid(int w, int h, Pixel c)
{
	auto b = std::make_unique<Bitmap>(w, h);
	b->fillRect(IntRect{0, 0, w, h}, Vec4{c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f});
	return b;
}
