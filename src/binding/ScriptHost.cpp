#include "binding/ScriptHost.h"

#include "binding/BindingInit.h"
#include "binding/BindingUtil.h"
#include "binding/FileIntBinding.h"
#include "binding/GameFiles.h"
#include "binding/HostServices.h"
#include "binding/ScriptConfig.h"
#include "binding/ScriptData.h"
#include "binding/ScriptRunner.h"
#include "core/base/LogLine.h"

#include <ruby/encoding.h>
#include <zlib.h>

#include <cctype>
#include <csignal>
#include <cstring>

// -- the interpreter -----------------------------------------------------------------------------

namespace
{
// The interpreter installs an alternate signal stack of its own on its thread and frees it when it
// is cleaned up; the thread's own one is put back then, so no signal lands on freed memory.
stack_t g_threadSignalStack;

void restoreSignalStack()
{
	stack_t previous = g_threadSignalStack;
	if (!previous.ss_sp)
		previous.ss_flags = SS_DISABLE;
	sigaltstack(&previous, nullptr);
}
} // namespace

void stopInterpreter()
{
	rb_set_errinfo(Qnil);
	ruby_cleanup(0);
	restoreSignalStack();
}

bool startInterpreter(const char *argv0)
{
	sigaltstack(nullptr, &g_threadSignalStack);
	int argc = 0;
	char *noArgs[] = {nullptr};
	char **argv = noArgs;
	ruby_sysinit(&argc, &argv);
	{
		RUBY_INIT_STACK;
		ruby_init();
	}

	// An empty program: ruby_options sets up the load path, the encodings and $0.
	std::string name = argv0 ? argv0 : "zeph";
	char program[] = "-e ";
	char *options[] = {name.data(), program, nullptr};
	void *node = ruby_options(2, options);
	int state = 0;
	if (!ruby_executable_node(node, &state) || (state = ruby_exec_node(node)) != 0)
	{
		ruby_cleanup(state);
		restoreSignalStack();
		return false;
	}
	rb_enc_set_default_internal(rb_enc_from_encoding(rb_utf8_encoding()));
	rb_enc_set_default_external(rb_enc_from_encoding(rb_utf8_encoding()));
	return true;
}

// -- the script collection -----------------------------------------------------------------------

bool inflateScript(const char *data, size_t size, std::string &buffer, std::string &out)
{
	if (buffer.size() < 4096)
		buffer.resize(4096);
	for (;;)
	{
		uLongf length = buffer.size();
		const int result =
		    uncompress(reinterpret_cast<Bytef *>(buffer.data()), &length, reinterpret_cast<const Bytef *>(data), size);
		if (result == Z_OK)
		{
			// The text ends at its first zero byte, within what was really inflated.
			const void *zero = memchr(buffer.data(), 0, length);
			out.assign(buffer.data(), zero ? static_cast<const char *>(zero) - buffer.data() : length);
			return true;
		}
		if (result != Z_BUF_ERROR || buffer.size() >= kMaxScriptSize)
			return false;
		buffer.resize(std::min(buffer.size() * 2, kMaxScriptSize));
	}
}

namespace
{
std::string stringOr(VALUE v, const char *fallback)
{
	return RB_TYPE_P(v, T_STRING) ? std::string(RSTRING_PTR(v), RSTRING_LEN(v)) : fallback;
}

// The text of a Ruby call made for reporting, or the fallback when it raises or gives no String.
template <typename F> std::string textOf(F &&call, const char *fallback)
{
	try
	{
		VALUE v = protectedCall(call);
		if (!RB_TYPE_P(v, T_STRING))
			v = protectedCall([&] { return rb_obj_as_string(v); });
		return stringOr(v, fallback);
	}
	catch (const ScriptError &e)
	{
		e.toException(); // drop it
		return fallback;
	}
}

std::string messageOf(VALUE exception)
{
	return textOf([&] { return rb_funcall(exception, rb_intern("message"), 0); }, "");
}

} // namespace

bool inflateCollection(VALUE scripts)
{
	std::string buffer;
	std::string text;
	for (long i = 0; i < RARRAY_LEN(scripts); ++i)
	{
		const VALUE entry = rb_ary_entry(scripts, i);
		if (!RB_TYPE_P(entry, T_ARRAY))
			continue;
		const VALUE packed = rb_ary_entry(entry, 2);
		if (!RB_TYPE_P(packed, T_STRING) || !inflateScript(RSTRING_PTR(packed), RSTRING_LEN(packed), buffer, text))
		{
			char box[512];
			snprintf(box, sizeof(box), "Error decoding script %ld: '%.255s'", i,
			         stringOr(rb_ary_entry(entry, 1), "").c_str());
			showMessage(box);
			return false;
		}
		rb_ary_store(entry, 3, rb_str_new(text.data(), static_cast<long>(text.size())));
	}
	return true;
}

