// The script collection reader: whatever entries the collection holds (arrays or not, names and
// texts of any type, compressed texts of any bytes), inflating it gives a box or a collection,
// never a crash or an unbounded allocation. The Marshal parser in front of it is the
// interpreter's own; the entries are built here from the input instead.
#include "binding/BindingInit.h"
#include "binding/BindingUtil.h"
#include "binding/ScriptData.h"
#include "binding/ScriptRunner.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	startInterpreter("fuzz_script_collection");
	initExceptionClasses(3);
	fileIntBindingInit();
	return 0;
}

namespace
{
VALUE fuzzedValue(FuzzedDataProvider &in)
{
	switch (in.ConsumeIntegralInRange(0, 3))
	{
	case 0: return Qnil;
	case 1: return INT2FIX(in.ConsumeIntegral<int16_t>());
	case 2: {
		const std::string s = in.ConsumeRandomLengthString(64);
		return rb_str_new(s.data(), static_cast<long>(s.size()));
	}
	default: return rb_ary_new();
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	FuzzedDataProvider in(data, size);
	VALUE scripts = rb_ary_new();
	const int count = in.ConsumeIntegralInRange(0, 6);
	for (int i = 0; i < count; ++i)
	{
		if (in.ConsumeBool())
		{
			rb_ary_push(scripts, fuzzedValue(in));
			continue;
		}
		VALUE entry = rb_ary_new();
		rb_ary_push(entry, INT2FIX(i));
		rb_ary_push(entry, in.ConsumeBool() ? rb_str_new_cstr("Name") : fuzzedValue(in));
		if (in.ConsumeBool())
		{
			const std::string packed = in.ConsumeRandomLengthString(4096);
			rb_ary_push(entry, rb_str_new(packed.data(), static_cast<long>(packed.size())));
		}
		else
			rb_ary_push(entry, fuzzedValue(in));
		rb_ary_push(scripts, entry);
	}
	inflateCollection(scripts);
	RB_GC_GUARD(scripts);
	return 0;
}
