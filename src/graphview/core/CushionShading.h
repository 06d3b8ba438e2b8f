#pragma once
// Per-pixel shading of cushion treemaps into a software RGB image: the pure
// maths of the cushion renderer, free of OpenGL so it is tested and timed
// without a display.
//
// A cushion is the quadratic surface z = Qx*x^2 + Lx*x + Qy*y^2 + Ly*y over a
// node's rectangle (view pixels, y upwards). Each pixel is lit by a fixed
// light with an ambient and a diffuse term:
//   nx = -(2*Qx*x + Lx),  ny = 2*Qy*y + Ly  (x, y: the pixel centre in model
//   units), cosA = (nx*lx + ny*ly + lz) / sqrt(nx^2 + ny^2 + 1),
//   I = min(ambient + diffuse*cosA when cosA > 0 else ambient, 1),
//   bytes = trunc(I*R), trunc(I*G), trunc(I*B).
// The terms that depend on the pixel centre alone (nx, ny) are computed in
// double and rounded to float; the rest of the formula runs in float, in the
// order (nx*lx + (ny*ly + lz)) / sqrt(nx*nx + (ny*ny + 1)).

#include "CanvasImage.h"
#include "TreeNode.h"

/// Unit vector towards the light.
struct CushionLight {
    float x = 0, y = 0, z = 1;
};

/// The program's fixed light: theta 10 degrees, phi 18 degrees from the float
/// nearest to pi; (sin t cos p, sin t sin p, cos t), about (0.165, 0.0537,
/// 0.985).
CushionLight cushionLight();

/// Inclusive pixel range of a node: columns x0..x1 and rows y0..y1 (rows count
/// from the bottom of the image).
struct PixelSpan {
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    bool empty() const { return x0 > x1 || y0 > y1; }
};

/// Pixels covered by `rect` (model units) at scales sx, sy (pixels per model
/// unit) in an image of width x height: x0 = trunc(sx*rect.x0 + 0.5), x1 =
/// trunc(sx*rect.x1 - 0.5), likewise in y, clipped to 0..width-1 and
/// 0..height-1 so that nothing outside the image is ever touched. Empty for
/// non-positive or non-finite scales and for an empty image.
PixelSpan cushionPixelSpan(const NodeRect& rect, float sx, float sy, int width, int height);

/// How a cushion is lit and coloured. red, green and blue are the base colour
/// in 0..255 (values outside are clamped when shading).
struct CushionShade {
    CushionLight light;
    float ambient = 0.25f;
    float diffuse = 0.75f;
    float red = 255, green = 255, blue = 255;
};

/// Intensity of one pixel whose centre is (x, y) in model units: the formula
/// above, clamped to 0..1. The reference every other path must match.
float cushionIntensity(const CushionSurface& surface, double x, double y,
                       const CushionShade& shade);

/// Shades the pixels of `span` (already clipped, see cushionPixelSpan) of
/// `image` from `surface` at scales sx, sy. Does nothing when the image has
/// no pixels or the span is empty. Writes nothing outside the span; does not
/// set image.written. The span must lie inside the image. Runs 16, 8 or 4
/// pixels at a time (AVX-512, AVX2 or SSE2, chosen at run time) with the
/// per-row and per-column terms computed once per node, and takes 1/sqrt
/// from the processor's estimate refined by one Newton step instead of a
/// square root and a division: each channel is within 1 of what
/// shadeCushionReference gives, and differs at all only where the exact value
/// lies very close to a whole number (about one channel in 100,000). Uses a
/// per-thread scratch row.
void shadeCushion(CanvasImage& image, const PixelSpan& span, const CushionSurface& surface,
                  float sx, float sy, const CushionShade& shade);

/// shadeCushion for a node of very few pixels (a table of a million tuples
/// in a window is mostly nodes of one or two): the reference's arithmetic
/// (so the same pixels as shadeCushionReference), one pixel at a time and
/// without the vector kernels' set-up per node, which such a node does not
/// repay. Right for any span, fast only for tiny ones.
void shadeCushionSmall(CanvasImage& image, const PixelSpan& span, const CushionSurface& surface,
                       float sx, float sy, const CushionShade& shade);

/// One node of a run shaded together (the tuple nodes of a group): its
/// rectangle in model units, its shading surface and its base colour in
/// 0..255 (clamped when shading).
struct CushionTile {
    NodeRect rect;
    CushionSurface surface;
    float red = 255, green = 255, blue = 255;
};

/// Shades `count` tiles into `image` at scales sx, sy, each over its pixel
/// span (cushionPixelSpan, so nothing outside the image is touched) with the
/// light and intensities of `shade` (its colour is not used). A tile of one
/// or two pixels gets shadeCushionSmall's pixels and a larger one
/// shadeCushion's, as if each were shaded on its own; the tiles must not
/// overlap (the pixels of one-pixel tiles are written a block later). The
/// run saves the per-node calls and set-up, which dominate when a group
/// holds thousands of one-pixel tuples. Does nothing without pixels; does
/// not set image.written.
void shadeCushionTiles(CanvasImage& image, const CushionTile* tiles, int count, float sx, float sy,
                       const CushionShade& shade);

/// A run of tiles over one parent cushion, each with ridges of its own (the
/// tuple nodes of a group under a cushion renderer): tile i covers
/// *rects[i], its surface is `parent` with the ridge terms of its sides at
/// `height` added (as the layout adds them: none at all for a side of zero
/// length), and its colour is colours[i] (red, green, blue in 0..1, taken
/// times 255; null: `base` for every tile). The same bytes as
/// shadeCushionTiles given those tiles, but the spans and ridges of four
/// tiles and the pixels of four small tiles are worked out at once where the
/// processor has AVX2. Tiles must not overlap; does not set image.written.
void shadeRidgeTiles(CanvasImage& image, const NodeRect* const* rects, const float (*colours)[4],
                     const float* base, int count, const CushionSurface& parent, float height,
                     float sx, float sy, const CushionShade& shade);

/// The same pixels computed one by one with cushionIntensity; for tests and
/// as the yardstick of the fast path.
void shadeCushionReference(CanvasImage& image, const PixelSpan& span, const CushionSurface& surface,
                           float sx, float sy, const CushionShade& shade);

/// Chooses the vector width of shadeCushion's row kernel: 0 the widest the
/// processor offers (the default), 16 (AVX-512 with byte permutes), 8 (AVX2),
/// 4 (SSE2) or 1 (plain code). Every width keeps within 1 of the reference;
/// tests use this to check each one. Runs of ridged tiles (shadeRidgeTiles)
/// take their AVX2 path at widths 16 and 8, their plain one at 4 and 1.
/// Returns false, changing nothing, when the width is not available here.
bool setCushionVectorWidth(int lanes);
