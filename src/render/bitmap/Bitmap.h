#pragma once
// The image object of the game API: an RGBA texture with its own framebuffer, so that every
// drawing operation renders into it on the GPU. A CPU copy of the pixels is made only when a
// pixel is read, a PNG is written or a script walks the pixels, and is kept until the next GPU
// change. Render thread only.
#include "filesystem/FileSystem.h"
#include "render/gl/TargetPool.h"
#include "render/screen/Disposable.h"
#include "render/value/ValueTypes.h"

#include <SDL_surface.h>
#include <cstdint>
#include <sigc++/signal.h>
#include <string>

class Color;
class Font;
class ShaderBase;
struct BitmapPrivate;
struct TextStyle;

class Bitmap : public Disposable
{
public:
	// An empty (transparent) bitmap. Sides above the GL maximum texture size are clamped to it;
	// a side of 0 or less throws.
	Bitmap(int width, int height);
	// A game image file through the file system's media lookup (any extension SDL_image reads).
	explicit Bitmap(const char *path);
	// Encoded image bytes; `type` is SDL_image's type name ("png", "jpg", ...).
	Bitmap(const void *data, int size, const char *type);
	// The same pixels in a new texture; the font stays the engine default.
	explicit Bitmap(const Bitmap &other);
	Bitmap &operator=(const Bitmap &) = delete;
	~Bitmap() override;

	int width() const;
	int height() const;
	IntRect rect() const;
	Font &font() const;

	// The texture and framebuffer as they are now. Hue change and radial blur replace them, so
	// users take them at draw time. No disposed check.
	const PooledTarget &target() const;
	// Binds the texture to GL_TEXTURE_2D and gives the bound shader the texel factor.
	void bindTexture(ShaderBase &shader) const;

	// Text operations use that font object from now on (the script side's own Font).
	void attachFont(Font *font);
	// Copies the other font's values into the attached font.
	void setFont(const Font &font);

	void blt(int x, int y, const Bitmap &source, const IntRect &sourceRect, int opacity = 255);
	void stretchBlt(const IntRect &destination, const Bitmap &source, const IntRect &sourceRect, int opacity = 255);
	void fillRect(const IntRect &rect, const Vec4 &color);
	void fillRect(int x, int y, int width, int height, const Vec4 &color)
	{
		fillRect(IntRect{x, y, width, height}, color);
	}
	void gradientFillRect(const IntRect &rect, const Vec4 &color1, const Vec4 &color2, bool vertical = false);
	void gradientFillRect(int x, int y, int width, int height, const Vec4 &color1, const Vec4 &color2,
	                      bool vertical = false)
	{
		gradientFillRect(IntRect{x, y, width, height}, color1, color2, vertical);
	}
	void clearRect(const IntRect &rect);
	void clearRect(int x, int y, int width, int height) { clearRect(IntRect{x, y, width, height}); }
	void clear();

	void hueChange(int degrees);
	void blur();
	void radialBlur(int angle, int division);

	// One line of text in the rectangle; align 1 centres, 2 aligns right, anything else left.
	void drawText(const IntRect &rect, const char *text, int align = 0);
	void drawText(int x, int y, int width, int height, const char *text, int align = 0)
	{
		drawText(IntRect{x, y, width, height}, text, align);
	}
	// The size drawText gives the plain text (shadow and outline not counted); zeros when the
	// text cannot be measured.
	IntRect textSize(const char *text);

	// Coordinates are clamped into the bitmap.
	Color getPixel(int x, int y);
	// Outside the bitmap nothing is written.
	void setPixel(int x, int y, const Color &color);

	// The CPU copy, read back from the texture when absent. Stays valid until the next GPU
	// drawing operation, uploadSurface(true) or disposal.
	SDL_Surface *pixelSurface();
	// Sends the CPU copy (if any) to the texture; with `finish` the copy is dropped and
	// `changed` emitted.
	void uploadSurface(bool finish);

	// For code that drew into target() itself (screen and viewport snapshots): drops the CPU copy
	// and emits `changed`, so later reads see the new pixels.
	void markDrawn();

	// Writes a PNG at that native path; throws Exception (SDLError) when it cannot be written.
	// The old file survives a failed write.
	void savePng(const char *path);

	// After every change of the pixels.
	sigc::signal<void()> changed;

	const char *typeName() const override { return "bitmap"; }

protected:
	void disposeNative() override;

private:
	friend struct BitmapPrivate;
	void initTarget(int width, int height);
	void loadSurface(SDL_Surface *surface);
	void drawTextSurface(const IntRect &rect, SDL_Surface *surface, int textHeight, float opacity, bool smooth,
	                     int align);
	void drawLargeText(const IntRect &rect, const TextStyle &style, const std::string &text, int64_t lineWidth,
	                   int textHeight, float opacity, int align);
	void composeTextSurface(SDL_Surface *surface, const RectF &d, float opacity, bool smooth);

	BitmapPrivate *p = nullptr;
};

// The file system hands each candidate file to this until one decodes.
struct BitmapOpenHandler : FileSystem::OpenHandler
{
	explicit BitmapOpenHandler(int maxSize) : maxSize(maxSize) {}
	int maxSize;
	SDL_Surface *surface = nullptr;
	bool tooLarge = false;
	bool acceptFile(SDL_RWops &ops, const char *ext) override;
};
