#include "render/Disposable.h"

#include "core/Exception.h"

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
