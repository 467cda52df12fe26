#include "render/screen/DisposableList.h"

void DisposableList::disposeAll()
{
	// The walk works on a list of its own: whatever the handlers do to the live list (new
	// objects) or to the objects still waiting (disposed or destroyed ones drop out by
	// themselves) cannot break it.
	IntrusiveList<Disposable> pending;
	pending.takeAll(objects);
	while (Disposable *d = pending.front())
	{
		d->link.unlink();
		d->dispose();
	}
}
