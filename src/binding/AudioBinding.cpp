// The script module Audio, over the engine's one Audio object, and its class Audio::Stream, whose
// objects each own a music channel. With audio disabled the module's functions do nothing and
// Audio::Stream does not exist.
#include "binding/BindingInit.h"

#include "audio/Audio.h"
#include "audio/MusicChannel.h"
#include "binding/BindingUtil.h"
#include "core/EngineState.h"
#include "core/ThreadBridge.h"

#include <SDL_timer.h>

#include <string>

namespace
{
// Gives null when there is no engine state and otherwise whatever the state returns, so every
// caller tests the pointer before it calls through it.
Audio *audio() { return g_state ? g_state->audio() : nullptr; }

// File, volume 100, pitch 100 and, where the specifier reads one, a position of 0.
struct PlayArguments
{
	// The format makes the file mandatory, so this default never reaches a play call: without
	// arguments the parser throws. After parsing, the pointer leads into the script's String and
	// is borrowed, not owned.
	const char *file = "";
	int volume = 100;
	int pitch = 100;
	// A double because the specifier f writes one; the play calls narrow it to float.
	double position = 0.0;

	PlayArguments(int argc, VALUE *argv, bool withPosition)
	{
		// Without the position the format ends after the pitch, and a fourth argument is ignored
		// rather than refused: below version 3, bgm_play("a", 80, 100, 5.0) passes position 0.0.
		if (withPosition)
			parseArguments(argc, argv, "z|iif", &file, &volume, &pitch, &position);
		else
			parseArguments(argc, argv, "z|ii", &file, &volume, &pitch);
	}
};

// bgm_play and bgs_play take a start position from version 3 on.
template <void (Audio::*Play)(const std::string &, int, int, float)> RB_METHOD(audioMusicPlay)
{
	// Parsed before the Audio object is looked up, so wrong arguments raise even when there is no
	// audio.
	const PlayArguments a(argc, argv, g_apiVersion >= 3);
	if (Audio *au = audio())
		(au->*Play)(a.file, a.volume, a.pitch, static_cast<float>(a.position));
	return Qnil;
}

template <void (Audio::*Play)(const std::string &, int, int)> RB_METHOD(audioEffectPlay)
{
	const PlayArguments a(argc, argv, false);
	if (Audio *au = audio())
		(au->*Play)(a.file, a.volume, a.pitch);
	return Qnil;
}

// The member function is a template argument, so each instantiation is a plain function of the
// binding signature, which defineModuleFunction can take as its own template argument.
template <void (Audio::*Stop)()> RB_METHOD(audioStop)
{
	if (Audio *au = audio())
		(au->*Stop)();
	return Qnil;
}

template <void (Audio::*Fade)(int)> RB_METHOD(audioFade)
{
	int ms = 0;
	// The duration is mandatory, and a Float is truncated: 1500.9 fades over 1500.
	parseArguments(argc, argv, "i", &ms);
	if (Audio *au = audio())
		(au->*Fade)(ms);
	return Qnil;
}

template <float (Audio::*Pos)()> RB_METHOD(audioPos)
{
	Audio *au = audio();
	// Without audio the script still gets a Float, 0.0, so arithmetic on the position keeps
	// working.
	return rb_float_new(au ? (au->*Pos)() : 0.0f);
}

// Accepts any arguments and does nothing, so scripts that call it go on running.
RB_METHOD(audioSetupMidi) { return Qnil; }

RB_METHOD(audioReset)
{
	if (Audio *au = audio())
		au->reset();
	return Qnil;
}

// -- Audio::Stream --------------------------------------------------------------------------------

DEF_TYPE_NAMED(StreamType, "Stream", MusicChannel);

RB_METHOD(streamInitialize)
{
	bool looped = false;
	parseArguments(argc, argv, "|b", &looped);
	// Tested before anything is allocated: a failure here leaves the receiver with the channel it
	// had, or with none.
	if (!g_state || !g_state->parts.fileSystem)
		throw Exception(Exception::ZEPHError, "no game files to play from");
	// Stays null when there is no thread bridge.
	Rendezvous *pausePoint = g_state->parts.threadBridge ? &g_state->threadBridge().rendezvous : nullptr;
	// Named by the moment it is made; two streams of one millisecond share a name, not a channel.
	auto *channel = new MusicChannel(std::to_string(SDL_GetTicks()), !looped, g_state->fileSystem(), pausePoint);
	// A second initialize replaces the channel, which stops the first one's sound.
	delete static_cast<MusicChannel *>(RTYPEDDATA_DATA(self));
	// Stored straight after the delete, so the object does not keep a pointer to the freed
	// channel. On a first initialize the old pointer is null and the delete does nothing. From
	// here the object owns the channel, and its type's free function deletes it.
	setPrivateData(self, channel);
	return self;
}

// Never null: a stream whose initialize did not run throws "disposed stream" instead.
MusicChannel *channelOf(VALUE self) { return getPrivateData<MusicChannel>(self); }

RB_METHOD(streamPlay)
{
	// Fetched before the arguments are read, so a stream without a channel reports that first,
	// whatever was passed.
	MusicChannel *channel = channelOf(self);
	const PlayArguments a(argc, argv, true);
	channel->play(a.file, a.volume, a.pitch, static_cast<float>(a.position));
	return Qnil;
}

template <void (MusicChannel::*Op)()> RB_METHOD(streamOp)
{
	(channelOf(self)->*Op)();
	return Qnil;
}

template <void (MusicChannel::*Op)(int)> RB_METHOD(streamIntOp)
{
	MusicChannel *channel = channelOf(self);
	int value = 0;
	parseArguments(argc, argv, "i", &value);
	(channel->*Op)(value);
	return Qnil;
}

RB_METHOD(streamPlayPos) { return rb_float_new(channelOf(self)->playPos()); }
} // namespace

