#pragma once
// A bitmap a drawable reads but does not own (the script's object keeps it alive). The pointer
// is dropped when the bitmap is disposed, so a bitmap freed first is never read again and a new
// bitmap at the same address is never mistaken for the old one.
#include "render/bitmap/Bitmap.h"

#include <functional>
#include <sigc++/connection.h>

class BorrowedBitmap
{
public:
	BorrowedBitmap() = default;
	~BorrowedBitmap() { watch(nullptr); }
	BorrowedBitmap(const BorrowedBitmap &) = delete;
	BorrowedBitmap &operator=(const BorrowedBitmap &) = delete;

	// Called after the pixels of the bitmap changed (drawing into it), and after it was disposed.
	std::function<void()> onPixelsChanged;
	std::function<void()> onDisposed;

	// False when `bitmap` is the one already held.
	bool set(Bitmap *bitmap)
	{
		if (bitmap == ptr)
			return false;
		watch(bitmap);
		return true;
	}

	Bitmap *get() const { return ptr; }
	// Present and not disposed: something to draw from.
	bool usable() const { return ptr && !ptr->isDisposed(); }
	Bitmap *operator->() const { return ptr; }

private:
	void watch(Bitmap *bitmap)
	{
		disposedConnection.disconnect();
		changedConnection.disconnect();
		ptr = bitmap;
		if (!bitmap || bitmap->isDisposed())
			return;
		disposedConnection = bitmap->disposed.connect([this] {
			watch(nullptr);
			if (onDisposed)
				onDisposed();
		});
		changedConnection = bitmap->changed.connect([this] {
			if (onPixelsChanged)
				onPixelsChanged();
		});
	}

	Bitmap *ptr = nullptr;
	sigc::connection disposedConnection;
	sigc::connection changedConnection;
};