namespace
{
struct EvalArgs
{
	VALUE self;
	VALUE text;
	VALUE file;
};

VALUE evalScript(VALUE arg)
{
	const auto *a = reinterpret_cast<const EvalArgs *>(arg);
	return rb_funcall(a->self, rb_intern("eval"), 4, a->text, Qnil, a->file, INT2FIX(1));
}

// One run over the scripts, from the first. Returns the exception that ended it, or nil.
VALUE runPass(TagMap &tags, VALUE self)
{
	// Scripts can change the collection, even replace it: look at it afresh every run.
	for (long j = 0;; ++j)
	{
		const VALUE scripts = rb_gv_get("$ZEPH_SCRIPTS");
		if (!RB_TYPE_P(scripts, T_ARRAY) || j >= RARRAY_LEN(scripts))
			return Qnil;
		const VALUE entry = rb_ary_entry(scripts, j);
		if (!RB_TYPE_P(entry, T_ARRAY))
			continue;
		const VALUE text = rb_ary_entry(entry, 3);
		if (!RB_TYPE_P(text, T_STRING))
			continue;

		char tag[32];
		snprintf(tag, sizeof(tag), "{%04ld}", j);
		tags[tag] = stringOr(rb_ary_entry(entry, 1), "");

		EvalArgs args = {self, rb_utf8_str_new(RSTRING_PTR(text), RSTRING_LEN(text)), rb_utf8_str_new_cstr(tag)};
		int state = 0;
		rb_protect(evalScript, reinterpret_cast<VALUE>(&args), &state);
		RB_GC_GUARD(args.text);
		RB_GC_GUARD(args.file);
		if (state)
		{
			forgetSkippedFrames();
			const VALUE exception = rb_errinfo();
			rb_set_errinfo(Qnil);
			// Only a raise leaves an exception object; any other jump out of a script (none is
			// known to reach here) ends the run quietly.
			return jumpCarriesException(state) ? exception : Qnil;
		}
	}
}

// Finds "{dddd}:<line>" in `text`, reading forwards.
bool findTaggedLocation(const std::string &text, std::string &tag, std::string &line)
{
	for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1))
	{
		size_t p = open + 1;
		while (p < text.size() && isdigit(static_cast<unsigned char>(text[p])))
			++p;
		if (p == open + 1 || p + 2 >= text.size() || text[p] != '}' || text[p + 1] != ':')
			continue;
		size_t q = p + 2;
		while (q < text.size() && isdigit(static_cast<unsigned char>(text[q])))
			++q;
		if (q == p + 2)
			continue;
		tag = text.substr(open, p + 1 - open);
		line = text.substr(p + 2, q - (p + 2));
		return true;
	}
	return false;
}

// "file:<line>..." of an untagged location (a prelude or library file).
bool findPlainLocation(const std::string &text, std::string &file, std::string &line)
{
	for (size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1))
	{
		size_t q = colon + 1;
		while (q < text.size() && isdigit(static_cast<unsigned char>(text[q])))
			++q;
		if (q > colon + 1 && colon > 0)
		{
			file = text.substr(0, colon);
			line = text.substr(colon + 1, q - colon - 1);
			return true;
		}
	}
	return false;
}
} // namespace

std::string scriptErrorText(VALUE exception, const TagMap &tags)
{
	const std::string className = textOf([&] { return rb_class_name(rb_obj_class(exception)); }, "Exception");
	const std::string message = messageOf(exception);
	std::string location;
	try
	{
		const VALUE trace = protectedCall([&] { return rb_funcall(exception, rb_intern("backtrace"), 0); });
		if (RB_TYPE_P(trace, T_ARRAY) && RARRAY_LEN(trace) > 0)
			location = stringOr(rb_ary_entry(trace, 0), "");
	}
	catch (const ScriptError &e)
	{
		e.toException();
	}

	std::string tag, line;
	if (!findTaggedLocation(location, tag, line) && !findTaggedLocation(message, tag, line) &&
	    !findPlainLocation(location, tag, line))
		tag = line = "?";
	if (tag.size() > 511)
		tag.resize(511);
	if (line.size() > 15)
		line.resize(15);
	const auto named = tags.find(tag);
	const std::string &script = named != tags.end() ? named->second : tag;

	char box[640];
	snprintf(box, sizeof(box), "Script '%s' line %s: %s occured.\n\n%s", script.c_str(), line.c_str(),
	         className.c_str(), message.c_str());
	return box;
}

