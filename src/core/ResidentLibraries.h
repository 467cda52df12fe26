#pragma once
// Under the address sanitizer the GL driver's allocations would be reported as leaks: the driver
// keeps them in its own globals and is unloaded with the last context, so at exit the leak
// checker finds them unreachable in an unknown module. Keeping every library loaded so far
// resident keeps that memory reachable. Does nothing in other builds, where a resident driver
// would only stop re-reading its version overrides.
void keepLoadedLibrariesResident();
