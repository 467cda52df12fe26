/*
 * Fills one table with the exception classes and publishes it through a file-level pointer and, if
 * there is one, the engine state. The class slots are set before either can be read, so a reader
 * finds null or finished classes.
 */
#include "binding/ScriptData.h"

#include "core/EngineState.h"

namespace
{
ScriptData *g_scriptData = nullptr;
}

ScriptData *scriptData() { return g_scriptData; }

void ScriptData::set(Slot slot, VALUE value)
{
	values[slot] = value;
	// Immediates such as nil are no heap objects, so the collector has nothing to mark.
	if (!RB_SPECIAL_CONST_P(value))
		rb_gc_register_mark_object(value);
}

void initExceptionClasses(int apiVersion)
{
	static ScriptData data;
	data.set(ScriptData::PHYSFSErrorClass, rb_define_class("PHYSFSError", rb_eException));
	data.set(ScriptData::SDLErrorClass, rb_define_class("SDLError", rb_eException));
	data.set(ScriptData::ZEPHErrorClass, rb_define_class("ZEPHError", rb_eStandardError));
	data.set(ScriptData::ResetClass, rb_define_class(apiVersion == 3 ? "ZEPHReset" : "Reset", rb_eException));
	data.set(ScriptData::ENOENTClass, rb_const_get(rb_mErrno, rb_intern("ENOENT")));
	data.set(ScriptData::IOErrorClass, rb_eIOError);
	data.set(ScriptData::TypeErrorClass, rb_eTypeError);
	data.set(ScriptData::ArgumentErrorClass, rb_eArgError);
	g_scriptData = &data;
	if (g_state)
		g_state->setScriptData(&data);
}
