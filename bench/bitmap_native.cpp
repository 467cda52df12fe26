// Operations per second of the native bitmap operations, without the interpreter: blits, fills,
// text (plain and outlined) and hue changes on the offscreen GL context. Each run ends with a
// pixel read, which waits for the GPU, so queued work is counted. Compare numbers of one run.
#include "render/bitmap/Bitmap.h"
#include "render/value/Color.h"
#include "render/bitmap/Font.h"
#include "support/DrawingEngine.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace
{
// Passes the running index to the operation, so that each call can vary its position, text or
// angle.
void measure(const char *name, Bitmap &target, int count, const std::function<void(int)> &op)
{
	// Finishes work queued by earlier calls, which would otherwise be charged to this run.
	target.getPixel(0, 0);
	const auto start = std::chrono::steady_clock::now();
	for (int i = 0; i < count; ++i)
		op(i);
	target.getPixel(0, 0);
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	std::printf("%-30s %8d ops in %.3f s: %10.0f ops/s\n", name, count, seconds, count / seconds);
	std::fflush(stdout);
}
} // namespace

int main()
{
	// Declared before the bitmaps, so the GL context exists when they are created and outlives
	// them.
	DrawingEngine engine(3);
	if (!engine.ok())
	{
		std::fprintf(stderr, "no GL: %s\n", engine.error().c_str());
		return 1;
	}
	Bitmap canvas(544, 416), source(96, 96), face(96, 96);
	// The first colour is partly transparent, so the blits have to handle pixels that are not
	// opaque.
	source.gradientFillRect(source.rect(), Vec4{1, 0, 0, 0.8f}, Vec4{0, 0, 1, 1});
	face.gradientFillRect(face.rect(), Vec4{1, 0, 0, 1}, Vec4{0, 1, 0, 1}, true);

	// The moduli keep the target inside the canvas: 448 + 96 = 544 and 320 + 96 = 416. The calls
	// below follow the same rule with their own sizes.
	measure("blt 96x96", canvas, 2000, [&](int i) { canvas.blt(i % 448, i % 320, source, source.rect()); });
	measure("blt 96x96 opacity 128", canvas, 2000,
	        [&](int i) { canvas.blt(i % 448, i % 320, source, source.rect(), 128); });
	measure("stretch_blt 96x96 -> 192x192", canvas, 1000,
	        [&](int i) { canvas.stretchBlt(IntRect{i % 352, i % 224, 192, 192}, source, source.rect()); });
	measure("fill_rect 64x64", canvas, 50000,
	        [&](int i) { canvas.fillRect(IntRect{i % 480, i % 352, 64, 64}, Vec4{1, 0, 0, 1}); });

	Font &font = canvas.font();
	// The shadow stays off for the outlined run too, so the two text runs differ only in the
	// outline.
	font.setOutline(false);
	font.setShadow(false);
	// The number makes the text differ from one call to the next, so a run does not draw one
	// string over and over.
	auto line = [](int i) { return "Line " + std::to_string(i) + " of text"; };
	measure("draw_text plain", canvas, 2000,
	        [&](int i) { canvas.drawText(IntRect{0, (i % 20) * 20, 544, 24}, line(i).c_str()); });
	font.setOutline(true);
	measure("draw_text outlined", canvas, 1000,
	        [&](int i) { canvas.drawText(IntRect{0, (i % 20) * 20, 544, 24}, line(i).c_str()); });
	measure("text_size", canvas, 20000, [&](int i) { canvas.textSize(line(i).c_str()); });
	// Angles run from 1 to 359, so no call asks for a turn of 0 or 360 degrees. Each change works
	// on the result of the one before.
	measure("hue_change 96x96", face, 1000, [&](int i) { face.hueChange(i % 359 + 1); });
	measure("hue_change 544x416", canvas, 200, [&](int i) { canvas.hueChange(i % 359 + 1); });
	measure("radial_blur 544x416, 100 copies", canvas, 5, [&](int) { canvas.radialBlur(30, 100); });
	measure("blur 544x416", canvas, 200, [&](int) { canvas.blur(); });
	return 0;
}
