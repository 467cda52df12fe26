#include "render/draw/Quad.h"
#include "render/draw/QuadBatch.h"
#include "render/gl/QuadIndexBuffer.h"
#include "render/gl/TargetPool.h"

#include "render/RenderTestSupport.h"
#include "support/GLCallCounter.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

struct Driver
{
	const char *name;
	GLTestContext::Profile profile;
	bool vertexArrays;
};

const Driver drivers[] = {
    {"Desktop", GLTestContext::Desktop, true},
    {"DesktopWithoutVertexArrays", GLTestContext::Desktop, false},
    {"ES2", GLTestContext::ES2, true},
    {"ES2WithoutVertexArrays", GLTestContext::ES2, false},
};

// A context (with vertex array objects taken away where the case says so), the shared index
// buffer, and a target to draw into.
class QuadDrawTest : public ::testing::TestWithParam<Driver>
{
protected:
	void SetUp() override
	{
		ctx = std::make_unique<GLTestContext>(GetParam().profile, 16, 16);
		ASSERT_TRUE(ctx->ok()) << ctx->error();
		if (!GetParam().vertexArrays)
		{
			// An entry point that was not loaded means the feature is absent.
			gl.GenVertexArrays = nullptr;
			gl.DeleteVertexArrays = nullptr;
			gl.BindVertexArray = nullptr;
		}
		QuadIndexBuffer::createShared();
		program = std::make_unique<VertexColorProgram>();
	}

	void TearDown() override
	{
		if (target.exists())
			target.destroy();
		program.reset();
		QuadIndexBuffer::destroyShared();
	}

	void useTarget(int w, int h)
	{
		target = PooledTarget::create(w, h);
		gl.ClearColor(0, 0, 0, 0);
		gl.Clear(GL_COLOR_BUFFER_BIT);
		program->use(w, h);
	}

	std::unique_ptr<GLTestContext> ctx;
	std::unique_ptr<VertexColorProgram> program;
	PooledTarget target;
};

std::string driverName(const ::testing::TestParamInfo<Driver> &info) { return info.param.name; }

// Quad i of a w-wide grid covers pixel (i % w, i / w).
void fillGrid(QuadBatch &batch, int w, int h)
{
	batch.resize((int64_t)w * h);
	for (int i = 0; i < w * h; ++i)
	{
		const float x = (float)(i % w), y = (float)(i / w);
		Quad::setRects(&batch.vertices[(size_t)i * 4], RectF{0, 0, 1, 1}, RectF{x, y, 1, 1});
		for (int c = 0; c < 4; ++c)
			batch.vertices[(size_t)i * 4 + c].color = Vec4{1, 1, 1, 1};
	}
}

} // namespace

TEST_P(QuadDrawTest, QuadDrawsItsRectangleInItsColour)
{
	useTarget(8, 8);
	Quad quad;
	quad.setTexPosRect(RectF{0, 0, 1, 1}, RectF{2, 3, 4, 2});
	quad.setColor(Vec4{1, 0, 0, 1});
	quad.draw();
	auto px = GLTestContext::readPixels(0, 0, 8, 8);
	for (int y = 0; y < 8; ++y)
		for (int x = 0; x < 8; ++x)
		{
			const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
			EXPECT_EQ(pixelAt(px, 8, x, y)[0], inside ? 255 : 0) << x << "," << y;
		}

	// Changed vertices are uploaded again; unchanged ones are not.
	GLCallCounter calls;
	quad.draw();
	EXPECT_EQ(calls["BufferSubData"], 0);
	quad.setColor(Vec4{0, 0, 1, 1});
	quad.draw();
	EXPECT_EQ(calls["BufferSubData"], 1);
	px = GLTestContext::readPixels(2, 3, 1, 1);
	EXPECT_EQ(px[0], 0);
	EXPECT_EQ(px[2], 255);
}

