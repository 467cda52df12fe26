#pragma once
// Start-up, run and teardown of the process on the main thread.
#include <string>

struct GameConfig;
struct ThreadBridge;

// The whole program: command line, ini file, libraries, window, both threads. Returns the
// process exit status: 0 after a normal run, non-zero when start-up failed.
int programMain(int argc, char **argv);

// Logs the text and shows it in an error box titled "Program Error" (before the window exists).
void showFatalError(const std::string &text);

// SDL, its user events, SDL_image, SDL_ttf and the sound decoders. On failure the error is shown,
// what was started is shut down again, and false is returned.
bool initSubsystems(GameConfig &config);

// Makes the window and the audio device, starts the render thread, runs the event loop and
// waits for the render thread. Null when the window could not be made.
ThreadBridge *runGame(GameConfig &config);
