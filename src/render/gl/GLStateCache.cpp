#include "render/gl/GLStateCache.h"

#include <algorithm>
#include <cstdint>

void GLClearColor::sendToGL(const Vec4 &c) { gl.ClearColor(c.x, c.y, c.z, c.w); }

namespace
{
// Edges far beyond any framebuffer are moved in to this distance: nothing out there is drawn,
// and the mirrored box and its sizes stay inside the int range.
constexpr int64_t ScissorEdgeLimit = int64_t(1) << 29;
int64_t nearEdge(int64_t v) { return std::clamp(v, -ScissorEdgeLimit, ScissorEdgeLimit); }
} // namespace

void GLScissorBox::sendToGL(const IntRect &r)
{
	const int64_t x0 = nearEdge(r.x), x1 = nearEdge(int64_t(r.x) + r.width);
	int64_t y0 = nearEdge(r.y), y1 = nearEdge(int64_t(r.y) + r.height);
	if (flipHeight > 0)
	{
		const int64_t top = flipHeight - y1;
		y1 = flipHeight - y0;
		y0 = top;
	}
	gl.Scissor(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

void GLScissorBox::setFlipHeight(int height)
{
	if (height == flipHeight)
		return;
	flipHeight = height;
	refresh();
}

void GLScissorBox::intersect(const IntRect &rect)
{
	const IntRect &box = current;
	// 64-bit so that boxes near INT_MAX cannot overflow their right or bottom edge.
	const long long left = std::max<long long>(box.x, rect.x);
	const long long top = std::max<long long>(box.y, rect.y);
	const long long right = std::min<long long>((long long)box.x + box.width, (long long)rect.x + rect.width);
	const long long bottom = std::min<long long>((long long)box.y + box.height, (long long)rect.y + rect.height);

	IntRect result;
	if (box.isEmpty() || rect.isEmpty() || right <= left || bottom <= top)
		result = IntRect{(int)left, (int)top, 0, 0};
	else
		result = IntRect{(int)left, (int)top, (int)(right - left), (int)(bottom - top)};
	set(result);
}

void GLScissorTest::sendToGL(const bool &on)
{
	if (on)
		gl.Enable(GL_SCISSOR_TEST);
	else
		gl.Disable(GL_SCISSOR_TEST);
}

namespace
{

struct BlendState
{
	GLenum equation, srcRGB, dstRGB, srcAlpha, dstAlpha;
};

// Indexed by BlendType + 1.
const BlendState blendStates[] = {
    {GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE},                // ColorOnly
    {GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, // Normal
    {GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE},                                 // Add
    {GL_FUNC_REVERSE_SUBTRACT, GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE},                   // Subtract
};

} // namespace

void GLBlendMode::apply(BlendType type)
{
	if (type < ColorOnly || type > Subtract)
		return;
	const BlendState &b = blendStates[type + 1];
	gl.BlendEquation(b.equation);
	gl.BlendFuncSeparate(b.srcRGB, b.dstRGB, b.srcAlpha, b.dstAlpha);
}

void GLBlend::sendToGL(const bool &on)
{
	if (on)
		gl.Enable(GL_BLEND);
	else
		gl.Disable(GL_BLEND);
}

void GLDepthTest::sendToGL(const bool &on)
{
	if (on)
		gl.Enable(GL_DEPTH_TEST);
	else
		gl.Disable(GL_DEPTH_TEST);
}

void GLDepthMask::sendToGL(const bool &on) { gl.DepthMask(on ? GL_TRUE : GL_FALSE); }

void GLViewport::sendToGL(const IntRect &r) { gl.Viewport(r.x, r.y, r.width, r.height); }

void GLProgram::sendToGL(const unsigned &p) { gl.UseProgram(p); }

GLStateCache::GLStateCache(Vec2i screenSize)
{
	gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);

	clearColor.force(Vec4{0, 0, 0, 1});
	blendMode.force(Normal);
	blend.force(true);
	depthTest.force(false);
	depthMask.force(true);
	scissorTest.force(false);
	scissorBox.force(IntRect{0, 0, screenSize.x, screenSize.y});
	program.force(0);
	// The viewport is left at (0, 0, 0, 0): the first draw sets it from its target.
}