TEST_P(QuadDrawTest, BatchBeyondTheIndexRangeComesOutWhole)
{
	// 16,640 one-pixel quads: more than 16-bit indices can reach in one draw.
	const int w = 130, h = 128;
	useTarget(w, h);
	QuadBatch batch;
	fillGrid(batch, w, h);
	batch.upload();
	EXPECT_EQ(QuadIndexBuffer::shared().quadCount(), QuadIndexBuffer::maxQuads);
	batch.draw();
	auto px = GLTestContext::readPixels(0, 0, w, h);
	int missing = 0;
	for (int i = 0; i < w * h; ++i)
		missing += pixelAt(px, w, i % w, i / w)[0] != 255;
	EXPECT_EQ(missing, 0);

	// A range across the chunk boundary draws exactly its quads.
	gl.Clear(GL_COLOR_BUFFER_BIT);
	batch.draw(16000, 600);
	px = GLTestContext::readPixels(0, 0, w, h);
	int wrong = 0;
	for (int i = 0; i < w * h; ++i)
		wrong += (pixelAt(px, w, i % w, i / w)[0] == 255) != (i >= 16000 && i < 16600);
	EXPECT_EQ(wrong, 0);

	// A count past what was uploaded draws what there is and reads nothing beyond it.
	gl.Clear(GL_COLOR_BUFFER_BIT);
	batch.draw(w * h - 2, 1000);
	px = GLTestContext::readPixels(0, 0, w, h);
	EXPECT_EQ(pixelAt(px, w, w - 1, h - 1)[0], 255);
	EXPECT_EQ(pixelAt(px, w, w - 3, h - 1)[0], 0);

	// The pointers are back at the start afterwards: a small draw hits quad 0.
	gl.Clear(GL_COLOR_BUFFER_BIT);
	batch.draw(0, 1);
	px = GLTestContext::readPixels(0, 0, 2, 1);
	EXPECT_EQ(px[0], 255);
	EXPECT_EQ(px[4], 0);
}

TEST_P(QuadDrawTest, BatchStorageGrowsOnlyWhenOutgrown)
{
	useTarget(4, 4);
	QuadBatch batch;
	QuadIndexBuffer::shared().ensure(8); // so that only the vertex buffer is counted
	GLCallCounter calls;
	batch.upload(); // empty: storage of zero bytes, no data pointer
	fillGrid(batch, 4, 2);
	batch.upload();
	EXPECT_EQ(calls["BufferData"], 2);
	fillGrid(batch, 4, 1);
	batch.upload();
	fillGrid(batch, 4, 2);
	batch.upload();
	EXPECT_EQ(calls["BufferData"], 2);
	EXPECT_EQ(calls["BufferSubData"], 2);
	batch.draw();
	auto px = GLTestContext::readPixels(0, 0, 4, 4);
	EXPECT_EQ(pixelAt(px, 4, 3, 1)[0], 255);
	EXPECT_EQ(pixelAt(px, 4, 0, 2)[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, QuadDrawTest, ::testing::ValuesIn(drivers), driverName);

TEST(QuadIndexBuffer, GrowsByWholeQuadsUpToTheIndexRange)
{
	GLTestContext ctx;
	ASSERT_TRUE(ctx.ok()) << ctx.error();
	QuadIndexBuffer buffer(1);
	EXPECT_EQ(buffer.data(), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
	buffer.ensure(2);
	EXPECT_EQ(buffer.data(), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
	buffer.ensure(5);
	GLCallCounter calls;
	buffer.ensure(3);
	EXPECT_EQ(buffer.quadCount(), 5);
	EXPECT_EQ(calls.total(), 0);

	buffer.ensure(1000000);
	EXPECT_EQ(buffer.quadCount(), QuadIndexBuffer::maxQuads);
	EXPECT_EQ(buffer.data().back(), 65532);
	EXPECT_EQ(buffer.data()[buffer.data().size() - 2], 65535);
}

TEST(QuadIndexBuffer, RefillingKeepsTheBoundVertexArraysElementBuffer)
{
	GLTestContext ctx;
	ASSERT_TRUE(ctx.ok()) << ctx.error();
	ASSERT_NE(gl.GenVertexArrays, nullptr);
	QuadIndexBuffer buffer(1);
	GLuint vbo = 0;
	gl.GenBuffers(1, &vbo);
	VertexArrayObject vao = VertexArrayObject::of<Vertex>(vbo, buffer.buffer());
	vao.create(true);

	buffer.ensure(100);

	vao.bind();
	GLint element = 0;
	gl.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element);
	EXPECT_EQ((GLuint)element, buffer.buffer());
	vao.unbind();
	vao.destroy();
	gl.DeleteBuffers(1, &vbo);
}
