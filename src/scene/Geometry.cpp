#include "scene/Geometry.h"

#include "core/EngineState.h"
#include "core/base/Exception.h"
#include "render/bitmap/Bitmap.h"
#include "render/gl/GLStateCache.h"
#include "render/gl/VertexArrayObject.h"
#include "render/screen/Scene.h"
#include "render/screen/ScreenScene.h"
#include "render/shader/BuiltinShaders.h"
#include "render/shader/CustomShader.h"
#include "render/value/Color.h"
#include "scene/Viewport.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int InitialTriangles = 128;

// Where the target being drawn into starts on the screen, and its size: clip coordinates are
// relative to both.
struct TargetFrame
{
	Vec2i origin;
	Vec2i size;

	bool operator==(const TargetFrame &o) const = default;
};
} // namespace

// Subtracts the target's origin, then scales 0..size to -1..1; depth and w pass through. With
// origin (100, 0) and size 200 x 100, pixel (150, 25) becomes (-0.5, -0.5). A size below 1 counts
// as 1, so an empty target causes no division by zero.
Vec4 geometryClipPosition(const Vec4 &pixel, Vec2i origin, Vec2i size)
{
	const float w = float(std::max(size.x, 1)), h = float(std::max(size.y, 1));
	return Vec4{(pixel.x - float(origin.x)) / w * 2.f - 1.f, (pixel.y - float(origin.y)) / h * 2.f - 1.f, pixel.z,
	            pixel.w};
}

struct GeometryPrivate
{
	Geometry *owner;
	std::vector<bool> visibleBits;
	// Corners as set, 3 per triangle: position in screen pixels (the scene offset of the moment
	// already added), depth and w; texture coordinate and colour as drawn.
	std::vector<GeometryVertex> corners;
	// The corners of the visible triangles in drawing order, in clip coordinates: drawn as plain
	// triangles without an index list, so no index type limits how many there are.
	std::vector<GeometryVertex> drawn;
	GLuint vertexBuffer = 0;
	VertexArrayObject vertexArray;
	// The scene's corner less its scroll offset: each may be anywhere in the int range.
	int64_t sceneOffsetX = 0, sceneOffsetY = 0;
	int visibleCount = 0;
	Bitmap *bitmap = nullptr;
	sigc::connection bitmapDisposed;
	int blendType = Normal;
	bool dirty = false;
	// The target the buffer was last converted for; another one converts again.
	TargetFrame uploadedFor{{0, 0}, {-1, -1}};

	explicit GeometryPrivate(Geometry *owner)
	    : owner(owner), visibleBits(InitialTriangles, false), corners(InitialTriangles * 3)
	{
		gl.GenBuffers(1, &vertexBuffer);
		// The layout stores the buffer's name, so the buffer has to be generated first. Index
		// buffer 0 fits because the triangles are drawn without indices.
		vertexArray = VertexArrayObject::of<GeometryVertex>(vertexBuffer, 0);
		vertexArray.create(false);
	}

	~GeometryPrivate()
	{
		bitmapDisposed.disconnect();
		vertexArray.destroy();
		gl.DeleteBuffers(1, &vertexBuffer);
	}

	int count() const { return int(visibleBits.size()); }

	// Out-of-range triangle and point indexes are clamped, never refused.
	int triangleIndex(int triangle) const { return std::clamp(triangle, 0, count() - 1); }
	// The reference points into corners and holds only until setTriangles() resizes them. The
	// clamp in triangleIndex() needs at least one triangle, which the initial store and the
	// refusal of counts below 1 guarantee.
	GeometryVertex &corner(int triangle, int point)
	{
		return corners[size_t(triangleIndex(triangle)) * 3 + size_t(std::clamp(point, 0, 2))];
	}

	void show(int triangle, bool visible)
	{
		visibleBits[size_t(triangleIndex(triangle))] = visible;
		dirty = true;
	}

	// Also refreshes visibleCount, from which upload() sizes its reservation, so draw() calls this
	// first.
	int recount()
	{
		visibleCount = int(std::count(visibleBits.begin(), visibleBits.end(), true));
		return visibleCount;
	}

	// The size comes from the GL viewport in force. The origin stays (0, 0) unless the element's
	// scene is its viewport itself, whose target may start elsewhere on the screen.
	TargetFrame currentTarget() const
	{
		const IntRect &vp = g_state->glState().viewport.get();
		TargetFrame frame{{0, 0}, {vp.width, vp.height}};
		Viewport *viewport = owner->viewport();
		if (viewport && owner->scene() == viewport)
			frame.origin = viewport->targetOrigin();
		return frame;
	}

	void upload(const TargetFrame &target)
	{
		drawn.clear();
		drawn.reserve(size_t(visibleCount) * 3);
		for (size_t t = 0; t < visibleBits.size(); ++t)
		{
			if (!visibleBits[t])
				continue;
			for (size_t i = 0; i < 3; ++i)
			{
				GeometryVertex v = corners[t * 3 + i];
				v.pos = geometryClipPosition(v.pos, target.origin, target.size);
				drawn.push_back(v);
			}
		}
		gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
		gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(drawn.size() * sizeof(GeometryVertex)), drawn.data(), GL_STATIC_DRAW);
		gl.BindBuffer(GL_ARRAY_BUFFER, 0);
		uploadedFor = target;
		dirty = false;
	}
};

Geometry::Geometry(Viewport *viewport) : ViewportElement(viewport)
{
	// p must exist before the call below, since sceneAreaChanged() ignores the area while p is
	// null.
	p = new GeometryPrivate(this);
	if (Scene *s = scene())
		sceneAreaChanged(s->area());
	g_state->screenScene().addImageReader(*this);
}

