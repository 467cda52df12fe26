#include "core/EngineState.h"

EngineState *g_state = nullptr;
int g_apiVersion = 0;
