#include "render/shader/ShaderBase.h"

#include "core/EngineState.h"
#include "render/gl/GLStateCache.h"

void ShaderBase::projectionMatrix(int width, int height, float out[16])
{
	for (int i = 0; i < 16; ++i)
		out[i] = 0.0f;
	// A target without area draws nothing; keep the matrix finite for it.
	out[0] = width > 0 ? 2.0f / width : 0.0f;
	out[5] = height > 0 ? 2.0f / height : 0.0f;
	out[10] = -2.0f;
	out[12] = -1.0f;
	out[13] = -1.0f;
	out[14] = -1.0f;
	out[15] = 1.0f;
}

void ShaderBase::GLProjMat::sendToGL(const Vec2i &size)
{
	float matrix[16];
	projectionMatrix(size.x, size.y, matrix);
	setMat4Uniform(location, matrix);
}

ShaderBase::ShaderBase(std::string_view vertexSource, std::string_view fragmentSource, const char *vertexName,
                       const char *fragmentName, const char *programName)
{
	compileAndLink(vertexSource, fragmentSource, vertexName, fragmentName, programName);
	initCommonUniforms();
}

void ShaderBase::initCommonUniforms()
{
	texSizeInvLocation = uniformLocation("texSizeInv");
	translationLocation = uniformLocation("translation");
	projMat.location = uniformLocation("projMat");
}

void ShaderBase::refreshProjection()
{
	const IntRect &viewport = g_state->glState().viewport.get();
	projMat.set(Vec2i{viewport.width, viewport.height});
}

void ShaderBase::setTexSizeInv(const Vec2i &size)
{
	gl.Uniform2f(texSizeInvLocation, size.x > 0 ? 1.0f / size.x : 0.0f, size.y > 0 ? 1.0f / size.y : 0.0f);
}

void ShaderBase::setTranslation(const Vec2i &offset)
{
	gl.Uniform2f(translationLocation, (float)offset.x, (float)offset.y);
}
