#pragma once
// The brightness of each frame of a fade, in integers, so the last frame lands exactly on the
// target whatever the frame count.

// Frame `step` (1..frames) of a fade from `start` up to 255.
inline int fadeInLevel(int start, int frames, int step)
{
	return start + int((long long)(255 - start) * step / frames);
}

// Frame `step` (frames - 1 down to 0) of a fade from `start` down to 0.
inline int fadeOutLevel(int start, int frames, int step) { return int((long long)start * step / frames); }

// How much of a transition frame `i` of `frames` shows of the new scene.
inline float transitionProgress(int i, int frames) { return float(i) / float(frames); }

// The softness of a transition image's edge, 1..256 as a fraction of 256.
inline float transitionVague(int vague) { return float(vague < 1 ? 1 : vague > 256 ? 256 : vague) / 256.0f; }
