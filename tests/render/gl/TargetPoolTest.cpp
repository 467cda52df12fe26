#include "render/gl/TargetPool.h"

#include "core/base/Exception.h"
#include "render/RenderTestSupport.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class TargetPoolTest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(ctx.ok()) << ctx.error(); }

	GLTestContext ctx{GLTestContext::Desktop, 16, 16};
};

bool sameNames(const PooledTarget &a, const PooledTarget &b)
{
	return a.texture == b.texture && a.framebuffer == b.framebuffer;
}

} // namespace

TEST_F(TargetPoolTest, NewTargetIsAWholeFramebuffer)
{
	TargetPool pool(1000000, 4096);
	PooledTarget t = pool.request(3, 5);
	EXPECT_EQ(t.width, 3);
	EXPECT_EQ(t.height, 5);
	EXPECT_TRUE(glIsTextureName(t.texture));
	EXPECT_TRUE(glIsFramebufferName(t.framebuffer));
	// Left bound and complete: a clear reaches the texture.
	GLint bound = 0;
	gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
	EXPECT_EQ((GLuint)bound, t.framebuffer);
	gl.ClearColor(0, 1, 0, 1);
	gl.Clear(GL_COLOR_BUFFER_BIT);
	auto px = GLTestContext::readPixels(2, 4, 1, 1);
	EXPECT_EQ(px[1], 255);
	pool.release(t);
}

TEST_F(TargetPoolTest, ReuseIsByExactSizeAndLastReleasedFirst)
{
	TargetPool pool(1000000, 4096);
	PooledTarget a = pool.request(100, 50);
	PooledTarget b = pool.request(100, 50);
	pool.release(a);
	pool.release(b);
	EXPECT_EQ(pool.pooledCount(), 2u);
	EXPECT_EQ(pool.pooledBytes(), 2u * 100 * 50 * 4);

	PooledTarget other = pool.request(50, 100); // transposed size is another key
	EXPECT_FALSE(sameNames(other, a));
	EXPECT_FALSE(sameNames(other, b));
	EXPECT_TRUE(sameNames(pool.request(100, 50), b));
	EXPECT_TRUE(sameNames(pool.request(100, 50), a));
	EXPECT_EQ(pool.pooledCount(), 0u);
	EXPECT_EQ(pool.pooledBytes(), 0u);
	pool.release(a);
	pool.release(b);
	pool.release(other);
}

TEST_F(TargetPoolTest, BudgetEvictsLeastRecentlyReleased)
{
	TargetPool pool(20000000, 4096);
	PooledTarget small = pool.request(1000, 1000); // 4,000,000 bytes
	PooledTarget big = pool.request(2000, 2000);   // 16,000,000 bytes
	pool.release(small);
	pool.release(big);
	// Exactly the budget: nothing goes.
	EXPECT_EQ(pool.pooledCount(), 2u);
	EXPECT_EQ(pool.pooledBytes(), 20000000u);
	EXPECT_TRUE(glIsTextureName(small.texture));

	PooledTarget tiny = pool.request(10, 10);
	pool.release(tiny);
	// The 1000x1000 one was released first, so it is the one deleted.
	EXPECT_EQ(pool.pooledCount(), 2u);
	EXPECT_EQ(pool.pooledBytes(), 16000000u + 400u);
	EXPECT_FALSE(glIsTextureName(small.texture));
	EXPECT_FALSE(glIsFramebufferName(small.framebuffer));
	EXPECT_TRUE(sameNames(pool.request(2000, 2000), big));
	EXPECT_TRUE(sameNames(pool.request(10, 10), tiny));
	pool.release(big);
	pool.release(tiny);
}

TEST_F(TargetPoolTest, OversizeTargetEmptiesThePoolAndStays)
{
	TargetPool pool(1000, 4096);
	PooledTarget a = pool.request(10, 10);
	PooledTarget b = pool.request(5, 5);
	PooledTarget huge = pool.request(100, 100); // 40,000 bytes, far over the budget
	pool.release(a);
	pool.release(b);
	pool.release(huge);
	EXPECT_EQ(pool.pooledCount(), 1u);
	EXPECT_EQ(pool.pooledBytes(), 40000u);
	EXPECT_FALSE(glIsTextureName(a.texture));
	EXPECT_FALSE(glIsTextureName(b.texture));
	EXPECT_TRUE(sameNames(pool.request(100, 100), huge));
	pool.release(huge);
}

TEST_F(TargetPoolTest, BrokenTargetsAndDisabledPoolDelete)
{
	TargetPool pool(1000000, 4096);
	PooledTarget noFbo = pool.request(4, 4);
	const GLuint fbo = noFbo.framebuffer;
	noFbo.framebuffer = 0;
	pool.release(noFbo);
	EXPECT_EQ(pool.pooledCount(), 0u);
	EXPECT_FALSE(glIsTextureName(noFbo.texture));
	gl.DeleteFramebuffers(1, &fbo);

	pool.release(PooledTarget{}); // nothing at all: ignored

	PooledTarget kept = pool.request(4, 4);
	pool.release(kept);
	pool.disable();
	PooledTarget late = pool.request(4, 4); // still hands out what it has
	EXPECT_TRUE(sameNames(late, kept));
	pool.release(late);
	EXPECT_EQ(pool.pooledCount(), 0u);
	EXPECT_FALSE(glIsTextureName(late.texture));
	EXPECT_FALSE(glIsFramebufferName(late.framebuffer));
}

TEST_F(TargetPoolTest, RefusedSizesLeaveThePoolUnchanged)
{
	struct Case
	{
		int w, h;
		const char *message;
	};
	const Case cases[] = {
	    {16385, 1, "Texture dimensions [16385, 1] exceed hardware capabilities"},
	    {1, 16385, "Texture dimensions [1, 16385] exceed hardware capabilities"},
	    {70000, 70000, "Texture dimensions [70000, 70000] exceed hardware capabilities"},
	    {0, 10, "Invalid texture dimensions [0, 10]"},
	    {10, -1, "Invalid texture dimensions [10, -1]"},
	};
	TargetPool pool(1000000, 16384);
	PooledTarget kept = pool.request(8, 8);
	pool.release(kept);
	for (const Case &c : cases)
	{
		try
		{
			pool.request(c.w, c.h);
			ADD_FAILURE() << c.w << "x" << c.h << " was not refused";
		}
		catch (const Exception &e)
		{
			EXPECT_EQ(e.kind, Exception::ZEPHError);
			EXPECT_EQ(std::string(e.message()), c.message);
		}
	}
	EXPECT_EQ(pool.pooledCount(), 1u);
	EXPECT_EQ(pool.pooledBytes(), 256u);

	// 16384 itself is allowed: it is the driver's own limit.
	EXPECT_NO_THROW(pool.release(pool.request(16384, 1)));
}

TEST_F(TargetPoolTest, DestructionDeletesEveryPooledTarget)
{
	PooledTarget a, b;
	{
		TargetPool pool(1000000, 4096);
		a = pool.request(2, 2);
		b = pool.request(3, 3);
		pool.release(a);
		pool.release(b);
	}
	EXPECT_FALSE(glIsTextureName(a.texture));
	EXPECT_FALSE(glIsTextureName(b.texture));
	EXPECT_FALSE(glIsFramebufferName(b.framebuffer));
}
