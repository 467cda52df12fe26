#pragma once
// What a sprite needs of a video shown in place of its bitmap. The video player side implements
// it and installs `opener`; until one is installed no video can start and every sprite keeps
// showing its bitmap.
#include <memory>

class ShaderBase;
class SpriteUniforms;

class SpriteVideo
{
public:
	// Opens a game file for playing on a sprite; null when the file cannot be played. Errors of
	// the file system (a missing file) are thrown as Exception.
	using Opener = std::unique_ptr<SpriteVideo> (*)(const char *path);
	static Opener opener;

	virtual ~SpriteVideo() = default;

	virtual int width() const = 0;
	virtual int height() const = 0;
	// One sprite update: advances by the time since the last one and uploads the frame due.
	// Returns false instead, without uploading, once the video has ended.
	virtual bool step() = 0;
	// Plays again from the start (a looping video that ended).
	virtual void restart() = 0;
	// 0 play, 1 pause, 2 stop; other values do nothing.
	virtual void playback(int action) = 0;
	// 0 playing, 1 paused, 2 stopped; other kinds false.
	virtual bool status(int kind) const = 0;
	virtual double playtime() const = 0;
	virtual float duration() const = 0;
	// Binds the frame's Y, U and V planes to units 0, 1 and 2 for the bound program.
	virtual void bindPlanes(ShaderBase &program, SpriteUniforms &uniforms) = 0;
};
