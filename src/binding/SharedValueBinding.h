#pragma once
// Script objects over value objects that a native object keeps reading (a sprite's src_rect,
// colour and tone, a viewport's rect). Ownership is shared: the script object holds one
// reference, the native object another, so neither order of garbage collection nor the
// interpreter's final sweep frees the value under the side that still uses it. The objects are
// plain Rect, Color and Tone objects to the scripts.
#include <ruby.h>

#include <memory>

class Color;
class Rect;
class Tone;

VALUE wrapShared(const std::shared_ptr<Rect> &object);
VALUE wrapShared(const std::shared_ptr<Color> &object);
VALUE wrapShared(const std::shared_ptr<Tone> &object);

// How many values script objects hold a reference to right now (for tests).
size_t sharedValueCount();