void audioBindingInit(bool audioEnabled)
{
	const VALUE module = rb_define_module("Audio");
	defineModuleFunction<audioMusicPlay<&Audio::bgmPlay>>(module, "bgm_play");
	defineModuleFunction<audioStop<&Audio::bgmStop>>(module, "bgm_stop");
	defineModuleFunction<audioFade<&Audio::bgmFade>>(module, "bgm_fade");
	defineModuleFunction<audioMusicPlay<&Audio::bgsPlay>>(module, "bgs_play");
	defineModuleFunction<audioStop<&Audio::bgsStop>>(module, "bgs_stop");
	defineModuleFunction<audioFade<&Audio::bgsFade>>(module, "bgs_fade");
	defineModuleFunction<audioEffectPlay<&Audio::mePlay>>(module, "me_play");
	defineModuleFunction<audioStop<&Audio::meStop>>(module, "me_stop");
	defineModuleFunction<audioFade<&Audio::meFade>>(module, "me_fade");
	if (g_apiVersion >= 3)
	{
		defineModuleFunction<audioPos<&Audio::bgmPos>>(module, "bgm_pos");
		defineModuleFunction<audioPos<&Audio::bgsPos>>(module, "bgs_pos");
		defineModuleFunction<audioSetupMidi>(module, "setup_midi");
	}
	defineModuleFunction<audioEffectPlay<&Audio::sePlay>>(module, "se_play");
	defineModuleFunction<audioStop<&Audio::seStop>>(module, "se_stop");
	defineModuleFunction<audioReset>(module, "__reset__");

	if (!audioEnabled)
		return;
	const VALUE stream = defineClass<&StreamType>("Stream", rb_cObject, module);
	defineMethod<streamInitialize>(stream, "initialize");
	defineMethod<streamPlay>(stream, "play");
	defineMethod<streamOp<&MusicChannel::stop>>(stream, "stop");
	defineMethod<streamIntOp<&MusicChannel::fadeOut>>(stream, "fade_out");
	defineMethod<streamPlayPos>(stream, "play_pos");
	defineMethod<streamOp<&MusicChannel::pause>>(stream, "pause");
	defineMethod<streamOp<&MusicChannel::resume>>(stream, "resume");
	defineMethod<streamIntOp<&MusicChannel::setVolume>>(stream, "set_volume");
	defineMethod<streamIntOp<&MusicChannel::setPitch>>(stream, "set_pitch");
}
