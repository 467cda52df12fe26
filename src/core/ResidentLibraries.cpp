/*
 * Reopens each named loaded library so that it cannot be unloaded, in address sanitizer builds
 * only.
 */
#include "core/ResidentLibraries.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZEPH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPH_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZEPH_ADDRESS_SANITIZER)
#include <dlfcn.h>
#include <link.h>

namespace
{

int pinModule(struct dl_phdr_info *info, size_t, void *)
{
	// RTLD_NOLOAD loads nothing new; it only lets RTLD_NODELETE mark the module.
	if (info->dlpi_name && info->dlpi_name[0])
		dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
	// Zero continues the iteration.
	return 0;
}

} // namespace

void keepLoadedLibrariesResident() { dl_iterate_phdr(pinModule, nullptr); }
#else
void keepLoadedLibrariesResident() {}
#endif
