#pragma once
// Every live `Disposable` in registration order, so that an engine reset can dispose them all.
// Membership ends when the object is destroyed or when the list is emptied.
#include "core/base/IntrusiveList.h"
#include "render/screen/Disposable.h"

class DisposableList
{
public:
	void add(Disposable &object) { objects.append(object.link); }
	void remove(Disposable &object) { object.link.unlink(); }

	// Disposes every member that is not yet disposed, in registration order, and empties the
	// list; the objects stay alive (their wrappers own them). Handlers of `disposed` may dispose,
	// destroy or create other objects meanwhile: objects created during the walk stay listed.
	void disposeAll();

	size_t size() const { return objects.size(); }
	bool empty() const { return objects.empty(); }

private:
	IntrusiveList<Disposable> objects;
};
