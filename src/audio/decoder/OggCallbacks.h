#pragma once
// libvorbisfile reading an SDL stream, for the decoder layer and the music streams' Ogg source.
// There is no close callback: the owner of the stream closes it after ov_clear.
#include <vorbis/vorbisfile.h>

extern const ov_callbacks rwopsOggCallbacks;
