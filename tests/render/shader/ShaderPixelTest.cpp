// Each built-in program draws one quad from tiny textures into a tiny framebuffer; the pixels
// read back must be what the program's formula gives.
#include "render/ShaderFixture.h"
#include "render/shader/BuiltinShaders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

struct PixelCase
{
	std::string name;
	// Binds and sets up a program and draws into a 2 x 2 target.
	std::function<void(ShaderFixture &, BuiltinShaders &)> draw;
	Rgba top;    // GL row 0: the top row of the image
	Rgba bottom; // GL row 1
};

void PrintTo(const PixelCase &c, std::ostream *out) { *out << c.name; }

void drawSprite(ShaderFixture &fx, SpriteShader &s, const Rgba &texel, float bushDepth, float bushOpacity)
{
	s.bind();
	s.refreshProjection();
	setNeutralSprite(s);
	s.setBushDepth(bushDepth);
	s.setBushOpacity(bushOpacity);
	s.setTexSizeInv({1, 2});
	gl.BindTexture(GL_TEXTURE_2D, fx.texture(1, 2, {texel, texel}));
	fx.drawQuad({0, 0, 2, 2}, {0, 0, 1, 2});
}

void drawTrans(ShaderFixture &fx, TransShader &s, int mapRed, float prog, float vague)
{
	const GLuint current = fx.texture(1, 1, {{255, 0, 0, 255}});
	const GLuint frozen = fx.texture(1, 1, {{0, 0, 255, 255}});
	const GLuint map = fx.texture(1, 1, {{mapRed, mapRed, mapRed, 255}});
	s.bind();
	s.setCurrentScene(current);
	s.setFrozenScene(frozen);
	s.setTransMap(map);
	s.setProg(prog);
	s.setVague(vague);
	drawTexel(fx, s, {0, 0, 0, 0});
}

void drawBlit(ShaderFixture &fx, BltShader &s, const Rgba &source, const Rgba &destination, float opacity)
{
	const GLuint dst = fx.texture(1, 1, {destination});
	s.bind();
	s.setSource();
	s.setDestination(dst);
	s.setSubRect({0, 0, 1, 1});
	s.setOpacity(opacity);
	drawTexel(fx, s, source);
}

void drawVideo(ShaderFixture &fx, SpriteVideoShader &s, uint8_t y, uint8_t u, uint8_t v)
{
	s.bind();
	s.refreshProjection();
	setNeutralSprite(s);
	// Made first: making a texture binds it to the active unit.
	const GLuint planes[3] = {fx.planeTexture(y), fx.planeTexture(u), fx.planeTexture(v)};
	s.setTexture(planes[0]);
	s.setTextureU(planes[1]);
	s.setTextureV(planes[2]);
	s.setTexSizeInv({1, 1});
	fx.drawQuad({0, 0, 2, 2}, {0, 0, 1, 1});
}

void drawPlane(ShaderFixture &fx, PlaneShader &s, const Rgba &texel, const Vec4 &tone, const Vec4 &color,
               const Vec4 &flash, float opacity)
{
	s.bind();
	s.setTone(tone);
	s.setColor(color);
	s.setFlash(flash);
	s.setOpacity(opacity);
	drawTexel(fx, s, texel);
}

const Rgba red = {255, 0, 0, 255};

