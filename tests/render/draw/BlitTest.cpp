#include "render/draw/Blit.h"

#include "render/RenderTestSupport.h"
#include "support/GLCallCounter.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

struct Driver
{
	const char *name;
	GLTestContext::Profile profile;
	bool framebufferBlit;
};

const Driver drivers[] = {
    {"FramebufferBlit", GLTestContext::Desktop, true},
    {"TexturedQuad", GLTestContext::Desktop, false},
    {"ES2", GLTestContext::ES2, false},
};

std::string driverName(const ::testing::TestParamInfo<Driver> &info) { return info.param.name; }

class BlitTest : public ::testing::TestWithParam<Driver>
{
protected:
	void SetUp() override
	{
		TestEngine::Options o;
		o.profile = GetParam().profile;
		o.framebufferBlit = GetParam().framebufferBlit || GetParam().profile == GLTestContext::ES2;
		engine = std::make_unique<TestEngine>(o);
		ASSERT_TRUE(engine->ok()) << engine->error();
		ASSERT_EQ(gl.BlitFramebuffer != nullptr, GetParam().framebufferBlit);
		if (GetParam().profile == GLTestContext::ES2)
		{
			ASSERT_EQ(gl.major, 2); // a driver that really has no blit, not one that had it taken
		}
	}

	void TearDown() override
	{
		for (PooledTarget &t : made)
			t.destroy();
		engine.reset();
	}

	// A 4x4 source whose texel (x, y) (GL row y) is (x * 60, y * 60, 7, 255).
	PooledTarget gradientSource()
	{
		std::vector<uint8_t> px;
		for (int y = 0; y < 4; ++y)
			for (int x = 0; x < 4; ++x)
				px.insert(px.end(), {(uint8_t)(x * 60), (uint8_t)(y * 60), 7, 255});
		PooledTarget t = PooledTarget::create(4, 4);
		gl.BindTexture(GL_TEXTURE_2D, t.texture);
		gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
		made.push_back(t);
		return t;
	}

	PooledTarget clearedTarget(int w, int h)
	{
		PooledTarget t = PooledTarget::create(w, h);
		gl.ClearColor(0, 0, 0, 0);
		gl.Clear(GL_COLOR_BUFFER_BIT);
		made.push_back(t);
		return t;
	}

	std::vector<uint8_t> contents(const PooledTarget &t)
	{
		gl.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
		return GLTestContext::readPixels(0, 0, t.width, t.height);
	}

	std::unique_ptr<TestEngine> engine;
	std::vector<PooledTarget> made;
};

} // namespace

TEST_P(BlitTest, CopiesAnAreaUnscaled)
{
	PooledTarget src = gradientSource();
	PooledTarget dst = clearedTarget(8, 8);
	bindBlitTarget(dst);
	bindBlitSource(src);
	blitAreaAt(IntRect{1, 1, 2, 3}, Vec2i{4, 2});
	endBlit();

	auto px = contents(dst);
	for (int y = 0; y < 8; ++y)
		for (int x = 0; x < 8; ++x)
		{
			const uint8_t *p = pixelAt(px, 8, x, y);
			const bool inside = x >= 4 && x < 6 && y >= 2 && y < 5;
			if (inside)
			{
				EXPECT_EQ(p[0], (x - 4 + 1) * 60) << x << "," << y;
				EXPECT_EQ(p[1], (y - 2 + 1) * 60) << x << "," << y;
				EXPECT_EQ(p[3], 255);
			}
			else
			{
				EXPECT_EQ(p[3], 0) << x << "," << y;
			}
		}
}

TEST_P(BlitTest, FlippedBlitMirrorsTheRows)
{
	PooledTarget src = gradientSource();
	PooledTarget dst = clearedTarget(4, 4);
	bindBlitTarget(dst);
	bindBlitSource(src);
	// The window copy's form: destination starts at the far edge with a negative height.
	blitArea(IntRect{0, 0, 4, 4}, IntRect{0, 4, 4, -4});
	endBlit();

	auto px = contents(dst);
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 4; ++x)
		{
			EXPECT_EQ(pixelAt(px, 4, x, y)[0], x * 60) << x << "," << y;
			EXPECT_EQ(pixelAt(px, 4, x, y)[1], (3 - y) * 60) << x << "," << y;
		}
}

TEST_P(BlitTest, ScaledBlitFiltersOnlyWhenSmooth)
{
	PooledTarget src = gradientSource();
	PooledTarget sharp = clearedTarget(8, 8);
	bindBlitTarget(sharp);
	bindBlitSource(src);
	blitArea(IntRect{0, 0, 4, 4}, IntRect{0, 0, 8, 8}, false);
	endBlit();
	auto px = contents(sharp);
	EXPECT_EQ(pixelAt(px, 8, 2, 0)[0], 60);
	EXPECT_EQ(pixelAt(px, 8, 3, 0)[0], 60);

	PooledTarget smooth = clearedTarget(8, 8);
	bindBlitTarget(smooth);
	bindBlitSource(src);
	blitArea(IntRect{0, 0, 4, 4}, IntRect{0, 0, 8, 8}, true);
	endBlit();
	px = contents(smooth);
	// Between texel 0 (0) and texel 1 (60): linear filtering lands in between.
	const int mid = pixelAt(px, 8, 1, 0)[0];
	EXPECT_GT(mid, 5);
	EXPECT_LT(mid, 55);
}

TEST_P(BlitTest, LeavesCachedStateAsItWas)
{
	GLStateCache &state = *engine->glState;
	state.viewport.set(IntRect{0, 0, 33, 17});
	state.blend.set(true);
	PooledTarget src = gradientSource();
	PooledTarget dst = clearedTarget(8, 8);
	gl.BindTexture(GL_TEXTURE_2D, src.texture);

	bindBlitTarget(dst);
	bindBlitSource(src);
	blitArea(IntRect{0, 0, 4, 4}, IntRect{0, 0, 8, 8}, true);
	endBlit();

	EXPECT_EQ(state.viewport.get(), (IntRect{0, 0, 33, 17}));
	EXPECT_EQ(state.viewport.savedDepth(), 0u);
	EXPECT_TRUE(state.blend.get());
	GLint v[4] = {}, blend = 0, minFilter = 0, magFilter = 0;
	gl.GetIntegerv(GL_VIEWPORT, v);
	EXPECT_EQ((IntRect{v[0], v[1], v[2], v[3]}), (IntRect{0, 0, 33, 17}));
	gl.GetIntegerv(GL_BLEND, &blend);
	EXPECT_EQ(blend, GL_TRUE);
	auto getTexParameteriv = (void(APIENTRYP)(GLenum, GLenum, GLint *))SDL_GL_GetProcAddress("glGetTexParameteriv");
	gl.BindTexture(GL_TEXTURE_2D, src.texture);
	getTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
	getTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
	EXPECT_EQ(minFilter, GL_NEAREST);
	EXPECT_EQ(magFilter, GL_NEAREST);
}

TEST_P(BlitTest, OnlyTheMissingBlitDrawsAQuad)
{
	PooledTarget src = gradientSource();
	PooledTarget dst = clearedTarget(4, 4);
	GLCallCounter calls;
	bindBlitTarget(dst);
	bindBlitSource(src);
	blitAreaAt(IntRect{0, 0, 4, 4}, Vec2i{0, 0});
	endBlit();
	EXPECT_EQ(calls["BlitFramebuffer"], GetParam().framebufferBlit ? 1 : 0);
	EXPECT_EQ(calls["DrawElements"], GetParam().framebufferBlit ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlitTest, ::testing::ValuesIn(drivers), driverName);
