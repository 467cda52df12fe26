#include "binding/FileIntBinding.h"

#include "binding/BindingUtil.h"
#include "binding/GameFiles.h"
#include "core/base/ReplaceFile.h"

#include <SDL_rwops.h>
#include <ruby/encoding.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// The stream record behind a FileInt.
struct FileIntData
{
	SDL_RWops *stream = nullptr;
	bool freeRecord = false;  // SDL_FreeRW the record when the object goes
	bool closeOnFree = false; // close the stream when the object goes, unless closed already
	bool closed = false;
	std::string path; // as load_data was given it
};

void closeData(FileIntData &d)
{
	if (!d.closed && d.stream)
		SDL_RWclose(d.stream);
	d.closed = true;
}

void fileIntFree(void *p)
{
	auto *d = static_cast<FileIntData *>(p);
	if (!d)
		return;
	if (d->closeOnFree)
		closeData(*d);
	if (d->freeRecord && d->stream)
		SDL_FreeRW(d->stream);
	delete d;
}

DEF_TYPE_FULL(FileIntType, "FileInt", fileIntFree);
VALUE g_fileIntClass = Qnil;

// The open stream of the receiver; IOError "closed stream" once it is closed.
SDL_RWops &openStream(VALUE self)
{
	auto *d = getPrivateData<FileIntData>(self);
	if (d->closed || !d->stream)
		throw ScriptError(rb_eIOError, "closed stream");
	return *d->stream;
}

// Bytes left after the current position, or -1 when the stream cannot tell.
int64_t remaining(SDL_RWops &s)
{
	const Sint64 size = SDL_RWsize(&s);
	const Sint64 pos = SDL_RWtell(&s);
	if (size < 0 || pos < 0)
		return -1;
	return std::max<int64_t>(0, size - pos);
}

[[noreturn]] void throwCutShort(VALUE self)
{
	throw ScriptError(rb_eIOError, "%s is cut short: %s", getPrivateData<FileIntData>(self)->path.c_str(),
	                  SDL_GetError());
}

RB_METHOD(fileIntRead)
{
	int length = 0;
	parseArguments(argc, argv, "i", &length);
	if (length < -1)
		throw ScriptError(rb_eArgError, "negative length %d given", length);
	SDL_RWops &s = openStream(self);
	if (length == 0)
		return Qnil;

	const int64_t left = remaining(s);
	// Never allocate more than what is there to read: a length from a damaged file must not
	// turn into a huge allocation.
	int64_t want = length == -1 ? left : (left < 0 ? length : std::min<int64_t>(length, left));
	if (want == 0)
		return Qnil;

	std::string buf;
	if (want > 0)
	{
		buf.resize(static_cast<size_t>(want));
		const size_t got = SDL_RWread(&s, buf.data(), 1, buf.size());
		// The stream said these bytes are there: fewer is a damaged file, not its end.
		if (left >= 0 && got < buf.size())
			throwCutShort(self);
		buf.resize(got);
	}
	else
	{
		// Size unknown and everything asked for: read in chunks until the stream runs dry.
		char chunk[65536];
		size_t n;
		while ((n = SDL_RWread(&s, chunk, 1, sizeof(chunk))) > 0)
			buf.append(chunk, n);
	}
	if (buf.empty())
		return Qnil;
	return rb_str_new(buf.data(), static_cast<long>(buf.size()));
}

RB_METHOD(fileIntGetbyte)
{
	SDL_RWops &s = openStream(self);
	unsigned char byte;
	if (SDL_RWread(&s, &byte, 1, 1) != 1)
	{
		if (remaining(s) > 0)
			throwCutShort(self);
		return Qnil;
	}
	return INT2FIX(byte);
}

RB_METHOD(fileIntBinmode)
{
	openStream(self);
	return Qnil;
}

RB_METHOD(fileIntClose)
{
	closeData(*getPrivateData<FileIntData>(self));
	return Qnil;
}

// IO's initialize would fill the object as an IO structure.
RB_METHOD(fileIntInitialize) { throw ScriptError(rb_eTypeError, "FileInt objects are made by load_data"); }

RB_METHOD(fileIntInspect)
{
	const auto *d = static_cast<FileIntData *>(RTYPEDDATA_DATA(self));
	return rb_sprintf("#<FileInt%s>", d && !d->closed ? "" : " (closed)");
}

// FileInt is an IO only by name: its objects are typed data, not IO structures, so every method
// it inherits from IO would read it as one. They are removed; Object's remain.
void removeInheritedIoMethods(VALUE klass)
{
	static const char *const own[] = {"read", "getbyte", "binmode", "close", "inspect", "initialize"};
	for (const char *listing : {"instance_methods", "private_instance_methods", "protected_instance_methods"})
	{
		VALUE names = rb_funcall(rb_cIO, rb_intern(listing), 1, Qfalse);
		for (long i = 0; i < RARRAY_LEN(names); ++i)
		{
			const ID id = rb_sym2id(rb_ary_entry(names, i));
			const char *name = rb_id2name(id);
			if (std::none_of(std::begin(own), std::end(own), [&](const char *o) { return !strcmp(o, name); }))
				rb_undef(klass, id);
		}
	}
}

VALUE marshalModule() { return rb_const_get(rb_cObject, rb_intern("Marshal")); }

// -- load_data / save_data -----------------------------------------------------------------------

