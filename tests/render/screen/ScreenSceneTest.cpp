// The screen scene against a real GL context: frame composition, the brightness overlay and the
// viewport effect passes, read back from the screen buffers.
#include "render/SceneTestSupport.h"
#include "render/screen/ScreenScene.h"
#include "render/shader/CustomShader.h"
#include "support/GLCallCounter.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

constexpr int W = 32, H = 16;

// Desktop GL with and without framebuffer blit (the copies between the buffers take either
// road), and GL ES 2.0.
struct Driver
{
	const char *name;
	GLTestContext::Profile profile;
	bool blit;
};

class ScreenSceneTest : public ::testing::TestWithParam<Driver>
{
protected:
	void SetUp() override
	{
		TestEngine::Options o;
		o.screenSize = Vec2i{W, H};
		o.profile = GetParam().profile;
		o.framebufferBlit = GetParam().blit;
		engine = std::make_unique<TestEngine>(o);
		ASSERT_TRUE(engine->ok()) << engine->error();
		scene = std::make_unique<ScreenScene>(W, H);
		engine->state.parts.screenScene = scene.get();
		engine->glState->blend.set(true);
		engine->glState->blendMode.force(Normal);
	}
	void TearDown() override
	{
		scene.reset();
		engine.reset();
	}

	// The pixel (x, y) of the front buffer, y counted from the top of the image.
	Rgba front(int x, int y) { return pixel(scene->buffers().front(), x, y); }

	static Rgba pixel(const PooledTarget &t, int x, int y) { return pixelOf(t.framebuffer, x, y); }

	void scissorTo(const IntRect &r)
	{
		engine->glState->scissorBox.set(r);
		engine->glState->scissorTest.set(true);
	}

	std::unique_ptr<TestEngine> engine;
	std::unique_ptr<ScreenScene> scene;
};

TEST_P(ScreenSceneTest, DrawsInSceneOrderAndDarkensByBrightness)
{
	ColorBox red(*scene, {0, 0, W, H}, {1, 0, 0, 1}, 1);
	ColorBox green(*scene, {0, 0, W / 2, H}, {0, 1, 0, 1}, 0);
	scene->drawElements();
	EXPECT_TRUE(nearRgba(front(2, 2), {255, 0, 0, 255}));

	green.setZ(2);
	scene->drawElements();
	EXPECT_TRUE(nearRgba(front(2, 2), {0, 255, 0, 255}));
	EXPECT_TRUE(nearRgba(front(W - 2, 2), {255, 0, 0, 255}));

	scene->setBrightnessAlpha(0.5f);
	EXPECT_TRUE(scene->brightnessOn());
	scene->drawElements();
	EXPECT_TRUE(nearRgba(front(2, 2), {0, 128, 0, 255}));

	scene->setBrightnessAlpha(0.0f);
	EXPECT_FALSE(scene->brightnessOn());
	green.setVisible(false);
	scene->drawElements();
	EXPECT_TRUE(nearRgba(front(2, 2), {255, 0, 0, 255}));
}

TEST_P(ScreenSceneTest, ElementsLearnTheScreenArea)
{
	struct AreaProbe : ColorBox
	{
		using ColorBox::ColorBox;
		void sceneAreaChanged(const SceneArea &a) override { seen = a; }
		SceneArea seen;
	} probe(*scene, {0, 0, 1, 1}, {1, 1, 1, 1});
	scene->resize(20, 10);
	EXPECT_EQ(probe.seen.rect, (IntRect{0, 0, 20, 10}));
	EXPECT_EQ(scene->buffers().width(), 20);
}

TEST_P(ScreenSceneTest, GrayInsideASmallViewportKeepsTheRestOfTheImage)
{
	ColorBox left(*scene, {0, 0, W / 2, H}, {1, 0, 0, 1});
	ColorBox right(*scene, {W / 2, 0, W / 2, H}, {0, 0, 1, 1});
	scene->drawElements();

	scissorTo({0, 0, W / 2, H});
	scene->applyViewportEffects({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1});
	engine->glState->scissorTest.set(false);

	Rgba gray = front(2, 2);
	EXPECT_EQ(gray[0], gray[1]);
	EXPECT_EQ(gray[1], gray[2]);
	EXPECT_GT(gray[0], 40);
	EXPECT_LT(gray[0], 120);
	EXPECT_TRUE(nearRgba(front(W - 2, 2), {0, 0, 255, 255})) << "outside the viewport the image stays";
}