Geometry::~Geometry() { dispose(); }

// Leaves the reader list and the scene before p is deleted. The null p afterwards makes draw() and
// sceneAreaChanged() return at once and readsImageBack() answer false.
void Geometry::disposeNative()
{
	setEffectName("");
	if (g_state && g_state->parts.screenScene)
		g_state->screenScene().removeImageReader(*this);
	removeFromScene();
	delete p;
	p = nullptr;
}

void Geometry::setTriangles(int count)
{
	checkDisposed();
	if (count < 1)
		return;
	if (count > MaxTriangles)
		throw Exception(Exception::ArgumentError, "geometry: %d triangles exceed the limit of %d", count, MaxTriangles);
	p->visibleBits.resize(size_t(count), false);
	p->corners.resize(size_t(count) * 3);
	p->dirty = true;
}

int Geometry::triangles() const
{
	checkDisposed();
	return p->recount();
}

int Geometry::triangleCapacity() const
{
	checkDisposed();
	return p->count();
}

void Geometry::setPointPosition(int triangle, int point, int x, int y, float z, float w)
{
	checkDisposed();
	GeometryVertex &v = p->corner(triangle, point);
	// The offset of this moment: moving the viewport later does not move corners already set.
	v.pos = Vec4{float(p->sceneOffsetX + x), float(p->sceneOffsetY + y), z, w};
	p->show(triangle, true);
}

void Geometry::setPointColor(int triangle, int point, const Color &color)
{
	checkDisposed();
	p->corner(triangle, point).color = color.norm();
	p->show(triangle, true);
}

void Geometry::setPointTexcoord(int triangle, int point, float u, float v)
{
	checkDisposed();
	p->corner(triangle, point).texPos = Vec2{u, v};
	p->show(triangle, true);
}

void Geometry::setTriangleVisible(int triangle, bool visible)
{
	checkDisposed();
	p->show(triangle, visible);
}

void Geometry::setBitmap(Bitmap *value)
{
	checkDisposed();
	if (!value || value->isDisposed() || value == p->bitmap)
		return;
	// The old connection has to go first, or disposing the old bitmap later would clear the
	// pointer to the new one.
	p->bitmapDisposed.disconnect();
	p->bitmap = value;
	// A bitmap disposed (or freed) while set: the placeholder takes its place, never freed memory.
	p->bitmapDisposed = value->disposed.connect([this] {
		p->bitmap = nullptr;
		p->bitmapDisposed.disconnect();
	});
}

Bitmap *Geometry::bitmap() const
{
	checkDisposed();
	return p->bitmap;
}

int Geometry::blendType() const
{
	checkDisposed();
	return p->blendType;
}

void Geometry::setBlendType(int value)
{
	checkDisposed();
	p->blendType = value == Add || value == Subtract ? value : Normal;
}

// Scans the bits instead of trusting visibleCount, which is only as fresh as the last recount().
bool Geometry::readsImageBack() const
{
	return p && visible() && std::find(p->visibleBits.begin(), p->visibleBits.end(), true) != p->visibleBits.end();
}

void Geometry::sceneAreaChanged(const SceneArea &area)
{
	if (!p)
		return;
	p->sceneOffsetX = int64_t(area.rect.x) - area.origin.x;
	p->sceneOffsetY = int64_t(area.rect.y) - area.origin.y;
}

void Geometry::draw()
{
	// When nothing is visible the buffer may keep old triangles; dirty stays set, so the next draw
	// that shows something converts afresh.
	if (!p || p->recount() == 0)
		return;
	const TargetFrame target = p->currentTarget();
	// A new target size moves every clip position: pixel x 100 is 0 on a target 200 wide but -0.5
	// on one 400 wide.
	if (p->dirty || !(target == p->uploadedFor))
		p->upload(target);

	GLStateCache &glState = g_state->glState();
	CustomShader *custom = customShader();
	// No projection: the corners are in clip coordinates already.
	ShaderProgram *shader = custom ? static_cast<ShaderProgram *>(custom) : &g_state->shaders().geometry;
	shader->bind();

	const Bitmap &image = p->bitmap ? *p->bitmap : g_state->placeholderBitmap();
	gl.BindTexture(GL_TEXTURE_2D, image.target().texture);

	p->vertexArray.bind();
	glState.depthTest.saveAndSet(true);
	glState.depthMask.saveAndSet(true);
	if (custom)
		custom->applyBlend();
	else
		glState.blendMode.saveAndSet(BlendType(p->blendType));

	// drawn still matches the buffer's contents, since upload() alone changes it and fills both
	// together.
	gl.DrawArrays(GL_TRIANGLES, 0, GLsizei(p->drawn.size()));

	// Only the built-in path went through saveAndSet(), so only that path may call restore();
	// after a custom effect's own blend the cache is refreshed instead.
	if (custom)
		glState.blendMode.refresh();
	else
		glState.blendMode.restore();
	glState.depthMask.restore();
	glState.depthTest.restore();
	p->vertexArray.unbind();
}

std::unique_ptr<CustomShader> Geometry::createShader(const std::string &name)
{
	const CustomShaderDesc *desc = g_state->shaders().findCustomShader(name);
	if (!desc)
		throw Exception(Exception::ArgumentError, "no effect named '%s'", name.c_str());
	return std::make_unique<CustomGeometryShader>(name, desc->vertexCode, name, desc->fragmentCode, desc->blend);
}