std::vector<PixelCase> pixelCases()
{
	std::vector<PixelCase> cases;
	auto uniform = [&](std::string name, auto draw, Rgba expected) {
		cases.push_back({std::move(name), draw, expected, expected});
	};

	// The cases read as a table: name, drawing, expected pixel.
	// clang-format off
	uniform("FlatColor", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.flatColor.bind();
		s.flatColor.refreshProjection();
		s.flatColor.setColor({0.2f, 0.4f, 0.6f, 0.8f});
		fx.drawQuad({0, 0, 2, 2}, {0, 0, 0, 0});
	}, {51, 102, 153, 204});

	uniform("Simple", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.simple.bind();
		drawTexel(fx, s.simple, {10, 20, 30, 40});
	}, {10, 20, 30, 40});

	uniform("GrayFull", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.gray.bind();
		s.gray.setGray(1);
		drawTexel(fx, s.gray, red);
	}, {76, 76, 76, 255});
	uniform("GrayHalf", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.gray.bind();
		s.gray.setGray(0.5f);
		drawTexel(fx, s.gray, {0, 0, 255, 128});
	}, {15, 15, 142, 128});

	uniform("HueIdentity", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.hue.bind();
		s.hue.setHueAdjust(0);
		drawTexel(fx, s.hue, {200, 100, 50, 77});
	}, {200, 100, 50, 77});
	uniform("HueHalfTurn", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.hue.bind();
		s.hue.setHueAdjust(0.5f);
		drawTexel(fx, s.hue, red);
	}, {0, 255, 255, 255});
	uniform("HueWrapsAround", [](ShaderFixture &fx, BuiltinShaders &s) {
		// Blue is at 2/3 of a turn; a third more lands on red again.
		s.hue.bind();
		s.hue.setHueAdjust(1.0f / 3.0f);
		drawTexel(fx, s.hue, {0, 0, 255, 255});
	}, {255, 0, 0, 255});
	uniform("HueKeepsGray", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.hue.bind();
		s.hue.setHueAdjust(0.25f);
		drawTexel(fx, s.hue, {128, 128, 128, 255});
	}, {128, 128, 128, 255});

	uniform("PlaneTone", [](ShaderFixture &fx, BuiltinShaders &s) {
		drawPlane(fx, s.plane, {100, 100, 100, 255}, {0.2f, -0.2f, 0, 0}, {}, {}, 1);
	}, {151, 49, 100, 255});
	uniform("PlaneGrayToneOpacity", [](ShaderFixture &fx, BuiltinShaders &s) {
		drawPlane(fx, s.plane, red, {0, 0, 0, 1}, {}, {}, 0.5f);
	}, {76, 76, 76, 128});
	uniform("PlaneColorThenFlash", [](ShaderFixture &fx, BuiltinShaders &s) {
		// Half-way to white, then half-way from there to black.
		drawPlane(fx, s.plane, {0, 0, 0, 255}, {}, {1, 1, 1, 0.5f}, {0, 0, 0, 0.5f}, 1);
	}, {64, 64, 64, 255});

	cases.push_back({"SpriteBushHalf",
	                 [](ShaderFixture &fx, BuiltinShaders &s) {
		                 drawSprite(fx, s.sprite, {255, 255, 255, 255}, 0.5f, 0.25f);
	                 },
	                 {255, 255, 255, 255},
	                 {255, 255, 255, 64}});
	uniform("SpriteBushOpacityOneKeepsAlpha", [](ShaderFixture &fx, BuiltinShaders &s) {
		drawSprite(fx, s.sprite, {255, 255, 255, 200}, 0.5f, 1);
	}, {255, 255, 255, 200});
	uniform("SpriteBushDepthZeroCoversAll", [](ShaderFixture &fx, BuiltinShaders &s) {
		drawSprite(fx, s.sprite, {255, 255, 255, 255}, 0, 0.5f);
	}, {255, 255, 255, 128});
	uniform("SpriteToneColorOpacity", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.sprite.bind();
		setNeutralSprite(s.sprite);
		s.sprite.setTone({0.5f, 0, 0, 0});
		s.sprite.setColor({0, 0, 1, 0.5f});
		s.sprite.setOpacity(0.5f);
		drawTexel(fx, s.sprite, {0, 0, 0, 255});
	}, {64, 0, 128, 128});

	uniform("VideoMidGray", [](ShaderFixture &fx, BuiltinShaders &s) {
		drawVideo(fx, s.spriteVideo, 128, 128, 128);
	}, {128, 128, 128, 255});
	uniform("VideoRed", [](ShaderFixture &fx, BuiltinShaders &s) {
		// Y 76, U 85, V 255 is close to pure red.
		drawVideo(fx, s.spriteVideo, 76, 85, 255);
	}, {254, 0, 0, 255});

	uniform("TransMapBelowProgShowsNewImage", [](ShaderFixture &fx, BuiltinShaders &s) {
		drawTrans(fx, s.trans, 0, 0.5f, 0.25f);
	}, {255, 0, 0, 255});
	uniform("TransMapAboveProgPlusVagueShowsFrozen", [](ShaderFixture &fx, BuiltinShaders &s) {
		drawTrans(fx, s.trans, 255, 0.5f, 0.25f);
	}, {0, 0, 255, 255});
	uniform("TransMapInTheRampMixes", [](ShaderFixture &fx, BuiltinShaders &s) {
		// (0.6 - 0.5) / 0.2 = 0.5 of the way to the frozen image.
		drawTrans(fx, s.trans, 153, 0.5f, 0.2f);
	}, {128, 0, 128, 255});
	uniform("TransSimple", [](ShaderFixture &fx, BuiltinShaders &s) {
		const GLuint current = fx.texture(1, 1, {red});
		const GLuint frozen = fx.texture(1, 1, {{0, 0, 255, 255}});
		s.simpleTrans.bind();
		s.simpleTrans.setCurrentScene(current);
		s.simpleTrans.setFrozenScene(frozen);
		s.simpleTrans.setProg(0.25f);
		drawTexel(fx, s.simpleTrans, {0, 0, 0, 0});
	}, {64, 0, 191, 255});

	uniform("BlitZeroAlphaKeepsSourceColour", [](ShaderFixture &fx, BuiltinShaders &s) {
		drawBlit(fx, s.blt, {10, 20, 30, 0}, {0, 0, 0, 0}, 1);
	}, {10, 20, 30, 0});
	uniform("BlitHalfOverOpaque", [](ShaderFixture &fx, BuiltinShaders &s) {
		drawBlit(fx, s.blt, {255, 0, 0, 255}, {0, 0, 255, 255}, 0.5f);
	}, {128, 0, 128, 255});
	uniform("BlitOverTransparent", [](ShaderFixture &fx, BuiltinShaders &s) {
		drawBlit(fx, s.blt, {255, 0, 0, 128}, {0, 0, 255, 0}, 1);
	}, {255, 0, 0, 128});

	uniform("SimpleColor", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.simpleColor.bind();
		s.simpleColor.refreshProjection();
		s.simpleColor.setTranslation({0, 0});
		fx.drawQuad({0, 0, 2, 2}, {0, 0, 0, 0}, {0.2f, 0.4f, 0.6f, 0.8f});
	}, {51, 102, 153, 204});
	uniform("SimpleAlphaTakesVertexAlpha", [](ShaderFixture &fx, BuiltinShaders &s) {
		drawTexel(fx, s.simpleAlpha, {10, 20, 30, 200}, {0, 0, 0, 0.5f});
	}, {10, 20, 30, 100});
	uniform("AlphaSprite", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.alphaSprite.bind();
		s.alphaSprite.setSpriteMat(identityMatrix);
		s.alphaSprite.setAlpha(0.5f);
		drawTexel(fx, s.alphaSprite, red);
	}, {255, 0, 0, 128});
	uniform("SimpleMatrix", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.simpleMatrix.bind();
		s.simpleMatrix.setMatrix(identityMatrix);
		drawTexel(fx, s.simpleMatrix, red, {1, 1, 1, 0.25f});
	}, {255, 0, 0, 64});
	uniform("FlashMap", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.flashMap.bind();
		s.flashMap.refreshProjection();
		s.flashMap.setTranslation({0, 0});
		s.flashMap.setAlpha(0.5f);
		fx.drawQuad({0, 0, 2, 2}, {0, 0, 0, 0}, {1, 0.5f, 0, 0.1f});
	}, {128, 64, 0, 255});
	uniform("Geometry", [](ShaderFixture &fx, BuiltinShaders &s) {
		s.geometry.bind();
		gl.BindTexture(GL_TEXTURE_2D, fx.texture(1, 1, {{0, 0, 0, 99}}));
		fx.drawGeometryQuad({1, 1, 1, 0.5f});
	}, {128, 128, 128, 99});
	// clang-format on
	return cases;
}

