#include "render/shader/BuiltinShaders.h"

namespace
{

std::string_view src(const char *fileName) { return embeddedShader(fileName); }

// Both blur passes share one vertex text; BLUR_STEP picks the neighbours.
std::string blurVertex(const char *step)
{
	return std::string("#define BLUR_STEP ") + step + "\n" + std::string(src("blur.vert"));
}

} // namespace

FlatColorShader::FlatColorShader()
    : ShaderBase(src("minimal.vert"), src("flatColor.frag"), "minimal", "flatColor", "FlatColorShader")
{
	colorLocation = uniformLocation("color");
}

void FlatColorShader::setColor(const Vec4 &color) { setVec4Uniform(colorLocation, color); }

SimpleShader::SimpleShader() : ShaderBase(src("simple.vert"), src("simple.frag"), "simple", "simple", "SimpleShader") {}

SimpleColorShader::SimpleColorShader()
    : ShaderBase(src("simpleColor.vert"), src("simpleColor.frag"), "simpleColor", "simpleColor", "SimpleColorShader")
{
}

SimpleAlphaShader::SimpleAlphaShader()
    : ShaderBase(src("simpleColor.vert"), src("simpleAlpha.frag"), "simpleColor", "simpleAlpha", "SimpleAlphaShader")
{
}

SimpleSpriteShader::SimpleSpriteShader()
    : ShaderBase(src("sprite.vert"), src("simple.frag"), "sprite", "simple", "SimpleSpriteShader")
{
	spriteMatLocation = uniformLocation("spriteMat");
}

void SimpleSpriteShader::setSpriteMat(const float *matrix) { setMat4Uniform(spriteMatLocation, matrix); }

AlphaSpriteShader::AlphaSpriteShader()
    : ShaderBase(src("sprite.vert"), src("simpleAlphaUni.frag"), "sprite", "simpleAlphaUni", "AlphaSpriteShader")
{
	spriteMatLocation = uniformLocation("spriteMat");
	alphaLocation = uniformLocation("alpha");
}

void AlphaSpriteShader::setSpriteMat(const float *matrix) { setMat4Uniform(spriteMatLocation, matrix); }

void AlphaSpriteShader::setAlpha(float alpha) { gl.Uniform1f(alphaLocation, alpha); }

SpriteShader::SpriteShader() : SpriteShader(false, "sprite", "SpriteShader") {}

SpriteShader::SpriteShader(bool video, const char *fragmentName, const char *programName)
    : ShaderBase(src("sprite.vert"), fragmentSource(src("sprite.frag"), video), "sprite", fragmentName, programName)
{
	lookUpSpriteUniforms(*this, video);
}

SpriteVideoShader::SpriteVideoShader() : SpriteShader(true, "spriteVideo", "SpriteVideoShader") {}

PlaneShader::PlaneShader() : ShaderBase(src("simple.vert"), src("plane.frag"), "simple", "plane", "PlaneShader")
{
	toneLocation = uniformLocation("tone");
	colorLocation = uniformLocation("color");
	flashLocation = uniformLocation("flash");
	opacityLocation = uniformLocation("opacity");
}

void PlaneShader::setTone(const Vec4 &tone) { setVec4Uniform(toneLocation, tone); }

void PlaneShader::setColor(const Vec4 &color) { setVec4Uniform(colorLocation, color); }

void PlaneShader::setFlash(const Vec4 &flash) { setVec4Uniform(flashLocation, flash); }

void PlaneShader::setOpacity(float opacity) { gl.Uniform1f(opacityLocation, opacity); }

GrayShader::GrayShader() : ShaderBase(src("simple.vert"), src("gray.frag"), "simple", "gray", "GrayShader")
{
	grayLocation = uniformLocation("gray");
}

void GrayShader::setGray(float gray) { gl.Uniform1f(grayLocation, gray); }

TilemapShader::TilemapShader()
    : ShaderBase(src("tilemap.vert"), src("simple.frag"), "tilemap", "simple", "TilemapShader")
{
	aniIndexLocation = uniformLocation("aniIndex");
}

void TilemapShader::setAniIndex(int index) { gl.Uniform1f(aniIndexLocation, (float)index); }

FlashMapShader::FlashMapShader()
    : ShaderBase(src("simpleColor.vert"), src("flashMap.frag"), "simpleColor", "flashMap", "FlashMapShader")
{
	alphaLocation = uniformLocation("alpha");
}

void FlashMapShader::setAlpha(float alpha) { gl.Uniform1f(alphaLocation, alpha); }

SceneTransitionShader::SceneTransitionShader(std::string_view fragmentSource, const char *fragmentName,
                                             const char *programName)
    : ShaderBase(src("simple.vert"), fragmentSource, "simple", fragmentName, programName)
{
	currentSceneLocation = uniformLocation("currentScene");
	frozenSceneLocation = uniformLocation("frozenScene");
	progLocation = uniformLocation("prog");
}

