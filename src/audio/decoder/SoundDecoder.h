#pragma once
// Start-up and shutdown of the sound decoder layer that sound effects and non-Ogg music are read
// through.

// Prepares the decoders; false on failure, with the reason in soundDecoderError().
bool initSoundDecoder();
void quitSoundDecoder();
const char *soundDecoderError();
