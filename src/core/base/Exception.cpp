#include "core/base/Exception.h"

#include <cstdarg>
#include <cstdio>

Exception::Exception(Kind kind, const char *format, ...) : kind(kind)
{
	va_list ap;
	va_start(ap, format);
	vsnprintf(msg, sizeof(msg), format, ap);
	va_end(ap);
}