TEST_P(ScreenSceneTest, ToneAddsAndSubtractsWithoutTouchingAlpha)
{
	ColorBox box(*scene, {0, 0, W, H}, {0.5f, 0.5f, 0.5f, 1});
	scene->drawElements();
	// Half-transparent image: the passes must keep its alpha.
	engine->glState->clearColor.set({0, 0, 0, 0});
	engine->glState->blend.set(false);
	scene->drawElements();
	box.color = {0.5f, 0.5f, 0.5f, 0.5f};
	scene->drawElements();
	engine->glState->blend.set(true);
	Rgba before = front(1, 1);

	scissorTo({0, 0, W, H});
	scene->applyViewportEffects({0, 0, 0, 0}, {0, 0, 0, 0}, {0.2f, 0, -0.2f, 0});
	Rgba after = front(1, 1);
	EXPECT_NEAR(after[0], before[0] + 51, 2);
	EXPECT_NEAR(after[1], before[1], 1);
	EXPECT_NEAR(after[2], before[2] - 51, 2);
	EXPECT_EQ(after[3], before[3]);
}

TEST_P(ScreenSceneTest, ColourThenFlashBlendOver)
{
	ColorBox box(*scene, {0, 0, W, H}, {0, 0, 0, 1});
	scene->drawElements();
	scissorTo({0, 0, W, H});
	scene->applyViewportEffects({1, 1, 1, 0.5f}, {1, 0, 0, 0.5f}, {0, 0, 0, 0});
	// White at half over black gives 128; red at half over that gives (191, 64, 64).
	EXPECT_TRUE(nearRgba(front(1, 1), {191, 64, 64, 255}, 3));
}

TEST_P(ScreenSceneTest, NeutralEffectsCostNoPass)
{
	ColorBox box(*scene, {0, 0, W, H}, {1, 1, 1, 1});
	scene->drawElements();
	GLCallCounter calls;
	scene->applyViewportEffects({1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 0});
	EXPECT_EQ(calls["DrawElements"], 0);
	EXPECT_EQ(calls["BlendFuncSeparate"], 0);
}

TEST_P(ScreenSceneTest, CustomEffectOverTheWholeScreenDrawsOverAFreshCopy)
{
	auto box = std::make_unique<ColorBox>(*scene, IntRect{0, 0, W, H}, Vec4{0, 1, 0, 1});
	scene->drawElements();
	// Leave a stale green image in the buffer the effect will draw into.
	scene->buffers().swap();
	box->color = {1, 0, 0, 1};
	scene->drawElements();

	CustomViewportShader shader("fx", "vec4 fx(vec4 p) { return p; }", "fx",
	                            "vec4 fx(vec4 c, vec2 t) { return vec4(c.rgb, 0.5); }", CustomBlend{});
	scissorTo({0, 0, W, H});
	scene->applyViewportShader(shader);
	EXPECT_TRUE(nearRgba(front(3, 3), {255, 0, 0, 255}));
}

TEST_P(ScreenSceneTest, ClearBuffersMakesBothBlack)
{
	ColorBox box(*scene, {0, 0, W, H}, {1, 1, 1, 1});
	scene->drawElements();
	scene->clearBuffers();
	EXPECT_TRUE(nearRgba(front(1, 1), {0, 0, 0, 255}));
	EXPECT_TRUE(nearRgba(pixel(scene->buffers().back(), 1, 1), {0, 0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ScreenSceneTest,
                         ::testing::Values(Driver{"Blit", GLTestContext::Desktop, true},
                                           Driver{"DrawnCopy", GLTestContext::Desktop, false},
                                           Driver{"ES2", GLTestContext::ES2, true}),
                         [](const ::testing::TestParamInfo<Driver> &i) { return std::string(i.param.name); });

} // namespace
