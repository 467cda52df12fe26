#include "render/gl/GLFunctions.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

TEST(GLFunctions, DesktopContextLoadsFramebufferAndVertexArrays)
{
	GLTestContext ctx;
	ASSERT_TRUE(ctx.ok()) << ctx.error();
	EXPECT_FALSE(gl.isGLES);
	EXPECT_GE(gl.major, 2);
	EXPECT_NE(gl.GenFramebuffers, nullptr);
	EXPECT_NE(gl.BlitFramebuffer, nullptr);
	EXPECT_NE(gl.GenVertexArrays, nullptr);
	EXPECT_TRUE(gl.npotTextures);

	gl.ClearColor(1, 0, 0, 1);
	gl.Clear(GL_COLOR_BUFFER_BIT);
	auto px = GLTestContext::readPixels(0, 0, 1, 1);
	EXPECT_EQ(px[0], 255);
	EXPECT_EQ(px[1], 0);
}

TEST(GLFunctions, ES2ContextIsDetected)
{
	GLTestContext ctx(GLTestContext::ES2);
	ASSERT_TRUE(ctx.ok()) << ctx.error();
	EXPECT_TRUE(gl.isGLES);
	EXPECT_NE(gl.GenFramebuffers, nullptr);
}
