// Entry point of the executable; the start-up sequence lives in core/Startup.cpp.
#include "core/Startup.h"

int main(int argc, char **argv) { return programMain(argc, argv); }