void showMessage(const std::string &text)
{
	try
	{
		if (!hostShowMessageBox(text, false))
			LogLine() << text;
	}
	catch (const ScriptInterrupt &)
	{
		// The host's boxes are shown outside any script: a terminate request only ends the wait,
		// and a reset request waits for the next run's check points.
	}
}

VALUE runGameScripts(const ScriptConfig &config, TagMap &tags, bool &failed)
{
	// Every early return below is a game that could not run: the caller ends the process with a
	// failure status, so that launchers and tools do not take it for a game that was played.
	failed = true;
	const std::string &path = config.scriptsPath;
	if (path.empty())
	{
		showMessage("Incorrect scripts filename.");
		return Qnil;
	}
	if (!gameFileExists(path.c_str()))
	{
		showMessage("Unable to open '" + path + "'");
		return Qnil;
	}

	VALUE scripts;
	try
	{
		scripts = loadData(path.c_str());
	}
	catch (const Exception &e)
	{
		showMessage(std::string("Failed to read script data: ") + e.message());
		return Qnil;
	}
	catch (const ScriptError &e)
	{
		// A damaged Marshal stream: reported like the engine's own failures.
		showMessage("Failed to read script data: " + messageOf(e.toException()));
		return Qnil;
	}
	if (!RB_TYPE_P(scripts, T_ARRAY))
	{
		showMessage("Failed to read script data");
		return Qnil;
	}
	rb_gv_set("$ZEPH_SCRIPTS", scripts);
	if (!inflateCollection(scripts))
		return Qnil;

	// Scripts run as the interpreter's top level (`main`), as a script file would: top-level
	// methods land on Object, visible everywhere.
	VALUE self;
	try
	{
		self = topLevelSelf();
	}
	catch (const ScriptError &e)
	{
		return e.toException();
	}
	failed = false;
	const VALUE resetClass = scriptData()->get(ScriptData::ResetClass);
	for (;;)
	{
		const VALUE caught = runPass(tags, self);
		if (NIL_P(caught) || rb_obj_class(caught) != resetClass)
			return caught;
		try
		{
			hostResetEngine();
		}
		catch (const ScriptInterrupt &)
		{
			// The window closed while the reset key was held: the game ends.
			return Qnil;
		}
		catch (const Exception &e)
		{
			showMessage(e.message());
			failed = true;
			return Qnil;
		}
	}
}

// -- ScriptHost ----------------------------------------------------------------------------------

bool ScriptHost::execute(ThreadBridge &bridge)
{
	setHostBridge(&bridge);
	LogLine() << marked("Ruby Info: Version  :") << 30100;
	LogLine() << "              Platform :"
	          << "x64-mswin64_140";

	const ScriptConfig config = hostScriptConfig();
	if (!startInterpreter(config.executableName.c_str()))
	{
		showMessage("Failed to initialize Ruby.");
		hostAcknowledgeTerminate();
		setHostBridge(nullptr);
		return false;
	}
	initExceptionClasses(config.version);

	TagMap tags;
	VALUE failure = Qnil;
	bool failed = true;
	try
	{
		initBindings(config);
		failure = runGameScripts(config, tags, failed);
	}
	catch (const ScriptError &e)
	{
		failure = e.toException();
	}
	catch (const Exception &e)
	{
		showMessage(e.message());
	}
	// `exit` (and the window closing, which ends the scripts the same way) is a normal end; any
	// other exception is a game that crashed.
	if (!NIL_P(failure))
	{
		const bool exited = rb_obj_is_kind_of(failure, rb_eSystemExit);
		if (!exited)
			showMessage(scriptErrorText(failure, tags));
		failed = !exited;
	}
	RB_GC_GUARD(failure);

	stopInterpreter();
	hostAcknowledgeTerminate();
	setHostBridge(nullptr);
	return !failed;
}

void ScriptHost::terminate() { throw ScriptInterrupt{ScriptInterrupt::Terminate}; }

void ScriptHost::reset() { throw ScriptInterrupt{ScriptInterrupt::Reset}; }
