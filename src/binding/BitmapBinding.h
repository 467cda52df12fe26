#pragma once
// What other bindings need of the script class Bitmap.
#include <ruby.h>

class Bitmap;

extern const rb_data_type_t BitmapType;

// A new Bitmap object (class looked up by name) that owns `bitmap`, with a Font object of its
// own as Bitmap.new gives: for bitmaps the engine makes (snapshots).
VALUE wrapBitmap(Bitmap *bitmap);
