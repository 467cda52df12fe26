#pragma once
// The render thread, "renderer": it owns the GL context, the OpenAL context, the engine state and
// the interpreter.

struct ThreadBridge;

// Thread body; `data` is the ThreadBridge.
int renderThreadMain(void *data);

// The renderer, GL and library versions, once the engine is up.
void logVersionInfo();
