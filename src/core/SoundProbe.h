#pragma once
// Looking for a sound device, the sound libraries report every place they looked in vain on
// standard error ("ALSA lib ... cannot find card", "AL lib: (EE) ..."). On a machine without any
// sound device that is noise before our own line that the game plays silently. A SoundProbe holds
// back what is written to standard error while it lives; at its end the libraries' lines are
// dropped only when no device was found and none exists. When a device exists but fails, or one
// was found, they are written out as they came; nothing written outside the probe is touched.

class SoundProbe
{
public:
	SoundProbe();
	~SoundProbe();
	SoundProbe(const SoundProbe &) = delete;
	SoundProbe &operator=(const SoundProbe &) = delete;

	// Ends the hold; `found` tells whether the probe got a device.
	void finish(bool found);

	// Whether the machine has something to play sound through: an ALSA or OSS playback device,
	// or a sound server (PulseAudio, PipeWire) that is running or named.
	static bool devicePresent();

private:
	void release(bool keepLibraryLines);

	int held = -1;  // where standard error goes meanwhile
	int saved = -1; // standard error itself
};
