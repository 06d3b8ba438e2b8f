#pragma once
// The software RGB image a GL canvas composites under its OpenGL drawing, and
// the sizing rules of the pixel buffer behind it. No OpenGL or toolkit code
// here, so the rules are tested without a display.

#include <cstdint>
#include <memory>

/// A view of the canvas pixel buffer handed to scene code for one complete
/// drawing. Pixels are RGB, 3 bytes each, rows bottom-up (row 0 is the bottom
/// row of the window, as OpenGL reads pixels) and `stride` bytes apart.
/// Scene code that writes pixels sets `written`, which makes the canvas
/// composite the image where OpenGL drew nothing.
struct CanvasImage {
    /// Client width in pixels.
    int width = 0;
    /// Client height in pixels.
    int height = 0;
    /// Bytes per row: 3 x width raised to the next multiple of 4.
    int stride = 0;
    /// The canvas pixel buffer (not owned, valid during the drawing only), or
    /// null when the canvas does not cache: then there is nowhere to write.
    uint8_t* pixels = nullptr;
    /// Set by scene code that wrote pixels; starts false.
    bool written = false;
};

/// Bytes per row of an RGB image `width` pixels wide: 3 x width raised to the
/// next multiple of 4 (width 1 gives 4, width 5 gives 16). 0 for width <= 0.
int canvasImageStride(int width);

/// Bytes needed for a `width` x `height` image: stride x height, 0 when either
/// side is <= 0.
int canvasImageBytes(int width, int height);

/// Makes `pixels` (capacity `capacity` bytes, -1 or 0 when nothing is
/// allocated) fit `required` bytes. It is reallocated to exactly `required`
/// bytes when it is too small or more than twice too large (required <
/// capacity / 2), so small changes of the window size keep the allocation.
/// With `fill`, all `capacity` bytes (not only `required`) are set to 255
/// (white). Returns true when it reallocated. A required size of 0 frees the
/// buffer (capacity 0).
bool sizePixelBuffer(std::unique_ptr<uint8_t[]>& pixels, int& capacity, int required, bool fill);
