#pragma once
// The disposed state shared by `Bitmap` and every drawable. Disposing frees the GL objects and
// private part at once; the object itself lives on as long as its script wrapper, answering every
// further call with the "disposed <type>" error. Every live object is also a member of the
// `Graphics` list of live objects, so an engine reset can dispose all of them.
#include "core/base/IntrusiveList.h"

#include <sigc++/signal.h>

class Disposable
{
public:
	virtual ~Disposable();
	Disposable(const Disposable &) = delete;
	Disposable &operator=(const Disposable &) = delete;

	// Emitted once, when the object is disposed; tilemaps and others watch their bitmaps with it.
	sigc::signal<void()> disposed;

	// Frees the native part, marks the object and emits `disposed`. A second call does nothing.
	void dispose();
	bool isDisposed() const { return disposedFlag; }

	// Throws `Exception` kind 0 "disposed <typeName>" once disposed.
	void checkDisposed() const;

	// The lower-case class name of the "disposed %s" error: "bitmap", "sprite", ...
	virtual const char *typeName() const = 0;

	bool isRegistered() const { return link.isLinked(); }

protected:
	// Joins the live list of the running engine's Graphics, when there is one.
	Disposable();
	// Frees the private part and GL objects of the subclass.
	virtual void disposeNative() = 0;

private:
	friend class DisposableList;
	bool disposedFlag = false;
	IntrusiveLink<Disposable> link;
};
