#pragma once
// libvorbisfile reading an SDL stream, for the decoder layer and the music streams' Ogg source.
// There is no close callback: the owner of the stream closes it after ov_clear.
#include <SDL_rwops.h>
#include <vorbis/vorbisfile.h>

extern const ov_callbacks rwopsOggCallbacks;

// ov_open_callbacks on `stream` with rwopsOggCallbacks, from its first byte; 0 when the file is
// open, negative when it is refused. When libvorbisfile fails to open a chained file (a later
// link's headers are damaged) it loses memory it allocated for that link, so a file with more
// than one link is only handed to it when every link opens on its own.
int openOggVorbis(SDL_RWops *stream, OggVorbis_File *file);
