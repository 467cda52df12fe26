// The accessors both window classes share; each checks disposal before it reads the state.
#include "scene/window/WindowBase.h"

#include "render/bitmap/Bitmap.h"
#include "scene/window/WindowParts.h"
#include "scene/window/WindowState.h"

using window_parts::store;

Bitmap *WindowBase::windowskin() const
{
	checkDisposed();
	return state->windowskin.get();
}

Bitmap *WindowBase::contents() const
{
	checkDisposed();
	return state->contents.get();
}

void WindowBase::setContents(Bitmap *bitmap)
{
	checkDisposed();
	if (!state->contents.set(bitmap))
		return;
	state->controlsDirty = true;
	if (state->contents.usable())
	{
		const RectF r = toRectF(bitmap->rect());
		state->contentsQuad.setTexPosRect(r, r);
	}
}

Rect &WindowBase::cursorRect() const
{
	checkDisposed();
	return *state->cursorRect;
}

const std::shared_ptr<Rect> &WindowBase::cursorRectHandle() const
{
	checkDisposed();
	return state->cursorRect;
}

void WindowBase::setCursorRect(const Rect &value)
{
	checkDisposed();
	state->cursorRect->assign(value);
}

bool WindowBase::active() const
{
	checkDisposed();
	return state->active;
}

bool WindowBase::pause() const
{
	checkDisposed();
	return state->pause;
}

void WindowBase::setPause(bool value)
{
	checkDisposed();
	if (!store(state->pause, value))
		return;
	state->pauseFadeIn = state->pauseFrame = 0;
	state->controlsDirty = true;
}

int WindowBase::x() const
{
	checkDisposed();
	return state->x;
}

int WindowBase::y() const
{
	checkDisposed();
	return state->y;
}

int WindowBase::ox() const
{
	checkDisposed();
	return state->ox;
}

int WindowBase::oy() const
{
	checkDisposed();
	return state->oy;
}

void WindowBase::setX(int value)
{
	checkDisposed();
	state->x = value;
}

void WindowBase::setY(int value)
{
	checkDisposed();
	state->y = value;
}

void WindowBase::setOX(int value)
{
	checkDisposed();
	if (store(state->ox, value))
		state->controlsDirty = true;
}

void WindowBase::setOY(int value)
{
	checkDisposed();
	if (store(state->oy, value))
		state->controlsDirty = true;
}

int WindowBase::opacity() const
{
	checkDisposed();
	return state->opacity.value;
}

int WindowBase::backOpacity() const
{
	checkDisposed();
	return state->backOpacity.value;
}

int WindowBase::contentsOpacity() const
{
	checkDisposed();
	return state->contentsOpacity.value;
}

void WindowBase::setContentsOpacity(int value)
{
	checkDisposed();
	if (state->contentsOpacity.set(value))
		state->contentsQuad.setColor(Vec4{1, 1, 1, state->contentsOpacity.norm});
}
