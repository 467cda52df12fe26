#pragma once
// A program with the uniforms most programs share: the projection, the texel-to-normalised
// factor and a translation.
#include "render/gl/GLProperty.h"
#include "render/shader/ShaderProgram.h"

class ShaderBase : public ShaderProgram
{
public:
	// The projection as a cached property: its value is the viewport size last uploaded, so a
	// program is sent a new matrix only when it draws into a target of another size.
	class GLProjMat : public GLProperty<Vec2i>
	{
	public:
		GLint location = -1;

	private:
		void sendToGL(const Vec2i &size) override;
	};

	// Uploads the projection when the state cache's viewport size differs from the last one
	// sent to this program. Call after bind().
	void refreshProjection();
	void setTexSizeInv(const Vec2i &size);
	void setTranslation(const Vec2i &offset);

	// The orthographic projection of (0..w, 0..h, 0..1) onto clip space, y = 0 at the bottom,
	// column-major.
	static void projectionMatrix(int width, int height, float out[16]);

protected:
	ShaderBase() = default;
	// A program from embedded sources: compiled, linked and with its common uniforms looked up.
	ShaderBase(std::string_view vertexSource, std::string_view fragmentSource, const char *vertexName,
	           const char *fragmentName, const char *programName);

	void initCommonUniforms();

	GLProjMat projMat;
	GLint texSizeInvLocation = -1;
	GLint translationLocation = -1;
};