class ShaderPixels : public ::testing::TestWithParam<std::tuple<PixelCase, GLTestContext::Profile>>
{
};

} // namespace

TEST_P(ShaderPixels, DrawsWhatTheFormulaGives)
{
	const auto &[c, profile] = GetParam();
	ShaderFixture fx(profile);
	ASSERT_TRUE(fx.ok()) << fx.error();
	BuiltinShaders shaders;
	fx.target(2, 2);
	c.draw(fx, shaders);
	EXPECT_TRUE(nearRgba(fx.pixel(0, 0), c.top)) << "top row";
	EXPECT_TRUE(nearRgba(fx.pixel(1, 1), c.bottom)) << "bottom row";
}

INSTANTIATE_TEST_SUITE_P(Table, ShaderPixels,
                         ::testing::Combine(::testing::ValuesIn(pixelCases()),
                                            ::testing::Values(GLTestContext::Desktop, GLTestContext::ES2)),
                         [](const auto &info) {
	                         return std::get<0>(info.param).name +
	                                (std::get<1>(info.param) == GLTestContext::ES2 ? "_ES2" : "");
                         });

namespace
{

// Draws texture coordinates `tex` (texels) over a 1 x 1 target with the tile program `program`.
template <typename Program>
Rgba drawTile(ShaderFixture &fx, Program &program, GLuint atlas, const Vec2i &atlasSize, const RectF &tex)
{
	fx.target(1, 1);
	program.refreshProjection();
	program.setTexSizeInv(atlasSize);
	program.setTranslation({0, 0});
	gl.BindTexture(GL_TEXTURE_2D, atlas);
	fx.drawQuad({0, 0, 1, 1}, tex);
	return fx.pixel(0, 0);
}

const Rgba green = {0, 255, 0, 255};
const Rgba blue = {0, 0, 255, 255};
const Rgba white = {255, 255, 255, 255};
const Rgba black = {0, 0, 0, 255};

} // namespace

