#pragma once
// A list of textured, coloured triangles whose corners scripts place one by one, drawn with the
// geometry program or a custom effect in one draw call. Each triangle has a visible bit; only
// visible triangles are drawn. Corners are kept in screen pixels (plus depth and w) and turned
// into clip coordinates against the target being drawn into, so a snapshot, a viewport or a
// resized screen shows them where the script put them.
#include "render/screen/Disposable.h"
#include "render/value/ValueTypes.h"
#include "scene/ShaderDraw.h"
#include "scene/ViewportElement.h"

#include <memory>

class Bitmap;
class Color;
struct GeometryPrivate;

// A corner's screen-pixel position (x, y, depth, w) in the clip coordinates of a target of `size`
// that starts at `origin` on the screen: the target's corner is (-1, -1), the far one (1, 1).
Vec4 geometryClipPosition(const Vec4 &pixel, Vec2i origin, Vec2i size);

class Geometry : public ViewportElement, public ShaderDraw, public Disposable
{
public:
	// The most triangles a geometry holds: past it a count is refused, not allocated.
	static constexpr int MaxTriangles = 1 << 20;

	explicit Geometry(Viewport *viewport = nullptr);
	~Geometry() override;

	// Resizes the store; new triangles are invisible with zero corners. Counts below 1 are
	// ignored; above MaxTriangles throw ArgumentError.
	void setTriangles(int count);
	// The number of visible triangles (not the number held).
	int triangles() const;
	int triangleCapacity() const;

	// Triangle and point indexes are clamped to the store (0..count - 1, 0..2). Each corner
	// setter also makes its triangle visible.
	void setPointPosition(int triangle, int point, int x, int y, float z, float w);
	void setPointColor(int triangle, int point, const Color &color);
	void setPointTexcoord(int triangle, int point, float u, float v);
	void setTriangleVisible(int triangle, bool visible);

	// Null, a disposed bitmap and the current one are ignored. A bitmap disposed later makes the
	// geometry draw with the engine's placeholder.
	void setBitmap(Bitmap *bitmap);
	Bitmap *bitmap() const;
	int blendType() const;
	// 1 add, 2 subtract, anything else normal.
	void setBlendType(int value);

	void checkDisposed() const override { Disposable::checkDisposed(); }
	void draw() override;
	void sceneAreaChanged(const SceneArea &area) override;
	// Geometry draws with a depth test. The off-screen targets have no depth buffer, so there the
	// test always passes; a window's depth buffer would still hold the depths of earlier frames.
	// A frame with visible triangles therefore keeps to the off-screen path.
	bool readsImageBack() const override;
	const char *typeName() const override { return "geometry"; }

protected:
	void disposeNative() override;
	std::unique_ptr<CustomShader> createShader(const std::string &name) override;

private:
	GeometryPrivate *p = nullptr;
};
