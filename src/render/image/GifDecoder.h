#pragma once
// GIF images through giflib, read from a game stream: the first image of the file, as an 8-bit
// surface with its colour table and, when its graphic control block names one, its transparent
// index as the colour key.
#include <SDL_rwops.h>
#include <SDL_surface.h>

// Decodes the first image of the GIF at the stream's position. Null when the file is broken or
// ends early (IMG_GetError tells why), or, with `tooLarge` set, when the image is wider or higher
// than `maxSize`: that is known from its descriptor, before anything is made for it.
SDL_Surface *decodeGif(SDL_RWops &ops, int maxSize, bool &tooLarge);
