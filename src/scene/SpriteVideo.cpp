#include "scene/SpriteVideo.h"

SpriteVideo::Opener SpriteVideo::opener = nullptr;
