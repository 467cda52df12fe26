#include "render/gl/GLStateCache.h"
#include "support/GLCallCounter.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

GLint glInt(GLenum name)
{
	GLint v = 0;
	gl.GetIntegerv(name, &v);
	return v;
}

IntRect glRect(GLenum name)
{
	GLint v[4] = {};
	gl.GetIntegerv(name, v);
	return IntRect{v[0], v[1], v[2], v[3]};
}

Vec4 glClearValue()
{
	auto getFloatv = (void(APIENTRYP)(GLenum, GLfloat *))SDL_GL_GetProcAddress("glGetFloatv");
	GLfloat v[4] = {};
	getFloatv(GL_COLOR_CLEAR_VALUE, v);
	return Vec4{v[0], v[1], v[2], v[3]};
}

class GLStateCacheTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(ctx.ok()) << ctx.error();
		cache = std::make_unique<GLStateCache>(Vec2i{544, 416});
	}

	GLTestContext ctx{GLTestContext::Desktop, 32, 32};
	std::unique_ptr<GLStateCache> cache;
};

} // namespace

TEST_F(GLStateCacheTest, ConstructionSendsTheInitialState)
{
	// The screen size, not the 32x32 window.
	EXPECT_EQ(glRect(GL_SCISSOR_BOX), (IntRect{0, 0, 544, 416}));
	EXPECT_EQ(cache->scissorBox.get(), (IntRect{0, 0, 544, 416}));
	EXPECT_EQ(glClearValue(), (Vec4{0, 0, 0, 1}));
	EXPECT_EQ(cache->clearColor.get(), (Vec4{0, 0, 0, 1}));
	EXPECT_EQ(glInt(GL_BLEND), GL_TRUE);
	EXPECT_EQ(glInt(GL_SCISSOR_TEST), GL_FALSE);
	EXPECT_EQ(glInt(GL_DEPTH_TEST), GL_FALSE);
	EXPECT_EQ(glInt(GL_CURRENT_PROGRAM), 0);
	EXPECT_EQ(glInt(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
	EXPECT_EQ(cache->blendMode.get(), Normal);
	EXPECT_TRUE(cache->blend.get());
	EXPECT_EQ(cache->viewport.get(), (IntRect{0, 0, 0, 0}));
	EXPECT_EQ(cache->maxTextureSize, glInt(GL_MAX_TEXTURE_SIZE));
	EXPECT_GE(cache->maxTextureSize, 2048);
}

TEST_F(GLStateCacheTest, OnlyChangedValuesReachTheDriver)
{
	GLCallCounter calls;

	cache->scissorBox.set(IntRect{0, 0, 544, 416});
	cache->blend.set(true);
	cache->blendMode.set(Normal);
	cache->clearColor.set(Vec4{0, 0, 0, 1});
	cache->program.set(0);
	cache->scissorTest.set(false);
	EXPECT_EQ(calls.total(), 0);

	cache->viewport.set(IntRect{0, 0, 20, 10});
	cache->viewport.set(IntRect{0, 0, 20, 10});
	EXPECT_EQ(calls["Viewport"], 1);
	EXPECT_EQ(glRect(GL_VIEWPORT), (IntRect{0, 0, 20, 10}));

	cache->clearColor.set(Vec4{0, 0, 0, 0.5f});
	EXPECT_EQ(calls["ClearColor"], 1);
	cache->scissorTest.set(true);
	cache->scissorTest.set(true);
	EXPECT_EQ(calls["Enable"], 1);
	EXPECT_EQ(glInt(GL_SCISSOR_TEST), GL_TRUE);
	cache->blendMode.set(Add);
	EXPECT_EQ(calls["BlendEquation"], 1);
	EXPECT_EQ(calls["BlendFuncSeparate"], 1);
}

TEST_F(GLStateCacheTest, SaveAndRestoreNestLikeBrackets)
{
	GLCallCounter calls;

	// Saving the value already current costs nothing either way.
	cache->blend.saveAndSet(true);
	cache->blend.restore();
	EXPECT_EQ(calls.total(), 0);

	cache->viewport.set(IntRect{0, 0, 8, 8});
	calls.reset();
	cache->viewport.saveAndSet(IntRect{0, 0, 16, 16});
	cache->viewport.saveAndSet(IntRect{0, 0, 16, 16});
	cache->viewport.saveAndSet(IntRect{1, 2, 3, 4});
	EXPECT_EQ(glRect(GL_VIEWPORT), (IntRect{1, 2, 3, 4}));
	cache->viewport.restore();
	cache->viewport.restore();
	EXPECT_EQ(glRect(GL_VIEWPORT), (IntRect{0, 0, 16, 16}));
	cache->viewport.restore();
	EXPECT_EQ(cache->viewport.get(), (IntRect{0, 0, 8, 8}));
	EXPECT_EQ(glRect(GL_VIEWPORT), (IntRect{0, 0, 8, 8}));
	EXPECT_EQ(calls["Viewport"], 4);
	EXPECT_EQ(cache->viewport.savedDepth(), 0u);

	// An unpaired restore is ignored, not a read past the stack.
	cache->viewport.restore();
	EXPECT_EQ(cache->viewport.get(), (IntRect{0, 0, 8, 8}));
}

TEST_F(GLStateCacheTest, ScissorIntersection)
{
	struct Case
	{
		IntRect box, with, expected;
	};
	const Case cases[] = {
	    {{0, 0, 100, 100}, {10, 20, 30, 40}, {10, 20, 30, 40}},
	    {{0, 0, 100, 100}, {-10, -10, 30, 40}, {0, 0, 20, 30}},
	    {{0, 0, 100, 100}, {90, 90, 50, 50}, {90, 90, 10, 10}},
	    // Not meeting, touching edges, and an empty rectangle: never a negative size.
	    {{0, 0, 100, 100}, {200, 300, 10, 10}, {200, 300, 0, 0}},
	    {{0, 0, 100, 100}, {100, 0, 10, 10}, {100, 0, 0, 0}},
	    {{0, 0, 100, 100}, {-50, -50, 10, 10}, {0, 0, 0, 0}},
	    {{0, 0, 100, 100}, {10, 10, 0, 5}, {10, 10, 0, 0}},
	    {{10, 10, 0, 0}, {0, 0, 100, 100}, {10, 10, 0, 0}},
	    // Edges far out do not overflow.
	    {{0, 0, 100, 100}, {50, 50, INT_MAX, INT_MAX}, {50, 50, 50, 50}},
	};
	for (const Case &c : cases)
	{
		cache->scissorBox.set(c.box);
		cache->scissorBox.intersect(c.with);
		EXPECT_EQ(cache->scissorBox.get(), c.expected)
		    << "box " << c.box.x << "," << c.box.y << " " << c.box.width << "x" << c.box.height << " with " << c.with.x
		    << "," << c.with.y << " " << c.with.width << "x" << c.with.height;
		EXPECT_EQ(glRect(GL_SCISSOR_BOX), c.expected);
	}

	// The usual pattern: clip inside a saveAndSet / restore pair.
	cache->scissorBox.set(IntRect{0, 0, 100, 100});
	GLCallCounter calls;
	cache->scissorBox.saveAndSet(cache->scissorBox.get());
	cache->scissorBox.intersect(IntRect{0, 0, 200, 200}); // no change: no call
	EXPECT_EQ(calls["Scissor"], 0);
	cache->scissorBox.intersect(IntRect{5, 5, 10, 10});
	cache->scissorBox.restore();
	EXPECT_EQ(calls["Scissor"], 2);
	EXPECT_EQ(glRect(GL_SCISSOR_BOX), (IntRect{0, 0, 100, 100}));
}

TEST_F(GLStateCacheTest, BlendTypesIssueTheirEquationAndFactors)
{
	struct Case
	{
		BlendType type;
		GLint equation, srcRGB, dstRGB, srcAlpha, dstAlpha;
	};
	const Case cases[] = {
	    {ColorOnly, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE},
	    {Add, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE},
	    {Subtract, GL_FUNC_REVERSE_SUBTRACT, GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE},
	    {Normal, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
	};
	for (const Case &c : cases)
	{
		cache->blendMode.set(c.type);
		EXPECT_EQ(glInt(GL_BLEND_EQUATION_RGB), c.equation) << c.type;
		EXPECT_EQ(glInt(GL_BLEND_EQUATION_ALPHA), c.equation) << c.type;
		EXPECT_EQ(glInt(GL_BLEND_SRC_RGB), c.srcRGB) << c.type;
		EXPECT_EQ(glInt(GL_BLEND_DST_RGB), c.dstRGB) << c.type;
		EXPECT_EQ(glInt(GL_BLEND_SRC_ALPHA), c.srcAlpha) << c.type;
		EXPECT_EQ(glInt(GL_BLEND_DST_ALPHA), c.dstAlpha) << c.type;
	}

	// Scripts can pass any integer: one outside -1..2 leaves GL as it was.
	cache->blendMode.set(Subtract);
	GLCallCounter calls;
	cache->blendMode.set(BlendType(7));
	cache->blendMode.set(BlendType(-2));
	EXPECT_EQ(calls.total(), 0);
	EXPECT_EQ(glInt(GL_BLEND_EQUATION_RGB), GL_FUNC_REVERSE_SUBTRACT);
}

TEST_F(GLStateCacheTest, RefreshResendsAfterADirectChange)
{
	cache->blendMode.set(Add);
	// A custom effect sets its own factors behind the cache's back...
	gl.BlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
	// ...and puts the cached ones back when its draw is done.
	cache->blendMode.refresh();
	EXPECT_EQ(glInt(GL_BLEND_DST_RGB), GL_ONE);
	EXPECT_EQ(glInt(GL_BLEND_SRC_ALPHA), GL_ONE);
	EXPECT_EQ(cache->blendMode.get(), Add);
}