VALUE openFileInt(const char *path)
{
	// Its stream would only fail like a missing file's; the reason is worth a message of its own.
	if (gameFileIsSpecial(path))
		throw Exception(Exception::IOError, "Not a regular file: %s", path);
	auto *d = new FileIntData;
	d->stream = SDL_AllocRW();
	if (!d->stream)
	{
		delete d;
		throw Exception(Exception::SDLError, "Failed to allocate stream: %s", SDL_GetError());
	}
	openGameStream(*d->stream, path);
	d->path = path;
	d->freeRecord = true;
	d->closeOnFree = true;
	return rb_data_typed_object_wrap(g_fileIntClass, d, &FileIntType);
}

RB_METHOD(kernelLoadData)
{
	const char *path = nullptr;
	parseArguments(argc, argv, "z", &path);
	return loadData(path);
}

RB_METHOD(kernelSaveData)
{
	VALUE object = Qnil, path = Qnil;
	parseArguments(argc, argv, "oS", &object, &path);
	if (memchr(RSTRING_PTR(path), '\0', RSTRING_LEN(path)))
		throw ScriptError(rb_eArgError, "string contains null byte");
	saveData(object, std::string(RSTRING_PTR(path), RSTRING_LEN(path)).c_str());
	return Qnil;
}

// -- Marshal.load --------------------------------------------------------------------------------

// Called by Marshal once per loaded object: data files written by older tools store their strings
// without an encoding, which loads as binary; they are meant as UTF-8.
VALUE retagLoaded(RB_BLOCK_CALL_FUNC_ARGLIST(obj, userProc))
{
	(void)argc;
	(void)argv;
	(void)blockarg;
	if (RB_TYPE_P(obj, T_STRING) && ENCODING_GET(obj) == rb_ascii8bit_encindex())
	{
		if (OBJ_FROZEN(obj))
		{
			// `freeze: true` hands us frozen (possibly shared) strings: never re-tag those in
			// place, use a frozen copy.
			obj = rb_str_dup(obj);
			rb_enc_associate_index(obj, rb_utf8_encindex());
			obj = rb_obj_freeze(obj);
		}
		else
			rb_enc_associate_index(obj, rb_utf8_encindex());
	}
	if (NIL_P(userProc))
		return obj;
	return rb_funcall(userProc, rb_intern("call"), 1, obj);
}

RB_METHOD(marshalLoad)
{
	const bool keywords = rb_keyword_given_p();
	const int positional = keywords ? argc - 1 : argc;
	VALUE source = Qnil, proc = Qnil;
	parseArguments(positional, argv, "o|o", &source, &proc);

	VALUE args[3] = {source, rb_proc_new(retagLoaded, proc), Qnil};
	int count = 2;
	if (keywords)
		args[count++] = argv[argc - 1];
	return protectedCall([&] {
		return rb_funcallv_kw(marshalModule(), rb_intern("load_alias_"), count, args,
		                      keywords ? RB_PASS_KEYWORDS : RB_NO_KEYWORDS);
	});
}

[[noreturn]] void throwSystemError(int err, const std::string &path)
{
	throw ScriptError::carrying(rb_syserr_new(err, path.c_str()));
}
} // namespace

VALUE loadData(const char *path)
{
	rb_gc_start();
	const VALUE file = openFileInt(path);
	VALUE result;
	try
	{
		result = protectedCall([&] { return rb_funcall(marshalModule(), rb_intern("load"), 1, file); });
	}
	catch (...)
	{
		closeData(*static_cast<FileIntData *>(RTYPEDDATA_DATA(file)));
		throw;
	}
	// The close goes through dispatch, like the load; a script may have wrapped it.
	protectedCall([&] { return rb_funcall(file, rb_intern("close"), 0); });
	return result;
}

void saveData(VALUE object, const char *path)
{
	// Dump first: an object that cannot be dumped (a Proc, a disposed bitmap) must fail before the
	// old save is touched.
	VALUE bytes = protectedCall([&] { return rb_funcall(marshalModule(), rb_intern("dump"), 1, object); });
	if (!RB_TYPE_P(bytes, T_STRING))
		throw ScriptError(rb_eTypeError, "Marshal.dump returned %s, not a String", rb_obj_classname(bytes));

	const int err = replaceFile(path, RSTRING_PTR(bytes), static_cast<size_t>(RSTRING_LEN(bytes)));
	RB_GC_GUARD(bytes);
	if (err != 0)
		throwSystemError(err, path);
}

void fileIntBindingInit()
{
	g_fileIntClass = rb_define_class("FileInt", rb_cIO);
	rb_gc_register_mark_object(g_fileIntClass);
	// Only load_data makes working FileInt objects.
	rb_undef_alloc_func(g_fileIntClass);
	removeInheritedIoMethods(g_fileIntClass);
	defineMethod<fileIntRead>(g_fileIntClass, "read");
	defineMethod<fileIntGetbyte>(g_fileIntClass, "getbyte");
	defineMethod<fileIntBinmode>(g_fileIntClass, "binmode");
	defineMethod<fileIntClose>(g_fileIntClass, "close");
	defineMethod<fileIntInspect>(g_fileIntClass, "inspect");
	defineMethod<fileIntInitialize>(g_fileIntClass, "initialize");
	rb_funcall(g_fileIntClass, rb_intern("private"), 1, ID2SYM(rb_intern("initialize")));

	defineModuleFunction<kernelLoadData>(rb_mKernel, "load_data");
	defineModuleFunction<kernelSaveData>(rb_mKernel, "save_data");

	const VALUE marshalSingleton = rb_singleton_class(marshalModule());
	rb_define_alias(marshalSingleton, "load_alias_", "load");
	defineModuleFunction<marshalLoad>(marshalModule(), "load");
}
