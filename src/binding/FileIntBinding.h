#pragma once
// FileInt (an IO-like reader over a game stream), load_data, save_data and the Marshal.load
// wrapper that re-tags binary strings as UTF-8.
#include <ruby.h>

// Reads a Marshal stream from a game file (through the game file system): a full garbage
// collection, Marshal.load over a FileInt, then the stream is closed. Throws `Exception` when
// the stream cannot be made and `ScriptError` (carrying the Ruby exception) when Marshal fails;
// the stream is closed on every path.
VALUE loadData(const char *path);

// Writes `object` as a Marshal stream to a plain file: dumped into memory first, written to a
// temporary file beside the target and renamed over it, so a failing dump or write leaves the
// old file as it was. Throws `ScriptError` on failure.
void saveData(VALUE object, const char *path);
