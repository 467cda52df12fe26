#include "core/EngineState.h"
#include "render/GLStateCache.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class EngineStateServices : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(ctx.ok()) << ctx.error();
		cache = std::make_unique<GLStateCache>(Vec2i{64, 64});
		state = std::make_unique<EngineState>();
		state->parts.glState = cache.get();
	}

	void TearDown() override { state.reset(); }

	Vec2i boundTextureSize()
	{
		auto getLevel = (void(APIENTRYP)(GLenum, GLint, GLenum, GLint *))SDL_GL_GetProcAddress(
		    "glGetTexLevelParameteriv");
		GLint w = 0, h = 0;
		getLevel(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
		getLevel(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
		return Vec2i{w, h};
	}

	GLTestContext ctx;
	std::unique_ptr<GLStateCache> cache;
	std::unique_ptr<EngineState> state;
};

} // namespace

TEST_F(EngineStateServices, UploadTextureGrowsByPowersOfTwoPerSide)
{
	state->bindUploadTexture();
	EXPECT_EQ(boundTextureSize(), (Vec2i{128, 64}));

	EXPECT_EQ(state->ensureUploadTextureSize(300, 40), (Vec2i{512, 64}));
	EXPECT_EQ(state->ensureUploadTextureSize(100, 100), (Vec2i{512, 128}));
	EXPECT_EQ(state->ensureUploadTextureSize(10, 10), (Vec2i{512, 128})); // never shrinks
	state->bindUploadTexture();
	EXPECT_EQ(boundTextureSize(), (Vec2i{512, 128}));

	// A text wider than the driver allows gets the largest texture there is, not a failed one.
	const int max = cache->maxTextureSize;
	EXPECT_EQ(state->ensureUploadTextureSize(max + 1, 1), (Vec2i{max, 128}));
	EXPECT_EQ(state->ensureUploadTextureSize(1 << 30, 1 << 30), (Vec2i{max, max}));
}

TEST_F(EngineStateServices, ScratchTargetGrowsInPlace)
{
	PooledTarget &first = state->scratchTarget(10, 10);
	EXPECT_EQ(first.width, 128);
	EXPECT_EQ(first.height, 64);
	const GLuint texture = first.texture, framebuffer = first.framebuffer;

	PooledTarget &grown = state->scratchTarget(200, 10);
	EXPECT_EQ(grown.width, 256);
	EXPECT_EQ(grown.height, 64);
	EXPECT_EQ(grown.texture, texture);
	EXPECT_EQ(grown.framebuffer, framebuffer);
	gl.BindTexture(GL_TEXTURE_2D, grown.texture);
	EXPECT_EQ(boundTextureSize(), (Vec2i{256, 64}));

	EXPECT_EQ(state->scratchTarget(cache->maxTextureSize * 2, 1).width, cache->maxTextureSize);
}

TEST_F(EngineStateServices, KeptAtlasTargetIsHandedOutOnce)
{
	PooledTarget a = state->acquireAtlasTarget(32, 16);
	state->releaseAtlasTarget(a);
	PooledTarget again = state->acquireAtlasTarget(32, 16);
	EXPECT_EQ(again.texture, a.texture);
	PooledTarget fresh = state->acquireAtlasTarget(32, 16);
	EXPECT_NE(fresh.texture, a.texture);
	EXPECT_EQ(fresh.width, 32);

	// A kept target of another size stays kept; releasing replaces (and deletes) it.
	state->releaseAtlasTarget(fresh);
	PooledTarget other = state->acquireAtlasTarget(8, 8);
	EXPECT_NE(other.texture, fresh.texture);
	state->releaseAtlasTarget(PooledTarget{}); // nothing to keep: ignored
	PooledTarget last = state->acquireAtlasTarget(32, 16);
	EXPECT_EQ(last.texture, fresh.texture);
	last.destroy();
	again.destroy();
	other.destroy();
}

TEST(EngineState, CreationStampsCountUp)
{
	EngineState state;
	EXPECT_EQ(state.nextCreationStamp(), 0);
	EXPECT_EQ(state.nextCreationStamp(), 1);
	EXPECT_EQ(state.audio(), nullptr);
}

TEST(EngineState, ArchiveExtensionByVersion)
{
	EXPECT_EQ(std::string(archiveExtension(1)), ".zephad");
	EXPECT_EQ(std::string(archiveExtension(2)), ".zeph2a");
	EXPECT_EQ(std::string(archiveExtension(3)), ".zeph3a");
	EXPECT_EQ(std::string(archiveExtension(0)), "");
	EXPECT_EQ(std::string(archiveExtension(4)), "");
}
