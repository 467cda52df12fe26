#pragma once

// How a draw combines with its target. ColorOnly leaves the destination's alpha unchanged; Normal
// accumulates alpha as src + dst x (1 - src). Scripts pass these as plain integers, so any other
// value can reach the GL layer and must be ignored there.
enum BlendType : int
{
	ColorOnly = -1,
	Normal = 0,
	Add = 1,
	Subtract = 2,
};