TEST(TileShaders, AutotileFramesShiftOnlyInsideTheAutotileArea)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	BuiltinShaders shaders;
	// Two texels across 192 x 1792 atlas pixels: u 0..96 is frame 0, 96..192 frame 1; the lower
	// half (v above 896) is outside the autotile area.
	const GLuint atlas = fx.texture(2, 2, {red, green, blue, white});
	const Vec2i size{192, 1792};
	TilemapShader &s = shaders.tilemap;
	s.bind();

	s.setAniIndex(0);
	EXPECT_TRUE(nearRgba(drawTile(fx, s, atlas, size, {40, 100, 16, 16}), red));
	s.setAniIndex(1);
	EXPECT_TRUE(nearRgba(drawTile(fx, s, atlas, size, {40, 100, 16, 16}), green));
	// Below the autotile area nothing moves.
	EXPECT_TRUE(nearRgba(drawTile(fx, s, atlas, size, {40, 1000, 16, 16}), blue));
}

TEST(TileShaders, AnimatedRegionsOfTheQoTilemapShiftOnce)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	BuiltinShaders shaders;
	// Four columns of 160 atlas pixels, two rows of 384.
	const GLuint atlas = fx.texture(4, 2, {red, green, blue, white, black, black, green, red});
	const Vec2i size{640, 768};
	TilemapQoShader &s = shaders.tilemapQo;
	s.bind();
	s.setAniOffset({150, 384});

	// Horizontally animated (u 250..282 <= 288): moves right into column 2, and stays in row 0
	// although its shifted u now lies in the vertically animated range.
	EXPECT_TRUE(nearRgba(drawTile(fx, s, atlas, size, {250, 100, 32, 32}), blue));
	// Vertically animated (u 400..432): moves down into row 1.
	EXPECT_TRUE(nearRgba(drawTile(fx, s, atlas, size, {400, 100, 32, 32}), green));
	// Between the two regions nothing moves.
	EXPECT_TRUE(nearRgba(drawTile(fx, s, atlas, size, {300, 100, 16, 16}), green));
	// Below them neither.
	EXPECT_TRUE(nearRgba(drawTile(fx, s, atlas, size, {400, 500, 32, 32}), green));
}

TEST(BlurShader, AveragesEachTexelWithItsTwoNeighbours)
{
	ShaderFixture fx;
	ASSERT_TRUE(fx.ok()) << fx.error();
	BuiltinShaders shaders;
	const GLuint row = fx.texture(
	    3, 3, {black, black, black, {0, 90, 180, 255}, {30, 30, 30, 255}, {60, 0, 210, 255}, black, black, black});

	for (ShaderBase *pass : {(ShaderBase *)&shaders.blur.hPass, (ShaderBase *)&shaders.blur.vPass})
	{
		fx.target(3, 3);
		pass->bind();
		pass->refreshProjection();
		pass->setTexSizeInv({3, 3});
		gl.BindTexture(GL_TEXTURE_2D, row);
		fx.drawQuad({0, 0, 3, 3}, {0, 0, 3, 3});
		if (pass == &shaders.blur.hPass)
			EXPECT_TRUE(nearRgba(fx.pixel(1, 1), {30, 40, 140, 255})) << "horizontal";
		else
			EXPECT_TRUE(nearRgba(fx.pixel(1, 1), {10, 10, 10, 255})) << "vertical";
	}
}
