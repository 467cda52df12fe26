#pragma once
// The fixed set of built-in programs, all compiled once when the engine starts, and the registry
// of custom effects that scripts add by name. The program classes are small and all follow one
// table (sources, names, own uniforms), so they live together here rather than one file each.
// Every setter uploads to the bound program: bind() first.
#include "render/shader/CustomShader.h"
#include "render/shader/ShaderBase.h"
#include "render/shader/SpriteUniforms.h"

#include <map>
#include <memory>
#include <string>

class FlatColorShader : public ShaderBase
{
public:
	FlatColorShader();
	void setColor(const Vec4 &color);

private:
	GLint colorLocation = -1;
};

class SimpleShader : public ShaderBase
{
public:
	SimpleShader();
};

class SimpleColorShader : public ShaderBase
{
public:
	SimpleColorShader();
};

class SimpleAlphaShader : public ShaderBase
{
public:
	SimpleAlphaShader();
};

class SimpleSpriteShader : public ShaderBase
{
public:
	SimpleSpriteShader();
	void setSpriteMat(const float *matrix);

private:
	GLint spriteMatLocation = -1;
};

class AlphaSpriteShader : public ShaderBase
{
public:
	AlphaSpriteShader();
	void setSpriteMat(const float *matrix);
	void setAlpha(float alpha);

private:
	GLint spriteMatLocation = -1;
	GLint alphaLocation = -1;
};

class SpriteShader : public ShaderBase, public SpriteUniforms
{
public:
	SpriteShader();

protected:
	SpriteShader(bool video, const char *fragmentName, const char *programName);
};

// Draws a video frame given as three planes (Y, U, V) with everything a sprite does.
class SpriteVideoShader : public SpriteShader
{
public:
	SpriteVideoShader();
};

class PlaneShader : public ShaderBase
{
public:
	PlaneShader();
	void setTone(const Vec4 &tone);
	void setColor(const Vec4 &color);
	void setFlash(const Vec4 &flash);
	void setOpacity(float opacity);

private:
	GLint toneLocation = -1;
	GLint colorLocation = -1;
	GLint flashLocation = -1;
	GLint opacityLocation = -1;
};

class GrayShader : public ShaderBase
{
public:
	GrayShader();
	void setGray(float gray);

private:
	GLint grayLocation = -1;
};

class TilemapShader : public ShaderBase
{
public:
	TilemapShader();
	// The autotile frame, 0..3.
	void setAniIndex(int index);

private:
	GLint aniIndexLocation = -1;
};

class FlashMapShader : public ShaderBase
{
public:
	FlashMapShader();
	void setAlpha(float alpha);

private:
	GLint alphaLocation = -1;
};

// What both transition programs share: the new image on unit 1, the frozen one on unit 2.
class SceneTransitionShader : public ShaderBase
{
public:
	void setCurrentScene(GLuint texture);
	void setFrozenScene(GLuint texture);
	void setProg(float prog);

protected:
	SceneTransitionShader(std::string_view fragmentSource, const char *fragmentName, const char *programName);

private:
	GLint currentSceneLocation = -1;
	GLint frozenSceneLocation = -1;
	GLint progLocation = -1;
};

class TransShader : public SceneTransitionShader
{
public:
	TransShader();
	// The transition map, on unit 3.
	void setTransMap(GLuint texture);
	void setVague(float vague);

private:
	GLint transMapLocation = -1;
	GLint vagueLocation = -1;
};

class SimpleTransShader : public SceneTransitionShader
{
public:
	SimpleTransShader();
};

class HueShader : public ShaderBase
{
public:
	HueShader();
	// A fraction of a full turn.
	void setHueAdjust(float adjust);

private:
	GLint hueAdjustLocation = -1;
};

class BltShader : public ShaderBase
{
public:
	BltShader();
	// Points the source sampler at unit 0; the caller binds the source texture there.
	void setSource();
	// The destination texture, on unit 1.
	void setDestination(GLuint texture);
	void setSubRect(const Vec4 &subRect);
	void setOpacity(float opacity);

private:
	GLint sourceLocation = -1;
	GLint destinationLocation = -1;
	GLint subRectLocation = -1;
	GLint opacityLocation = -1;
};

class SimpleMatrixShader : public ShaderBase
{
public:
	SimpleMatrixShader();
	void setMatrix(const float *matrix);

private:
	GLint matrixLocation = -1;
};

// Averages several rotated copies of a bitmap in one pass (the bitmap's radial blur).
class RadialBlurShader : public ShaderBase
{
public:
	RadialBlurShader();
	// `count` copies (at most 100), turned by start + i x step degrees.
	void setRotations(int count, float stepDegrees, float startDegrees);

private:
	GLint startAngleLocation = -1;
	GLint stepAngleLocation = -1;
	GLint countLocation = -1;
};

// A three-texel box blur in two passes.
class BlurShader
{
public:
	class HPass : public ShaderBase
	{
	public:
		HPass();
	};
	class VPass : public ShaderBase
	{
	public:
		VPass();
	};

	HPass hPass;
	VPass vPass;
};

class TilemapQoShader : public ShaderBase
{
public:
	TilemapQoShader();
	// Pixels: x for the horizontally animated tiles, y for the vertically animated ones.
	void setAniOffset(const Vec2 &offset);

private:
	GLint aniOffsetLocation = -1;
};

// Positions in clip space: no projection, no common uniforms.
class GeometryShader : public ShaderProgram
{
public:
	GeometryShader();
};

class BuiltinShaders
{
public:
	// Compiles every program; throws Exception when one does not build.
	BuiltinShaders() = default;

	// Members are built in this order and destroyed in reverse.
	FlatColorShader flatColor;
	SimpleShader simple;
	SimpleColorShader simpleColor;
	SimpleAlphaShader simpleAlpha;
	SimpleSpriteShader simpleSprite;
	AlphaSpriteShader alphaSprite;
	SpriteShader sprite;
	SpriteVideoShader spriteVideo;
	PlaneShader plane;
	GrayShader gray;
	TilemapShader tilemap;
	FlashMapShader flashMap;
	TransShader trans;
	SimpleTransShader simpleTrans;
	HueShader hue;
	BltShader blt;
	SimpleMatrixShader simpleMatrix;
	BlurShader blur;
	RadialBlurShader radialBlur;
	TilemapQoShader tilemapQo;
	GeometryShader geometry;

	// The custom effects registered by scripts. Adding a name again replaces its description;
	// shaders already built from the old one keep working. Removing an unknown name does nothing.
	void addCustomShader(const std::string &name, const CustomShaderDesc &desc);
	void removeCustomShader(const std::string &name);
	// Null when no effect of that name is registered.
	const CustomShaderDesc *findCustomShader(const std::string &name) const;

	std::map<std::string, std::unique_ptr<CustomShaderDesc>> customShaders;
};
