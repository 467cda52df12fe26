#include "render/screen/Disposable.h"

#include "core/EngineState.h"
#include "core/base/Exception.h"

Disposable::Disposable() : link(this)
{
	// Every object made while the engine runs is listed at once, so a reset cannot miss one
	// whose constructor forgot to register.
	if (g_state)
		g_state->registerDisposable(*this);
}

Disposable::~Disposable() { link.unlink(); }

void Disposable::dispose()
{
	if (disposedFlag)
		return;
	// Marked first: a handler of `disposed` that reaches back into this object sees it disposed,
	// and a nested dispose of the same object does nothing.
	disposedFlag = true;
	disposeNative();
	disposed.emit();
}

void Disposable::checkDisposed() const
{
	if (disposedFlag)
		throw Exception(Exception::ZEPHError, "disposed %s", typeName());
}
