#pragma once
// Defines the whole script API, in the order later definitions rely on.

struct ScriptConfig;

// Extensions, every API class and module, the Kernel functions, the prelude of the API version
// and the debug globals. Throws `ScriptError` when a required extension or the prelude fails.
void initBindings(const ScriptConfig &config);

// Each binding file offers one of these; initBindings calls them in order.
void tableBindingInit();
void colorBindingInit();
void toneBindingInit();
void rectBindingInit();
void fontBindingInit();
void bitmapBindingInit(); // Bitmap and ColorArray
void graphicsBindingInit();
void spriteBindingInit();
void viewportBindingInit();
void planeBindingInit();
void windowBindingInit();   // Window of API version 1
void windowQoBindingInit(); // Window of API versions 2 and 3
void tilemapBindingInit();  // Tilemap of the API version with its companion class
void geometryBindingInit();
void inputBindingInit();
void mouseBindingInit();
void audioBindingInit(bool audioEnabled); // Audio, with Audio::Stream when enabled
void fileIntBindingInit();                // FileInt, load_data, save_data, Marshal.load
void win32apiBindingInit();
void kernelBindingInit(int version); // msgbox and the version's print / p / caller or zeph_main
void runtimeBindingInit();           // Runtime and Runtime::Event, hooked to the event pump
// Raises (by throwing ScriptError) what a Runtime::Event hook raised during the last signals.
void throwPendingHookError();