void SceneTransitionShader::setCurrentScene(GLuint texture) { setTexUniform(currentSceneLocation, 1, texture); }

void SceneTransitionShader::setFrozenScene(GLuint texture) { setTexUniform(frozenSceneLocation, 2, texture); }

void SceneTransitionShader::setProg(float prog) { gl.Uniform1f(progLocation, prog); }

TransShader::TransShader() : SceneTransitionShader(src("trans.frag"), "trans", "TransShader")
{
	transMapLocation = uniformLocation("transMap");
	vagueLocation = uniformLocation("vague");
}

void TransShader::setTransMap(GLuint texture) { setTexUniform(transMapLocation, 3, texture); }

void TransShader::setVague(float vague) { gl.Uniform1f(vagueLocation, vague); }

SimpleTransShader::SimpleTransShader()
    : SceneTransitionShader(src("transSimple.frag"), "transSimple", "SimpleTransShader")
{
}

HueShader::HueShader() : ShaderBase(src("simple.vert"), src("hue.frag"), "simple", "hue", "HueShader")
{
	hueAdjustLocation = uniformLocation("hueAdjust");
}

void HueShader::setHueAdjust(float adjust) { gl.Uniform1f(hueAdjustLocation, adjust); }

BltShader::BltShader() : ShaderBase(src("simple.vert"), src("bitmapBlit.frag"), "simple", "bitmapBlit", "BltShader")
{
	sourceLocation = uniformLocation("source");
	destinationLocation = uniformLocation("destination");
	subRectLocation = uniformLocation("subRect");
	opacityLocation = uniformLocation("opacity");
}

void BltShader::setSource() { gl.Uniform1i(sourceLocation, 0); }

void BltShader::setDestination(GLuint texture) { setTexUniform(destinationLocation, 1, texture); }

void BltShader::setSubRect(const Vec4 &subRect) { setVec4Uniform(subRectLocation, subRect); }

void BltShader::setOpacity(float opacity) { gl.Uniform1f(opacityLocation, opacity); }

SimpleMatrixShader::SimpleMatrixShader()
    : ShaderBase(src("simpleMatrix.vert"), src("simpleAlpha.frag"), "simpleMatrix", "simpleAlpha", "SimpleMatrixShader")
{
	matrixLocation = uniformLocation("matrix");
}

void SimpleMatrixShader::setMatrix(const float *matrix) { setMat4Uniform(matrixLocation, matrix); }

RadialBlurShader::RadialBlurShader()
    : ShaderBase(src("simple.vert"), src("radialBlur.frag"), "simple", "radialBlur", "RadialBlurShader")
{
	startAngleLocation = uniformLocation("startAngle");
	stepAngleLocation = uniformLocation("stepAngle");
	countLocation = uniformLocation("count");
}

void RadialBlurShader::setRotations(int count, float stepDegrees, float startDegrees)
{
	const float radians = 3.14159265f / 180.0f;
	gl.Uniform1f(startAngleLocation, startDegrees * radians);
	gl.Uniform1f(stepAngleLocation, stepDegrees * radians);
	gl.Uniform1f(countLocation, float(count));
}

BlurShader::HPass::HPass()
    : ShaderBase(blurVertex("vec2(1.0, 0.0)"), src("blur.frag"), "blurH", "blur", "BlurShader::HPass")
{
}

BlurShader::VPass::VPass()
    : ShaderBase(blurVertex("vec2(0.0, 1.0)"), src("blur.frag"), "blurV", "blur", "BlurShader::VPass")
{
}

TilemapQoShader::TilemapQoShader()
    : ShaderBase(src("tilemapqo.vert"), src("simple.frag"), "tilemapqo", "simple", "TilemapQoShader")
{
	aniOffsetLocation = uniformLocation("aniOffset");
}

void TilemapQoShader::setAniOffset(const Vec2 &offset) { gl.Uniform2f(aniOffsetLocation, offset.x, offset.y); }

GeometryShader::GeometryShader()
{
	compileAndLink(src("geometry.vert"), src("geometry.frag"), "geometry", "geometry", "GeometryShader");
}

void BuiltinShaders::addCustomShader(const std::string &name, const CustomShaderDesc &desc)
{
	customShaders[name] = std::make_unique<CustomShaderDesc>(desc);
}

void BuiltinShaders::removeCustomShader(const std::string &name) { customShaders.erase(name); }

const CustomShaderDesc *BuiltinShaders::findCustomShader(const std::string &name) const
{
	auto it = customShaders.find(name);
	return it == customShaders.end() ? nullptr : it->second.get();
}
